/*
 * Reads XML by plain text search, keeping a current group that the field and attribute methods
 * look into. A load fills Arquivo; rExtrai then cuts a group out of the text one level up, stores
 * it at its own level and makes it Grupo. Levels therefore have to be extracted from 1 downwards,
 * since each search runs in the result of the previous level. rCampo and rAtributo see nothing
 * outside Grupo, and GroupStore and GroupRestore keep it on a stack while another group is being
 * read. Loading changes Arquivo alone, so Grupo still holds the earlier text until the next
 * rExtrai or GroupRestore.
 */
#include "dfe/texto/TLeitor.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/texto/TextoDosBytes.h"
#include "dfe/texto/TextoXML.h"
#include "dfe/texto/ValorCampo.h"
#include "platform/money/Decimal.h"

#include <QDateTime>
#include <QFile>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Each line followed by CR LF, as the text was always held.
QString comQuebrasCRLF(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    QString normalizado = texto;
    // All breaks become LF first and CR LF last; replacing them directly would double the CR of
    // lines that already had one. "a" CR "b" ends as two lines, each with CR LF.
    normalizado.replace(u"\r\n"_s, u"\n"_s);
    normalizado.replace(u'\r', u'\n');
    if (!normalizado.endsWith(u'\n'))
        normalizado.append(u'\n');
    normalizado.replace(u"\n"_s, u"\r\n"_s);
    return normalizado;
}

// Control characters such as tab, CR and LF count as blanks too.
bool branco(QChar c) { return c.unicode() <= u' '; }

QString semBrancosNoFim(const QString &texto)
{
    qsizetype fim = texto.size();
    while (fim > 0 && branco(texto.at(fim - 1)))
        --fim;
    return texto.left(fim);
}

// Where the closing tag of a group ends (one past its '>'): "</name>" or "</name:...>"; -1 when absent.
qsizetype fimDoFechamento(const QString &texto, const QString &nome, qsizetype de = 0)
{
    const QString fechamento = u"</"_s + nome + u'>';
    // The plain form is looked for in the whole text first, and wins even over a form with a colon
    // that stands earlier.
    qsizetype posicao = texto.indexOf(fechamento, de);
    if (posicao >= 0)
        return posicao + fechamento.size();
    posicao = texto.indexOf(u"</"_s + nome + u':', de);
    if (posicao < 0)
        return -1;
    // A closing tag cut off before its '>' reaches to the end of the text.
    const qsizetype maior = texto.indexOf(u'>', posicao);
    return maior < 0 ? texto.size() : maior + 1;
}

// A run of decimal digits as a number; raises the conversion error for anything else.
int parte(const QString &conteudo, int posicao, int tamanho, const QString &descricao)
{
    // Positions are 1-based. Near the end mid answers a shorter text, which the length test turns
    // into an error instead of a smaller number.
    const QString texto = conteudo.mid(posicao - 1, tamanho);
    bool ok = texto.size() == tamanho;
    for (QChar c : texto)
        ok = ok && c >= u'0' && c <= u'9';
    if (!ok)
        throw ENexoDFeException(u"'"_s + conteudo + u"' não é "_s + descricao + u" válida"_s);
    return texto.toInt();
}

// Unlike parte, missing or malformed seconds count as 0, so "2024-01-31T10:20" reads as 10:20:00.
int segundos(const QString &conteudo, int posicao)
{
    const QString texto = conteudo.mid(posicao - 1, 2);
    bool ok = texto.size() == 2;
    for (QChar c : texto)
        ok = ok && c >= u'0' && c <= u'9';
    return ok ? texto.toInt() : 0;
}

QDate data(int ano, int mes, int dia, const QString &conteudo)
{
    // Digits alone do not make a date: 31/02 passes parte and is refused here.
    const QDate resultado(ano, mes, dia);
    if (!resultado.isValid())
        throw ENexoDFeException(u"'"_s + conteudo + u"' não é uma data válida"_s);
    return resultado;
}

QTime hora(int h, int m, int s, const QString &conteudo)
{
    // QTime refuses hour 24 and second 60, which therefore raise the error.
    const QTime resultado(h, m, s);
    if (!resultado.isValid())
        throw ENexoDFeException(u"'"_s + conteudo + u"' não é uma hora válida"_s);
    return resultado;
}

}  // namespace

