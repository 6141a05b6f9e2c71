/*
 * Reads a distribution answer in two levels. LerXml takes the header fields and then hands each
 * docZip element to lerDocumento, which decodes, unpacks and parses the inner document and picks a
 * reader by its root name. The readers copy values into one summary of the item: resDFe, resEvento
 * or procEvento. A failure inside one document ends in that item's Erro, while a failure to parse
 * the outer text makes the whole read return false.
 */
#include "nfe/transmission/TRetDistDFeInt.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/model/IdentificadoresNFe.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/Gzip.h"
#include "nfe/transmission/LeituraRetorno.h"
#include "nfe/transmission/TDistDFeInt.h"
#include "platform/money/Decimal.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Put in front of documents that arrive without a declaration; it names UTF-8 because lerDocumento
// decodes the bytes as UTF-8.
const QString declaracao = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;

// Null in gives null out, so calls can be nested along a path, as in filho(filho(no, "NFe"),
// "infNFe"). The helpers below take a null node too, which lets the readers go through absent
// groups without testing at each level.
const TNexoXmlNode *filho(const TNexoXmlNode *no, const QString &nome)
{
    return no ? no->Childrens().FindAnyNs(nome) : nullptr;
}

QString texto(const TNexoXmlNode *no, const QString &nome) { return no ? TextoDoFilho(no, nome) : QString(); }
int inteiro(const TNexoXmlNode *no, const QString &nome) { return no ? InteiroDoFilho(no, nome) : 0; }
QDateTime dataHora(const TNexoXmlNode *no, const QString &nome)
{
    return no ? DataHoraDoFilho(no, nome) : QDateTime();
}
QString atributo(const TNexoXmlNode *no, const QString &nome)
{
    return no ? ConteudoAtributo(no->Attributes().Items(nome)) : QString();
}
// CNPJ wins when both are present; CPF is read only when CNPJ is absent or empty.
QString cnpjOuCpf(const TNexoXmlNode *no)
{
    const QString cnpj = texto(no, u"CNPJ"_s);
    return cnpj.isEmpty() ? texto(no, u"CPF"_s) : cnpj;
}
// The content is read as a two-decimal value and converted from Decimal to Currency, with no
// floating point in this function. A missing parent group gives a default Currency.
Currency valor(const TNexoXmlNode *no, const QString &nome)
{
    if (!no)
        return {};
    return Currency::fromDecimal(ConteudoNoTipado(no->Childrens().FindAnyNs(nome), TTipoConteudoNo::tcDe2).value<Decimal>());
}
// The ok flag is dropped, so an unknown event code is not reported to the caller.
TTpEvento tipoEvento(const QString &codigo)
{
    bool ok = false;
    return TextoParaTpEventoNFe(ok, codigo);
}

// Fills the summary from the short form of a document, where the values sit directly under the
// root. It shares TresDFe with lerNFeProc, so callers find the same fields filled whichever form
// came.
void lerResNFe(const TNexoXmlNode *no, TresDFe &res)
{
    res.chDFe = texto(no, u"chNFe"_s);
    res.CNPJCPF = cnpjOuCpf(no);
    res.xNome = texto(no, u"xNome"_s);
    res.IE = texto(no, u"IE"_s);
    res.dhEmi = dataHora(no, u"dhEmi"_s);
    bool ok = false;
    res.tpNF = TextoParaTipoNFe(ok, texto(no, u"tpNF"_s));
    res.vNF = valor(no, u"vNF"_s);
    res.digVal = texto(no, u"digVal"_s);
    res.dhRecbto = dataHora(no, u"dhRecbto"_s);
    res.nProt = texto(no, u"nProt"_s);
    res.cSitDFe = TextoParaSituacaoDFe(ok, texto(no, u"cSitNFe"_s));
}

// The key is in chNFe but lands in chDFe, the field name the summaries share.
void lerResEvento(const TNexoXmlNode *no, TresEvento &res)
{
    res.cOrgao = inteiro(no, u"cOrgao"_s);
    res.CNPJCPF = cnpjOuCpf(no);
    res.chDFe = texto(no, u"chNFe"_s);
    res.dhEvento = dataHora(no, u"dhEvento"_s);
    res.tpEvento = tipoEvento(texto(no, u"tpEvento"_s));
    res.nSeqEvento = inteiro(no, u"nSeqEvento"_s);
    res.xEvento = texto(no, u"xEvento"_s);
    res.dhRecbto = dataHora(no, u"dhRecbto"_s);
    res.nProt = texto(no, u"nProt"_s);
}

