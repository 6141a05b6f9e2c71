/*
 * Builds an XML text and, when a layout is loaded, a parallel pipe-separated TXT text, both by
 * appending in call order. wGrupo opens and closes groups and moves the shared state: the alert
 * path, the indentation level and the stack of TXT levels. wCampo formats a value, records alerts
 * for what is wrong with it, then hands it to gtCampo for the TXT and to escrever for the XML.
 * Closings must therefore mirror openings, or later fields land at the wrong level.
 * gtAjustarRegistros ends the TXT work and has to run after the last field, before SalvarArquivo
 * writes that text.
 */
#include "dfe/texto/TGerador.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/texto/TextoXML.h"
#include "dfe/texto/ValorCampo.h"
#include "dfe/validacao/Validacoes.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString msgNenhumValor = u"Nenhum valor informado"_s;
const QString msgMenor = u"Tamanho menor que o mínimo permitido"_s;
const QString msgMaior = u"Tamanho maior que o máximo permitido"_s;
const QString msgInvalido = u"Conteúdo inválido"_s;
const QString msgCaracteres = u"Caracteres não suportados substituídos por espaço"_s;
const QString msgBarraTXT = u"Caractere \"|\" substituído por espaço no arquivo TXT"_s;

// Lines of a text as a text list splits them: at CR LF, CR or LF; a final line break adds no line.
QStringList linhas(const QString &texto)
{
    // Splitting an empty text would give one empty line, and the line counts kept in m_niveisTXT
    // would start at 1 instead of 0.
    if (texto.isEmpty())
        return {};
    QString normalizado = texto;
    normalizado.replace(u"\r\n"_s, u"\n"_s);
    normalizado.replace(u'\r', u'\n');
    QStringList lista = normalizado.split(u'\n');
    if (normalizado.endsWith(u'\n'))
        lista.removeLast();
    return lista;
}

// The inverse of linhas: the last line gets its CR LF too, so splitting the result gives back the
// same number of lines.
QString juntar(const QStringList &lista)
{
    QString texto;
    for (const QString &linha : lista)
        texto += linha + u"\r\n"_s;
    return texto;
}

}  // namespace

// An entry matches as a prefix, so "det" also covers "detPag" and "det nItem=...". An end tag
// arrives with its "/", so it matches only an entry that begins with "/". Empty entries are
// skipped because every text starts with an empty one.
bool TGerador::ignorada(const QString &listaIgnorar, const QString &textoTag) const
{
    const QStringList entradas = listaIgnorar.split(u'|', Qt::SkipEmptyParts);
    for (const QString &entrada : entradas) {
        if (textoTag.startsWith(entrada))
            return true;
    }
    return false;
}

QString TGerador::identacao() const
{
    // FNivelIdentacao can drop below zero when closings outnumber openings; the width then stays
    // at 0.
    return QString(qMax(0, Opcoes.TamanhoIdentacao * Opcoes.FNivelIdentacao), u' ');
}

void TGerador::escrever(const QString &linha)
{
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += identacao() + linha + u"\r\n"_s;
    else
        ArquivoFormatoXML += linha;
}