TLeitor::TLeitor() = default;

bool TLeitor::CarregarArquivo(const QString &CaminhoArquivo)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ENexoDFeException(u"Não foi possível abrir o arquivo "_s + CaminhoArquivo + u": "_s + arquivo.errorString());
    return CarregarArquivo(arquivo);
}

bool TLeitor::CarregarArquivo(QIODevice &Stream)
{
    Arquivo = comQuebrasCRLF(TextoDosBytes(Stream.readAll()));
    return true;
}

// Works by cutting: it skips the earlier items, cuts after the first closing tag, then looks for
// the start tag inside what is left. The first closing tag ends the group, so a group nested in
// another of the same name ends the outer one early.
QString TLeitor::rExtrai(int nivel, const QString &TagInicio, QString TagFim, int item)
{
    // Refreshed on each call, because Arquivo is public and may have been replaced since. Grupo is
    // cleared before any search, so fields read after a failed extraction come out empty rather
    // than from the previous group.
    m_niveis[0] = Arquivo;
    Grupo.clear();
    if (nivel < 1 || nivel >= int(m_niveis.size()) || TagInicio.isEmpty())
        return {};
    if (TagFim.trimmed().isEmpty())
        TagFim = TagInicio;

    QString texto = m_niveis[nivel - 1];
    // Each pass drops the text up to one closing tag: for item 3 the first two groups go. An item
    // of 1 or less means the first group.
    for (int i = 1; i < item; ++i) {
        const qsizetype fim = fimDoFechamento(texto, TagFim);
        if (fim < 0)
            return {};
        texto = texto.mid(fim);
    }

    const qsizetype fim = fimDoFechamento(texto, TagFim);
    if (fim < 0)
        return {};  // a truncated group is not read
    texto.truncate(fim);

    // The character after the name keeps "det" from matching "<detPag>". The three forms are a
    // bare tag, one with attributes and one with a colon after the name.
    qsizetype inicio = texto.indexOf(u'<' + TagInicio + u'>');
    if (inicio < 0)
        inicio = texto.indexOf(u'<' + TagInicio + u' ');
    if (inicio < 0)
        inicio = texto.indexOf(u'<' + TagInicio + u':');
    if (inicio < 0)
        return {};

    texto = texto.mid(inicio);
    const qsizetype fimGrupo = fimDoFechamento(texto, TagFim);
    const QString resultado = semBrancosNoFim(fimGrupo < 0 ? texto : texto.left(fimGrupo));
    // Kept so that a call with nivel + 1 can search inside this group.
    m_niveis[nivel] = resultado;
    Grupo = resultado;
    return resultado;
}