// Builds from a full processed document the same summary that lerResNFe reads ready-made. Issuer,
// date and total come from infNFe, while digest, receipt time and protocol number come from
// infProt, so a document without protNFe still gets its first half.
void lerNFeProc(const TNexoXmlNode *no, TresDFe &res)
{
    const TNexoXmlNode *inf = filho(filho(no, u"NFe"_s), u"infNFe"_s);
    const QString id = atributo(inf, u"Id"_s);
    // The Id attribute is the 44-digit key behind the letters NFe: from 47 characters, mid(3, 44)
    // skips the prefix and keeps the key. An Id without the prefix gives its first 44 characters.
    res.chDFe = id.startsWith(u"NFe"_s) ? id.mid(3, 44) : id.left(44);
    const TNexoXmlNode *emitente = filho(inf, u"emit"_s);
    res.CNPJCPF = cnpjOuCpf(emitente);
    res.xNome = texto(emitente, u"xNome"_s);
    res.IE = texto(emitente, u"IE"_s);
    const TNexoXmlNode *ide = filho(inf, u"ide"_s);
    res.dhEmi = dataHora(ide, u"dhEmi"_s);
    // Layouts without dhEmi carry the issue date in dEmi, which has no time of day. It is read
    // only when dhEmi gave nothing, so a full timestamp is not replaced by a bare date.
    if (res.dhEmi.isNull() && ide)
        res.dhEmi = ConteudoNoTipado(filho(ide, u"dEmi"_s), TTipoConteudoNo::tcDat).toDateTime();
    bool ok = false;
    res.tpNF = TextoParaTipoNFe(ok, texto(ide, u"tpNF"_s));
    res.vNF = valor(filho(filho(inf, u"total"_s), u"ICMSTot"_s), u"vNF"_s);
    const TNexoXmlNode *prot = filho(filho(no, u"protNFe"_s), u"infProt"_s);
    res.digVal = texto(prot, u"digVal"_s);
    res.dhRecbto = dataHora(prot, u"dhRecbto"_s);
    res.nProt = texto(prot, u"nProt"_s);
    // The full form has no cSitNFe, so the situation is derived from the protocol's status: 100
    // gives snAutorizado and 101 snCancelado. Any other status, or a missing protocol, leaves
    // cSitDFe as the item was created.
    switch (inteiro(prot, u"cStat"_s)) {
    case 100: res.cSitDFe = TSituacaoDFe::snAutorizado; break;
    case 101: res.cSitDFe = TSituacaoDFe::snCancelado; break;
    case 110: res.cSitDFe = TSituacaoDFe::snDenegado; break;
    case 132: res.cSitDFe = TSituacaoDFe::snEncerrado; break;
    default: break;
    }
}

