/*
 * Converts the text of nodes and attributes to typed values, and table values back to text.
 * ConteudoNoTipado is the centre: it trims the text, offers it to the hook, then picks a converter
 * by kind, either a date or time helper here or ValorCampo. The small node helpers accept null and
 * pass it on, which lets the signature reader chain lookups without testing each level. Malformed
 * dates and times raise ConversionError quoting the text, while missing nodes read as empty.
 */
#include "dfe/xml/RotinasXml.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/assinatura/TSignature.h"
#include "dfe/texto/TextoXML.h"
#include "dfe/texto/ValorCampo.h"
#include "dfe/xml/TNexoXmlAttribute.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "platform/money/ConversionError.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace kivo {

// Shared by the whole process and read without a lock, so it should be set before other threads
// start reading nodes.
TGanchoConteudoNoTipado GanchoConteudoNoTipado;

namespace {

// Matters only for dates in three parts; six digits, eight digits and MM/YYYY are read alike under
// each order.
enum class OrdemData { AnoMesDia, DiaMesAno, MesDiaAno };

ConversionError dataInvalida(const QString &texto)
{
    return ConversionError(u'\'' + texto + u"' is not a valid date and time"_s);
}

// Takes unsigned whole numbers only. The sign tests are needed because toInt would accept "-5" and
// "+5". original is the full text, so the error quotes that and not the fragment.
int numero(const QString &texto, const QString &original)
{
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok || texto.isEmpty() || texto.startsWith(u'-') || texto.startsWith(u'+'))
        throw dataInvalida(original);
    return valor;
}

// The time part of a date text: it stops before a zone offset, a blank or the fractions of a second.
QTime horaDoTexto(QString hora, const QString &original)
{
    // Each mark cuts what the previous one left: "10:20:30.123-03:00" loses the offset at "-",
    // then the fraction at ".", leaving "10:20:30".
    for (QChar fim : {u'-', u'+', u' ', u'.'}) {
        const qsizetype posicao = hora.indexOf(fim);
        if (posicao >= 0)
            hora.truncate(posicao);
    }
    // A date without a time means midnight.
    if (hora.isEmpty())
        return QTime(0, 0);
    const QStringList partes = hora.split(u':');
    // Hours and minutes are required; a missing seconds part counts as 0.
    if (partes.size() < 2 || partes.size() > 3)
        throw dataInvalida(original);
    const QTime resultado(numero(partes.at(0), original), numero(partes.at(1), original),
                          partes.size() == 3 ? numero(partes.at(2), original) : 0);
    if (!resultado.isValid())
        throw dataInvalida(original);
    return resultado;
}

// Splits the text into date and time, then recognises the date's form by its length and digits.
// "2024-05-17T10:20:30-03:00" gives the date "2024/05/17" and the time 10:20:30; the offset is
// dropped, not applied, so the clock reading stays as written.
QDateTime lerDataXml(const QString &conteudo, OrdemData ordem)
{
    // Upper case lets a lower-case "t" or "z" be recognised below.
    QString texto = conteudo.trimmed().toUpper();
    if (texto.isEmpty())
        return {};
    texto.remove(u'Z');
    qsizetype separador = texto.indexOf(u'T');
    if (separador < 0)
        separador = texto.indexOf(u' ');
    // Ten characters hold a full date, so an offset attached directly to it falls away:
    // "2024-05-17-03:00" becomes "2024-05-17".
    QString data = (separador < 0 ? texto : texto.left(separador)).left(10);
    const QString hora = separador < 0 ? QString() : texto.mid(separador + 1);
    // With one separator, dashed and slashed dates share the same splitting.
    data.replace(u'-', u'/');

    // The day starts at 1 because the forms with only month and year never set it.
    int ano = 0, mes = 0, dia = 1;
    const bool soDigitos = !data.isEmpty() && std::all_of(data.begin(), data.end(), [](QChar c) { return c.isDigit(); });
    if (soDigitos && data.size() == 6) {  // YYYYMM
        ano = numero(data.left(4), conteudo);
        mes = numero(data.mid(4, 2), conteudo);
    } else if (soDigitos && data.size() == 8) {  // YYYYMMDD
        ano = numero(data.left(4), conteudo);
        mes = numero(data.mid(4, 2), conteudo);
        dia = numero(data.mid(6, 2), conteudo);
    } else if (data.size() == 7) {  // MM/YYYY
        const QStringList partes = data.split(u'/');
        if (partes.size() != 2)
            throw dataInvalida(conteudo);
        mes = numero(partes.at(0), conteudo);
        ano = numero(partes.at(1), conteudo);
    } else {
        const QStringList partes = data.split(u'/');
        if (partes.size() != 3)
            throw dataInvalida(conteudo);
        switch (ordem) {
        case OrdemData::AnoMesDia:
            ano = numero(partes.at(0), conteudo);
            mes = numero(partes.at(1), conteudo);
            dia = numero(partes.at(2), conteudo);
            break;
        case OrdemData::DiaMesAno:
            dia = numero(partes.at(0), conteudo);
            mes = numero(partes.at(1), conteudo);
            ano = numero(partes.at(2), conteudo);
            break;
        case OrdemData::MesDiaAno:
            mes = numero(partes.at(0), conteudo);
            dia = numero(partes.at(1), conteudo);
            ano = numero(partes.at(2), conteudo);
            break;
        }
    }
    // Tested before QDate, which has no year 0: "0000-00-00" gives a null date instead of an
    // error.
    if (ano == 0)
        return {};
    const QDate resultado(ano, mes, dia);
    // Catches parts that are numbers but no real day, such as month 13 or 30 February.
    if (!resultado.isValid())
        throw dataInvalida(conteudo);
    return QDateTime(resultado, horaDoTexto(hora, conteudo));
}