// Finds the content between the tags, ignoring case, and converts it by type. An absent field is
// treated like an empty one: both reach the conversion with an empty text and give "", 0 or a null
// date. A caller cannot tell them apart.
QVariant TLeitor::rCampo(TTipoCampo Tipo, const QString &TAG, const QString &TAGparada)
{
    const QString tag = TAG.trimmed();
    const QString inicioTag = u'<' + tag + u'>';
    const QString fimTag = u"</"_s + tag + u'>';

    QString conteudo;
    const qsizetype fechamento = Grupo.indexOf(fimTag, 0, Qt::CaseInsensitive);
    qsizetype abertura = Grupo.indexOf(inicioTag, 0, Qt::CaseInsensitive);
    qsizetype inicioConteudo = -1;
    if (abertura >= 0) {
        inicioConteudo = abertura + inicioTag.size();
    } else if (fechamento > 0) {
        // A start tag with attributes: the content starts after the last '>' before the end tag.
        const qsizetype maior = Grupo.lastIndexOf(u'>', fechamento - 1);
        if (maior >= 0) {
            inicioConteudo = maior + 1;
            abertura = qMax<qsizetype>(0, Grupo.lastIndexOf(u'<', maior));
        }
    }
    bool presente = inicioConteudo >= 0 && !tag.isEmpty();
    if (presente && !TAGparada.trimmed().isEmpty()) {
        // A stop tag met before the field means the field is not in this part of the group.
        const qsizetype parada = Grupo.indexOf(u'<' + TAGparada.trimmed() + u'>', 0, Qt::CaseInsensitive);
        presente = parada < 0 || parada >= abertura;
    } else if (presente) {
        // A closing tag that stands before the opening one belongs to something else, and the
        // field counts as absent.
        presente = fechamento >= abertura;
    }
    if (presente) {
        const qsizetype fimConteudo = Grupo.indexOf(fimTag, inicioConteudo, Qt::CaseInsensitive);
        if (fimConteudo >= inicioConteudo)
            conteudo = Grupo.mid(inicioConteudo, fimConteudo - inicioConteudo).trimmed();
    }

    switch (Tipo) {
    // Entities are restored for tcStr only; tcEsp hands back the content as it stands in the XML,
    // merely trimmed.
    case TTipoCampo::tcStr:
        return RestaurarTextoXML(conteudo).trimmed();
    case TTipoCampo::tcEsp:
        return conteudo;
    case TTipoCampo::tcInt:
        return int(ValorCampo::lerInteiro(conteudo, false));
    case TTipoCampo::tcInt64:
        return QVariant::fromValue<qint64>(ValorCampo::lerInteiro(conteudo, true));
    case TTipoCampo::tcDe2:
    case TTipoCampo::tcDe3:
    case TTipoCampo::tcDe4:
    case TTipoCampo::tcDe5:
    case TTipoCampo::tcDe6:
    case TTipoCampo::tcDe7:
    case TTipoCampo::tcDe8:
    case TTipoCampo::tcDe10:
        // The kind sets the number of places: with FloatIsIntString, "12345" read as tcDe2 is
        // 123.45.
        return QVariant::fromValue(
            ValorCampo::lerDecimal(conteudo, ValorCampo::casasDecimais(Tipo), FloatIsIntString));
    default:
        break;
    }

    const QString &c = conteudo;
    // The date and the time at the 1-based positions of their parts (a 4-digit year, 2 for the others).
    const auto dataEm = [&](int ano, int mes, int dia) {
        const QString d = u"uma data"_s;
        return data(parte(c, ano, 4, d), parte(c, mes, 2, d), parte(c, dia, 2, d), c);
    };
    // The seconds are obligatory here; only tcDatHor goes through the lenient segundos.
    const auto horaEm = [&](int horas, int minutos, int segundos) {
        const QString h = u"uma hora"_s;
        return hora(parte(c, horas, 2, h), parte(c, minutos, 2, h), parte(c, segundos, 2, h), c);
    };
    // The positions follow the layouts: tcDat 2024-01-31, tcDatCFe 20240131, tcDatVcto 31/01/2024,
    // tcDatBol 31012024, tcHor 10:20:30, tcHorCFe 102030, and tcDatHorCFe 20240131102030. An empty
    // content is tested first, as parte would raise an error for it.
    switch (Tipo) {
    case TTipoCampo::tcDat:
        return c.isEmpty() ? QDate() : dataEm(1, 6, 9);
    case TTipoCampo::tcDatCFe:
        return c.isEmpty() ? QDate() : dataEm(1, 5, 7);
    case TTipoCampo::tcDatVcto:
        return c.isEmpty() ? QDate() : dataEm(7, 4, 1);
    case TTipoCampo::tcDatBol:
        return c.isEmpty() ? QDate() : dataEm(5, 3, 1);
    case TTipoCampo::tcHor:
        return c.isEmpty() ? QTime() : horaEm(1, 4, 7);
    case TTipoCampo::tcHorCFe:
        return c.isEmpty() ? QTime() : horaEm(1, 3, 5);
    case TTipoCampo::tcDatHorCFe:
        return c.isEmpty() ? QDateTime() : QDateTime(dataEm(1, 5, 7), horaEm(9, 11, 13));
    case TTipoCampo::tcDatHor: {
        if (c.isEmpty())
            return QDateTime();
        const QString h = u"uma hora"_s;
        if (c.contains(u'/')) {
            const QDate dia = dataEm(7, 4, 1);
            // In "31/01/2024 10:20:30" the character at index 10 is the separator, so the hour
            // begins at position 12, the minutes at 15 and the seconds at 18. Without a separator
            // all three move one place back. A date with no time raises the error.
            const bool separado = c.size() > 10 && (c.at(10) == u'T' || c.at(10) == u' ');
            const int p = separado ? 12 : 11;
            return QDateTime(dia, hora(parte(c, p, 2, h), parte(c, p + 3, 2, h), segundos(c, p + 6), c));
        }
        // Anything after the seconds, such as the zone offset, is not read.
        return QDateTime(dataEm(1, 6, 9), hora(parte(c, 12, 2, h), parte(c, 15, 2, h), segundos(c, 18), c));
    }
    // Reached by kinds that neither switch handles, even when the content is empty.
    default:
        throw ENexoDFeException(u"Tag <"_s + tag.toUpper() + u"> com conteúdo inválido. "_s + conteudo);
    }
}