void TGerador::wGrupo(const QString &TAG, const QString &ID, bool Identar)
{
    const bool fechamento = TAG.startsWith(u'/');
    // The prefix goes after the slash: with Prefixo "ns:", "/emit" becomes "/ns:emit".
    const QString textoTag = fechamento ? u'/' + Prefixo + TAG.mid(1) : Prefixo + TAG;

    if (fechamento) {
        // Closing returns IDNivel to the enclosing group, so fields written after a sub-group fill
        // the outer records again.
        if (!m_niveisTXT.isEmpty())
            m_niveisTXT.removeLast();
        IDNivel = m_niveisTXT.isEmpty() ? QString() : m_niveisTXT.last().id;
    } else {
        // Counted before gtNivel appends the records of this group, so inicio is the index of the
        // first of them. Taken afterwards, it would point past them and gtCampo would fill
        // nothing.
        const qsizetype inicio = linhas(ArquivoFormatoTXT).size();
        gtNivel(ID);
        m_niveisTXT.append({IDNivel, inicio});
    }
    // An attribute in a group tag is also a TXT field. In det nItem="1" the blank is at 3, the
    // equals sign at 9 and the quotes at 10 and 12, which gives the field nItem with the value 1.
    // Only the first attribute is taken.
    static const QRegularExpression atributo(u"= ?\""_s);
    if (textoTag.contains(atributo)) {
        const qsizetype aspa1 = textoTag.indexOf(u'"');
        const qsizetype aspa2 = textoTag.indexOf(u'"', aspa1 + 1);
        const qsizetype espaco = textoTag.indexOf(u' ');
        const qsizetype igual = textoTag.indexOf(u'=', espaco + 1);
        if (aspa2 > aspa1 && espaco >= 0 && igual > espaco)
            gtCampo(textoTag.mid(espaco + 1, igual - espaco - 1), textoTag.mid(aspa1 + 1, aspa2 - aspa1 - 1));
    }

    if (!ignorada(FIgnorarTagNivel, textoTag)) {
        if (!fechamento) {
            FTagNivel += u'<' + textoTag + u'>';
        } else {
            const QString nome = textoTag.mid(1);
            if (nome.startsWith(u"det"_s)) {
                // The end of any det... group also closes the item it belongs to.
                const qsizetype item = FTagNivel.indexOf(u"<det"_s);
                if (item >= 0)
                    FTagNivel.truncate(item);
            } else {
                const qsizetype aberto = FTagNivel.indexOf(u'<' + nome + u'>');
                if (aberto >= 0)
                    FTagNivel.remove(aberto, nome.size() + 2);
            }
        }
    }

    // The level falls before an end tag is written and rises after a start tag is written, so both
    // stand in the same column and the content between them is one step deeper.
    if (Identar && fechamento)
        --Opcoes.FNivelIdentacao;
    // For a listed start tag with Identar, this step and the increment below cancel out: at level
    // 2 the tag is written at level 1 and its content stays at level 2.
    if (ignorada(FIgnorarTagIdentacao, textoTag))
        --Opcoes.FNivelIdentacao;

    escrever(u'<' + textoTag + u'>');

    if (Identar && !fechamento)
        ++Opcoes.FNivelIdentacao;
}