// hh:nn:ss by position (the separators are not checked); the seconds count 0 when not a number.
QTime lerHora(const QString &texto, int inicioMinuto, int inicioSegundo)
{
    if (texto.isEmpty())
        return {};
    bool okHora = false, okMinuto = false, okSegundo = false;
    const int hora = texto.mid(0, 2).toInt(&okHora);
    const int minuto = texto.mid(inicioMinuto, 2).toInt(&okMinuto);
    const int segundo = texto.mid(inicioSegundo, 2).toInt(&okSegundo);
    // Only the seconds may be missing: "10:20" read with positions 3 and 6 finds nothing at 6 and
    // becomes 10:20:00.
    const QTime resultado(hora, minuto, okSegundo ? segundo : 0);
    if (!okHora || !okMinuto || !resultado.isValid())
        throw ConversionError(u'\'' + texto + u"' is not a valid time"_s);
    return resultado;
}

// Only the decimal kinds are passed in, so the default stands for tcDe10.
int casas(TTipoConteudoNo tipo)
{
    switch (tipo) {
    case TTipoConteudoNo::tcDe2: return 2;
    case TTipoConteudoNo::tcDe3: return 3;
    case TTipoConteudoNo::tcDe4: return 4;
    case TTipoConteudoNo::tcDe5: return 5;
    case TTipoConteudoNo::tcDe6: return 6;
    case TTipoConteudoNo::tcDe7: return 7;
    case TTipoConteudoNo::tcDe8: return 8;
    default: return 10;
    }
}

// Null in gives null out, so calls can be nested and a missing level simply ends in null.
const TNexoXmlNode *filho(const TNexoXmlNode *no, const QString &nome)
{
    return no == nullptr ? nullptr : no->Childrens().FindAnyNs(nome);
}

QString textoDoNo(const TNexoXmlNode *no) { return no == nullptr ? QString() : no->Content().trimmed(); }

}  // namespace

QVariant ConteudoNoTipado(const TNexoXmlNode *ANode, TTipoConteudoNo ATipo)
{
    const QString texto = ANode == nullptr ? QString() : ANode->Content().trimmed();
    // The hook gets the trimmed text and may get a null node. What it puts in resultado is ignored
    // unless it also sets tratado.
    if (GanchoConteudoNoTipado) {
        bool tratado = false;
        QVariant resultado;
        GanchoConteudoNoTipado(ANode, ATipo, texto, tratado, resultado);
        if (tratado)
            return resultado;
    }
    switch (ATipo) {
    case TTipoConteudoNo::tcStr:
    case TTipoConteudoNo::tcEsp:
    case TTipoConteudoNo::tcStrOrig:
    case TTipoConteudoNo::tcNumStr:
        return texto;
    case TTipoConteudoNo::tcInt:
        return int(ValorCampo::lerInteiro(texto, false));
    case TTipoConteudoNo::tcInt64:
        return QVariant::fromValue<qint64>(ValorCampo::lerInteiro(texto, true));
    case TTipoConteudoNo::tcDe2:
    case TTipoConteudoNo::tcDe3:
    case TTipoConteudoNo::tcDe4:
    case TTipoConteudoNo::tcDe5:
    case TTipoConteudoNo::tcDe6:
    case TTipoConteudoNo::tcDe7:
    case TTipoConteudoNo::tcDe8:
    case TTipoConteudoNo::tcDe10:
        // Without a node there is no FloatIsIntString to consult, so the text is read as an
        // ordinary decimal.
        return QVariant::fromValue(
            ValorCampo::lerDecimal(texto, casas(ATipo), ANode != nullptr && ANode->FloatIsIntString));
    case TTipoConteudoNo::tcDat:
    case TTipoConteudoNo::tcDatHor:
    case TTipoConteudoNo::tcDatCFe:
    case TTipoConteudoNo::tcDatGeral:
        return lerDataXml(texto, OrdemData::AnoMesDia);
    case TTipoConteudoNo::tcDatVcto:
        return lerDataXml(texto, OrdemData::DiaMesAno);
    case TTipoConteudoNo::tcDatUSA:
        return lerDataXml(texto, OrdemData::MesDiaAno);
    case TTipoConteudoNo::tcHor:
        // Positions 3 and 6 step over the separators: in "10:20:30" they find 20 and 30.
        return lerHora(texto, 3, 6);
    case TTipoConteudoNo::tcHorCFe:
        // There are no separators here: in "102030" the minutes start at 2 and the seconds at 4.
        return lerHora(texto, 2, 4);
    case TTipoConteudoNo::tcBoolStr:
        return texto.compare(u"true"_s, Qt::CaseInsensitive) == 0;
    }
    // Reached only by a kind that has no case above; without a node the name in the message is
    // empty.
    throw ENexoDFeException(u"Node <"_s + (ANode == nullptr ? QString() : ANode->Name()) + u"> com conteúdo inválido. "_s
                            + texto);
}