// A CNPJ element that is present but blank counts as missing, so the CPF is read then.
QString TLeitor::rCampoCNPJCPF(const QString &TAGparada)
{
    const QString cnpj = rCampo(TTipoCampo::tcStr, u"CNPJ"_s, TAGparada).toString();
    if (!cnpj.trimmed().isEmpty())
        return cnpj;
    return rCampo(TTipoCampo::tcStr, u"CPF"_s, TAGparada).toString();
}

QVariant TLeitor::rAtributo(const QString &Atributo, const QString &Tag)
{
    const QString atributo = Atributo.trimmed();
    if (atributo.isEmpty())
        return QString();

    // Answers where the attribute name begins and sets tamanho to the length to step over. The '='
    // and the blank are both one character, so the same length serves either match; the form with
    // '=' is preferred.
    auto procurar = [&](qsizetype de, qsizetype &tamanho) {
        if (atributo.endsWith(u'=')) {
            tamanho = atributo.size();
            return Grupo.indexOf(atributo, de);
        }
        tamanho = atributo.size() + 1;
        const qsizetype comIgual = Grupo.indexOf(atributo + u'=', de);
        return comIgual >= 0 ? comIgual : Grupo.indexOf(atributo + u' ', de);
    };

    qsizetype tamanho = 0;
    qsizetype posicao = procurar(0, tamanho);
    const QString tag = Tag.trimmed();
    if (!tag.isEmpty()) {
        const qsizetype posicaoTag = Grupo.indexOf(tag);
        // Searches again from the tag only when the first match lies before it. If the tag is not
        // in Grupo, the first match stands.
        if (posicaoTag >= 0 && posicao >= 0 && posicao < posicaoTag)
            posicao = procurar(posicaoTag, tamanho);
    }
    if (posicao < 0)
        return QString();

    const qsizetype depois = posicao + tamanho;
    const qsizetype aspas = Grupo.indexOf(u'"', depois);
    const qsizetype apostrofo = Grupo.indexOf(u'\'', depois);
    // Takes whichever quote comes first and needs the same character to close, so "it's" in double
    // quotes is read whole.
    qsizetype abertura = aspas;
    if (abertura < 0 || (apostrofo >= 0 && apostrofo < abertura))
        abertura = apostrofo;
    if (abertura < 0)
        return QString();
    const qsizetype fechamento = Grupo.indexOf(Grupo.at(abertura), abertura + 1);
    if (fechamento < 0)
        return QString();
    QString valor = Grupo.mid(abertura + 1, fechamento - abertura - 1);
    // Leading blanks are dropped and trailing ones kept. Entities are restored afterwards, so a
    // blank written as an entity survives.
    qsizetype brancos = 0;
    while (brancos < valor.size() && valor.at(brancos) == u' ')
        ++brancos;
    return RestaurarTextoXML(valor.mid(brancos));
}

// PosLast("b", "abcb") is 4. A failed search gives -1, which the addition turns into 0; an empty
// SubStr is answered first because it would match at the end of S.
int TLeitor::PosLast(const QString &SubStr, const QString &S)
{
    if (SubStr.isEmpty())
        return 0;
    return int(S.lastIndexOf(SubStr) + 1);
}

// Saves the text of Grupo alone, not the levels: after a restore, rExtrai still searches the
// levels last extracted.
void TLeitor::GroupStore() { m_grupos.append(Grupo); }

// With ARemoveLast false the group stays on the stack and can be restored again, for example
// before each of several searches.
void TLeitor::GroupRestore(bool ARemoveLast)
{
    if (m_grupos.isEmpty()) {
        Grupo = Arquivo;
        return;
    }
    Grupo = m_grupos.last();
    if (ARemoveLast)
        m_grupos.removeLast();
}

}  // namespace kivo