void TGerador::wCampo(TTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max, int ocorrencias,
                      const QVariant &valor, const QString &Descricao, bool ParseTextoXML, const QString &Atributo)
{
    // A negative count leaves before any formatting, so not even an alert is produced.
    if (ocorrencias < 0)
        return;
    const QString id = ID.trimmed();
    const QString tag = TAG.trimmed();
    const QString atributo = Atributo.trimmed();
    const QString nome = Prefixo + tag;

    const ValorCampo::CampoFormatado campo =
        ValorCampo::formatar(Tipo, valor, min, max, ocorrencias, Opcoes.SuprimirDecimais, Opcoes.DecimalChar);
    const QString &conteudo = campo.conteudo;
    const bool vazio = campo.vazio;
    // The formatter may answer other limits than the caller gave; the checks below must use these.
    min = campo.min;
    max = campo.max;
    if (campo.digitosInvalidos)
        wAlerta(id, tag, Descricao, msgInvalido);

    QString alerta;
    // A required empty field is reported only when its minimum is above 0; callers pass 0 to have
    // the empty element without this alert.
    if (ocorrencias == 1 && vazio && min > 0)
        alerta = msgNenhumValor;
    else if (!conteudo.isEmpty() && conteudo.size() < min)
        alerta = msgMenor;
    if (conteudo.size() > max)
        alerta = msgMaior;
    // The alert quotes the value as the caller gave it, not the formatted content whose length was
    // measured. wAlerta drops an empty message, so the call below needs no test.
    if (!alerta.isEmpty() && alerta != msgNenhumValor && !vazio)
        alerta += u" ["_s + ValorCampo::texto(valor) + u']';
    wAlerta(id, tag, Descricao, alerta);

    // The length checks above and the TXT below use conteudo; only the XML receives the prepared
    // text, so characters added by the preparation do not count towards max.
    QString textoXml = conteudo;
    if (!vazio && ParseTextoXML) {
        bool trocados = false;
        textoXml = PrepararTextoXML(Opcoes.RetirarEspacos, conteudo, Opcoes.RetirarAcentos, true, Opcoes.QuebraLinha,
                                    &trocados);
        if (trocados)
            wAlerta(id, tag, Descricao, msgCaracteres + u" ["_s + textoXml + u']');
    }

    // Every alert about the content has been collected by now. Nothing below runs when only
    // validating, so the alert about "|" is not raised then.
    if (Opcoes.SomenteValidar)
        return;
    // An empty value is passed on as well, so that its mark in the record is replaced by nothing.
    // The "|" alert depends on gtCampo having filled a record, which keeps it silent when there is
    // no layout.
    QString conteudoTXT = vazio ? QString() : conteudo;
    const bool barra = conteudoTXT.contains(u'|');
    conteudoTXT.replace(u'|', u' ');
    if (gtCampo(tag, conteudoTXT) && barra)
        wAlerta(id, tag, Descricao, msgBarraTXT + u" ["_s + conteudo + u']');

    const QString comAtributo = atributo.isEmpty() ? nome : nome + u' ' + atributo;
    // A required empty field still gets its element, <x/> or <x></x>; an optional empty one leaves
    // no trace in the XML.
    if (ocorrencias == 1 && vazio) {
        const QString abertura = Opcoes.IdentarXML ? nome : comAtributo;
        escrever(Opcoes.TagVaziaNoFormatoResumido ? u'<' + abertura + u"/>"_s
                                                  : u'<' + abertura + u"></"_s + nome + u'>');
    } else if (!vazio) {
        escrever(u'<' + comAtributo + u'>' + textoXml + u"</"_s + nome + u'>');
    }
}

void TGerador::wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    QString digitos = SomenteNumerosELetras(CNPJCPF.trimmed());
    const int ocorrencias = obrigatorio ? 1 : 0;
    // A missing number takes the CNPJ branch, so a required one yields a CNPJ element rather than
    // a CPF one.
    if (digitos.isEmpty() || DocumentoECNPJ(digitos)) {
        // An optional empty number stays empty, as padding would turn it into fourteen zeros and
        // write it. The last argument cuts longer numbers to 14 characters.
        if (PreencheZeros && (obrigatorio || !digitos.isEmpty()) && digitos.size() != 14)
            digitos = digitos.rightJustified(14, u'0', true);
        wCampo(TTipoCampo::tcStr, ID1, u"CNPJ"_s, 0, 14, ocorrencias, digitos);
        if (!digitos.isEmpty() && !CNPJValido(digitos))
            wAlerta(ID1, u"CNPJ"_s, u"CNPJ"_s, msgInvalido);
    } else {
        // Zeros go on the left: the nine digits 123456789 become 00123456789. Longer numbers are
        // not cut here.
        if (PreencheZeros && digitos.size() != 11)
            digitos = digitos.rightJustified(11, u'0');
        wCampo(TTipoCampo::tcStr, ID2, u"CPF"_s, 0, 11, ocorrencias, digitos);
        if (!CPFValido(digitos))
            wAlerta(ID2, u"CPF"_s, u"CPF"_s, msgInvalido);
    }
    // Comes in addition to the alerts above, under both IDs, for a length that fits neither
    // document.
    if (digitos.size() != 0 && digitos.size() != 11 && digitos.size() != 14)
        wAlerta(ID1 + u'-' + ID2, u"CNPJ-CPF"_s, u"CNPJ/CPF"_s, msgInvalido);
}