QString ConteudoAtributo(const TNexoXmlAttribute *AAttribute)
{
    return AAttribute == nullptr ? QString() : AAttribute->Content().trimmed();
}

QString LerCNPJouCPF(const TNexoXmlNode *ANode)
{
    if (ANode == nullptr)
        return {};
    const TNexoXMLNodeList &filhos = ANode->Childrens();
    const QString cnpj = textoDoNo(filhos.Find(u"CNPJ"_s));
    // An absent CNPJ and a blank one both arrive as empty text, so either leads to the CPF.
    return cnpj.isEmpty() ? textoDoNo(filhos.Find(u"CPF"_s)) : cnpj;
}

QString NexoTipoAmbienteParaTexto(TNexoTipoAmbiente AValue)
{
    // Every value other than taProducao is written as "2".
    return AValue == TNexoTipoAmbiente::taProducao ? u"1"_s : u"2"_s;
}

TNexoTipoAmbiente TextoParaNexoTipoAmbiente(bool &ok, const QString &AText)
{
    ok = AText == u"1"_s || AText == u"2"_s;
    return AText == u"2"_s ? TNexoTipoAmbiente::taHomologacao : TNexoTipoAmbiente::taProducao;
}

void LerAssinatura(const TNexoXmlNode *ANode, TSignature &ASignature)
{
    if (ANode == nullptr)
        return;
    // A missing SignedInfo or Reference leaves this null. The fields below are then set to empty
    // text, replacing what the signature held before.
    const TNexoXmlNode *referencia = filho(filho(ANode, u"SignedInfo"_s), u"Reference"_s);
    // Attributes needs a real node, so unlike the lookups through filho this one tests for null
    // itself.
    ASignature.URI = referencia == nullptr ? QString()
                                           : ConteudoAtributo(referencia->Attributes().GetItem(u"URI"_s));
    ASignature.DigestValue = textoDoNo(filho(referencia, u"DigestValue"_s));
    ASignature.SignatureValue = textoDoNo(filho(ANode, u"SignatureValue"_s));
    ASignature.X509Certificate =
        textoDoNo(filho(filho(filho(ANode, u"KeyInfo"_s), u"X509Data"_s), u"X509Certificate"_s));
}

QVariant TextoParaEnumeradoXml(bool &ok, const QString &AText, const QStringList &ATextos, const QVariantList &AValores)
{
    QVariant resultado;
    ok = false;
    // Surplus entries in the longer list are ignored, which keeps both indexes in range.
    const qsizetype linhas = qMin(ATextos.size(), AValores.size());
    // The loop goes on after a match: texts "1", "2", "1" with values A, B, C turn "1" into C.
    for (qsizetype i = 0; i < linhas; ++i) {
        if (ATextos.at(i) == AText) {
            resultado = AValores.at(i);
            ok = true;
        }
    }
    // With an empty value list there is no fallback, and the result stays an invalid QVariant.
    if (!ok && !AValores.isEmpty())
        resultado = AValores.first();
    return resultado;
}

QString EnumeradoParaTextoXml(const QVariant &AValue, const QStringList &ATextos, const QVariantList &AValores)
{
    // Stays empty when nothing matches, which the caller cannot tell from a row whose text is
    // empty.
    QString resultado;
    const qsizetype linhas = qMin(ATextos.size(), AValores.size());
    for (qsizetype i = 0; i < linhas; ++i) {
        if (AValores.at(i) == AValue)
            resultado = ATextos.at(i);
    }
    return resultado;
}

QString NormalizarTextoBooleano(const QString &AText)
{
    // The text is not trimmed, so " true " gives "False", as do "1" and an empty text.
    return AText.compare(u"true"_s, Qt::CaseInsensitive) == 0 ? u"True"_s : u"False"_s;
}

QString ProcessarConteudoXml(bool RetirarEspacos, const QString &AConteudo, bool RetirarAcentos,
                             const QString &QuebraLinha, bool SubstituirQuebras)
{
    // The last two arguments change places: PrepararTextoXML takes the switch before the
    // replacement text.
    return PrepararTextoXML(RetirarEspacos, AConteudo, RetirarAcentos, SubstituirQuebras, QuebraLinha);
}

}  // namespace kivo