// Reads the two halves of a processed event: the request under evento goes into proc itself, and
// the authority's reply goes into proc.RetinfEvento. Either half may be absent, and its fields
// then get no content from the document.
void lerProcEvento(const TNexoXmlNode *no, TprocEvento &proc)
{
    const TNexoXmlNode *inf = filho(filho(no, u"evento"_s), u"infEvento"_s);
    proc.Id = atributo(inf, u"Id"_s);
    proc.cOrgao = inteiro(inf, u"cOrgao"_s);
    proc.tpAmb = AmbienteDoTexto(texto(inf, u"tpAmb"_s));
    proc.CNPJ = cnpjOuCpf(inf);
    proc.chDFe = texto(inf, u"chNFe"_s);
    proc.dhEvento = dataHora(inf, u"dhEvento"_s);
    proc.tpEvento = tipoEvento(texto(inf, u"tpEvento"_s));
    proc.nSeqEvento = inteiro(inf, u"nSeqEvento"_s);
    proc.verEvento = texto(inf, u"verEvento"_s);
    if (const TNexoXmlNode *det = filho(inf, u"detEvento"_s)) {
        TprocEvento_DetEvento &d = proc.detEvento;
        d.versao = atributo(det, u"versao"_s);
        d.descEvento = texto(det, u"descEvento"_s);
        d.nProt = texto(det, u"nProt"_s);
        d.xJust = texto(det, u"xJust"_s);
        d.xCorrecao = texto(det, u"xCorrecao"_s);
        d.tpAutor = inteiro(det, u"tpAutor"_s);
        d.verAplic = texto(det, u"verAplic"_s);
        // The groups CTe, emit and itensAverbados belong to particular kinds of event, so they are
        // read when present and no event code is checked first.
        if (const TNexoXmlNode *cte = filho(det, u"CTe"_s)) {
            d.CTe.chCTe = texto(cte, u"chCTe"_s);
            bool ok = false;
            d.CTe.modal = TextoParaModal(ok, texto(cte, u"modal"_s));
            d.CTe.dhEmi = dataHora(cte, u"dhEmi"_s);
            d.CTe.nProt = texto(cte, u"nProt"_s);
            d.CTe.dhRecbto = dataHora(cte, u"dhRecbto"_s);
        }
        if (const TNexoXmlNode *emitente = filho(det, u"emit"_s)) {
            d.Emit.CNPJ = texto(emitente, u"CNPJ"_s);
            d.Emit.IE = texto(emitente, u"IE"_s);
            d.Emit.xNome = texto(emitente, u"xNome"_s);
        }
        for (const TNexoXmlNode *itens : det->Childrens().FindAllAnyNs(u"itensAverbados"_s)) {
            // One entry is added per itensAverbados element; the reference is used only until the
            // next emplace_back, which may move the list's storage.
            TitensAverbadosCollectionItem &item = d.itensAverbados.emplace_back();
            item.dhEmbarque = dataHora(itens, u"dhEmbarque"_s);
            item.dhAverbacao = dataHora(itens, u"dhAverbacao"_s);
            item.nDue = texto(itens, u"nDue"_s);
            item.nItem = inteiro(itens, u"nItem"_s);
            item.nItemDue = inteiro(itens, u"nItemDue"_s);
            item.qItem = inteiro(itens, u"qItem"_s);
            item.motAlteracao = inteiro(itens, u"motAlteracao"_s);
        }
    }
    const TNexoXmlNode *ret = filho(no, u"retEvento"_s);
    // The reply is accepted under either element name; retEvento is preferred and retEventoNFe is
    // tried only without it.
    if (ret == nullptr)
        ret = filho(no, u"retEventoNFe"_s);
    if (const TNexoXmlNode *infRet = filho(ret, u"infEvento"_s)) {
        TprocEvento_RetInfEvento &r = proc.RetinfEvento;
        r.Id = atributo(infRet, u"Id"_s);
        r.tpAmb = AmbienteDoTexto(texto(infRet, u"tpAmb"_s));
        r.verAplic = texto(infRet, u"verAplic"_s);
        r.cOrgao = inteiro(infRet, u"cOrgao"_s);
        r.cStat = inteiro(infRet, u"cStat"_s);
        r.xMotivo = texto(infRet, u"xMotivo"_s);
        r.chDFe = texto(infRet, u"chNFe"_s);
        r.tpEvento = tipoEvento(texto(infRet, u"tpEvento"_s));
        r.xEvento = texto(infRet, u"xEvento"_s);
        r.nSeqEvento = inteiro(infRet, u"nSeqEvento"_s);
        r.CNPJDest = texto(infRet, u"CNPJDest"_s);
        r.emailDest = texto(infRet, u"emailDest"_s);
        r.cOrgaoAutor = inteiro(infRet, u"cOrgaoAutor"_s);
        r.dhRegEvento = dataHora(infRet, u"dhRegEvento"_s);
        r.nProt = texto(infRet, u"nProt"_s);
    }
}

// Strict Base64, line breaks and blanks between the characters allowed.
QByteArray base64(const QString &texto)
{
    // Static, so the patterns are compiled once and reused for the documents that follow.
    static const QRegularExpression branco(u"\\s+"_s);
    static const QRegularExpression forma(u"^[A-Za-z0-9+/]+={0,2}$"_s);
    QString limpo = texto;
    limpo.remove(branco);
    // Shape is checked before decoding: after blanks are removed, "QUJD" passes with 4 characters,
    // while "QUJ" fails the multiple-of-4 test and "A===" fails on three padding signs. An empty
    // element is refused here too. What passes is plain ASCII, so toLatin1 loses nothing.
    if (limpo.isEmpty() || limpo.size() % 4 != 0 || !forma.match(limpo).hasMatch())
        throw ENexoNFeException(u"Documento não está em Base64"_s);
    const auto resultado = QByteArray::fromBase64Encoding(limpo.toLatin1(), QByteArray::Base64Encoding
                                                                                | QByteArray::AbortOnBase64DecodingErrors);
    if (!resultado)
        throw ENexoNFeException(u"Documento não está em Base64"_s);
    return *resultado;
}

}  // namespace

TRetDistDFeInt::TRetDistDFeInt(const QString &AtpDFe) : m_tpDFe(AtpDFe) {}

// The file's bytes are taken as UTF-8. When the file cannot be opened, the object keeps the result
// of its previous read.
bool TRetDistDFeInt::LerXMLFromFile(const QString &CaminhoArquivo)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    return LerXml(QString::fromUtf8(arquivo.readAll()));
}