void TGerador::wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio)
{
    // Asking for one occurrence with no value and a minimum of 0 produces the empty element
    // without an alert, whatever obrigatorio says.
    if (cPais != 1058) {
        wCampo(TTipoCampo::tcStr, ID, u"CNPJ"_s, 0, 0, 1, QString());
        return;
    }
    // Letters are kept here, while wCampoCPF keeps digits only.
    const QString digitos = SomenteNumerosELetras(CNPJ.trimmed());
    wCampo(TTipoCampo::tcEsp, ID, u"CNPJ"_s, 14, 14, obrigatorio ? 1 : 0, digitos, u"CNPJ(MF)"_s);
    if (!CNPJValido(digitos))
        wAlerta(ID, u"CNPJ"_s, u"CNPJ(MF)"_s, msgInvalido);
}

void TGerador::wCampoCPF(const QString &ID, const QString &CPF, int cPais, bool obrigatorio)
{
    if (cPais != 1058) {
        wCampo(TTipoCampo::tcStr, ID, u"CPF"_s, 0, 0, 1, QString());
        return;
    }
    const QString digitos = SomenteNumeros(CPF.trimmed());
    wCampo(TTipoCampo::tcEsp, ID, u"CPF"_s, 11, 11, obrigatorio ? 1 : 0, digitos, u"CPF"_s);
    if (!CPFValido(digitos))
        wAlerta(ID, u"CPF"_s, u"CPF"_s, msgInvalido);
}

// Fills the placeholders of FormatoAlerta. With the default format, the path <emit>, ID X1, tag
// CNPJ and description CNPJ give "TAG:<emit> ID:X1/CNPJ(CNPJ) - Conteúdo inválido."
void TGerador::wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta)
{
    if (Alerta.trimmed().isEmpty())
        return;
    QString linha = Opcoes.FormatoAlerta;
    linha.replace(u"%TAGNIVEL%"_s, FTagNivel);
    linha.replace(u"%TAG%"_s, TAG);
    linha.replace(u"%ID%"_s, ID);
    linha.replace(u"%MSG%"_s, Alerta);
    linha.replace(u"%DESCRICAO%"_s, Descricao.trimmed());
    ListaDeAlertas.append(linha);
}

// Appends the text as it is: no escaping, no indentation, no TXT counterpart, and also when
// SomenteValidar is set.
void TGerador::wTexto(const QString &Texto) { ArquivoFormatoXML += Texto; }

bool TGerador::SalvarArquivo(const QString &CaminhoArquivo, TFormatoGravacao FormatoGravacao)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ENexoDFeException(u"Não foi possível gravar o arquivo "_s + CaminhoArquivo + u": "_s + arquivo.errorString());
    const QString &texto = FormatoGravacao == TFormatoGravacao::fgXML ? ArquivoFormatoXML : ArquivoFormatoTXT;
    const QByteArray bytes = (texto + u"\r\n"_s).toUtf8();
    // A write may only reach the buffer, so the flush is checked too; otherwise a full disk could
    // go unnoticed. Failure is reported by the exception, and the result is true whenever the
    // method returns.
    if (arquivo.write(bytes) != bytes.size() || !arquivo.flush())
        throw ENexoDFeException(u"Não foi possível gravar o arquivo "_s + CaminhoArquivo + u": "_s + arquivo.errorString());
    return true;
}

void TGerador::gtNivel(const QString &ID)
{
    // Set even without a layout. An empty ID makes the level empty, so fields of a group opened
    // without an ID match no record marker.
    IDNivel = ID.toUpper();
    if (LayoutArquivoTXT.isEmpty() || ID.isEmpty())
        return;
    const QString marca = u'<' + IDNivel + u'>';
    for (const QString &linha : std::as_const(LayoutArquivoTXT)) {
        // The layout lines are copied with their "¨" marks still in place, for gtCampo to fill.
        // The lone CR is enough, since linhas splits there and juntar later writes CR LF.
        if (linha.toUpper().contains(marca))
            ArquivoFormatoTXT += linha + u'\r';
    }
}