// XML and docZip are replaced before parsing, but the header fields only once the root is found.
// After a false return, the header can therefore still hold an earlier answer.
bool TRetDistDFeInt::LerXml(const QString &AXML)
{
    XML = AXML;
    docZip.clear();
    TNexoXmlDocument documento;
    try {
        documento.LoadFromXml(AXML);
    } catch (...) {
        return false;
    }
    const TNexoXmlNode *raiz = documento.Root();
    // The answer may be the root itself or a child of the root, so a single wrapper element is
    // accepted. The name is compared without its namespace prefix.
    if (raiz != nullptr && raiz->LocalName() != u"retDistDFeInt"_s)
        raiz = raiz->Childrens().FindAnyNs(u"retDistDFeInt"_s);
    if (raiz == nullptr)
        return false;
    versao = atributo(raiz, u"versao"_s);
    tpAmb = AmbienteDoTexto(texto(raiz, u"tpAmb"_s));
    verAplic = texto(raiz, u"verAplic"_s);
    cStat = inteiro(raiz, u"cStat"_s);
    xMotivo = texto(raiz, u"xMotivo"_s);
    // An unreadable response time is dropped to a null dhResp instead of ending the read, so the
    // NSU values and the documents are still delivered.
    try {
        dhResp = dataHora(raiz, u"dhResp"_s);
    } catch (...) {
        dhResp = QDateTime();
    }
    ultNSU = texto(raiz, u"ultNSU"_s);
    maxNSU = texto(raiz, u"maxNSU"_s);
    if (const TNexoXmlNode *lote = filho(raiz, u"loteDistDFeInt"_s)) {
        for (const TNexoXmlNode *zip : lote->Childrens().FindAllAnyNs(u"docZip"_s)) {
            // The item joins the list before it is read, so a failed document keeps its place and
            // docZip has one entry per element received.
            TdocZipCollectionItem &item = docZip.emplace_back();
            try {
                lerDocumento(item, *zip);
            } catch (const std::exception &e) {
                item.XML.clear();
                // Callers tell a failed item by Erro and an empty XML; a summary may be partly
                // filled when the failure came late.
                item.Erro = u"NSU %1: %2"_s.arg(item.NSU, MensagemDaExcecao(e));
            }
        }
    }
    return true;
}

// Throws on the first thing it cannot accept, and LerXml turns that into the item's Erro. The
// steps run from outside in: NSU, schema, Base64, decompression, parsing, then the choice of
// reader.
void TRetDistDFeInt::lerDocumento(TdocZipCollectionItem &item, const TNexoXmlNode &docZip)
{
    const QString nsu = atributo(&docZip, u"NSU"_s);
    qint64 numero = 0;
    if (nsu.isEmpty() || !TDistDFeInt::LerNSU(nsu, numero))
        throw ENexoNFeException(u"NSU inválido"_s);
    // Stored before the document is unpacked, so that later errors can name the NSU they belong
    // to.
    item.NSU = nsu.trimmed();
    item.schema = TextoParaSchemaDFe(atributo(&docZip, u"schema"_s));
    item.InfZip = docZip.Content();
    // The size limit is passed to the decompression, so an oversized document is stopped before
    // the XML parser sees it.
    const QByteArray bytes = DescompactarLimitado(base64(item.InfZip), LimiteDocumento);

    TNexoXmlDocument documento;
    documento.LoadFromBytes(bytes);
    const TNexoXmlNode *raiz = documento.Root();
    const QString nome = raiz ? raiz->LocalName() : QString();
    const QString tipo = m_tpDFe;
    // The names are built from m_tpDFe. With "NFe" they are resNFe, nfeProc and procEventoNFe;
    // resEvento does not depend on the type. The root decides the reader, not the schema
    // attribute, and another root name is an error.
    if (nome == u"res"_s + tipo)
        lerResNFe(raiz, item.resDFe);
    else if (nome == u"resEvento"_s)
        lerResEvento(raiz, item.resEvento);
    else if (nome == tipo.toLower() + u"Proc"_s)
        lerNFeProc(raiz, item.resDFe);
    else if (nome == u"procEvento"_s + tipo)
        lerProcEvento(raiz, item.procEvento);
    else
        throw ENexoNFeException(u"Documento de conteúdo desconhecido"_s);
    // Trimming comes first, because blanks in front would hide an existing declaration from the
    // test and a second one would be added.
    QString xml = QString::fromUtf8(bytes).trimmed();
    if (!xml.startsWith(u"<?xml"_s))
        xml = declaracao + xml;
    // Assigned last, so a filled XML means that the document was read to its end.
    item.XML = xml;
}

}  // namespace kivo