// Replaces the mark of a field by its value: in "<B>B|CUF¨|CNF¨", the field cUF with 35 gives
// "<B>B|35|CNF¨". The mark is then gone, so a second write finds nothing to fill in that record.
// The markers are compared in upper case, which the layout lines must already have.
bool TGerador::gtCampo(const QString &Tag, const QString &ConteudoProcessado)
{
    if (LayoutArquivoTXT.isEmpty())
        return false;
    const QString nivel = u'<' + IDNivel + u'>';
    const QString procura = u'|' + Tag.toUpper() + u"¨"_s;
    const QString marca = u'|' + Tag.trimmed().toUpper() + u"¨"_s;
    QStringList lista = linhas(ArquivoFormatoTXT);
    // Lines before inicio are left untouched, so the starts stored for the enclosing groups stay
    // valid after the text is rebuilt.
    const qsizetype inicio = m_niveisTXT.isEmpty() ? 0 : m_niveisTXT.last().inicio;
    bool preencheu = false;
    for (qsizetype i = inicio; i < lista.size(); ++i) {
        QString &linha = lista[i];
        if (linha.contains(nivel) && linha.toUpper().contains(procura)) {
            const qsizetype posicao = linha.indexOf(marca);
            if (posicao >= 0) {
                linha.replace(posicao, marca.size(), u'|' + ConteudoProcessado);
                preencheu = true;
            }
        }
    }
    ArquivoFormatoTXT = juntar(lista);
    return preencheu;
}

void TGerador::gtAjustarRegistros(const QString &ID)
{
    m_niveisTXT.clear();
    if (LayoutArquivoTXT.isEmpty())
        return;

    QStringList lista;
    // Has to come first: an unfilled record is recognised by being identical to its layout line,
    // and the steps below would change it.
    for (const QString &linha : linhas(ArquivoFormatoTXT)) {
        // A record none of whose fields was written is left out.
        if (!(LayoutArquivoTXT.contains(linha) && linha.contains(u"¨"_s)))
            lista.append(linha);
    }

    for (QString &linha : lista) {
        const qsizetype posicao = linha.indexOf(u"^ID^"_s);
        if (posicao > 0)
            linha.replace(posicao, 4, ID);
    }

    // Gathers the marks of all layout fields, such as "|CNF¨". Repeats are kept on purpose of the
    // loop below, which replaces one occurrence per entry.
    QStringList marcas;
    for (const QString &modelo : std::as_const(LayoutArquivoTXT)) {
        qsizetype fim = modelo.indexOf(u"¨"_s);
        while (fim >= 0) {
            const qsizetype inicio = modelo.lastIndexOf(u'|', fim);
            if (inicio >= 0)
                marcas.append(modelo.mid(inicio, fim - inicio + 1));
            fim = modelo.indexOf(u"¨"_s, fim + 1);
        }
    }
    for (QString &linha : lista) {
        for (const QString &marca : std::as_const(marcas)) {
            const qsizetype posicao = linha.indexOf(marca);
            // An unfilled field keeps its separator, so the columns after it do not shift:
            // "B|35|CNF¨|X" becomes "B|35||X".
            if (posicao >= 0)
                linha.replace(posicao, marca.size(), u"|"_s);
        }
    }

    for (QString &linha : lista) {
        // Drops the "<ID>" marker, which served only to find the record. A line without one is
        // left as it is.
        const qsizetype fimId = linha.indexOf(u'>');
        if (fimId < 0)
            continue;
        linha = linha.mid(fimId + 1).trimmed();
        // The layout is upper-cased; a record name such as "B12A" is written "B12a".
        const qsizetype barra = linha.indexOf(u'|');
        const qsizetype tamanhoNome = barra >= 0 ? barra : linha.size();
        // Names of one or two characters, names ending in a digit and "NOTA FISCAL" keep their
        // case.
        if (tamanhoNome > 2 && linha.left(tamanhoNome).compare(u"NOTA FISCAL"_s, Qt::CaseInsensitive) != 0
            && !linha.at(tamanhoNome - 1).isDigit())
            linha[tamanhoNome - 1] = linha.at(tamanhoNome - 1).toLower();
    }

    ArquivoFormatoTXT = juntar(lista);
}

}  // namespace kivo
