/*
 * Reads event answers and event files through one entry point, LerXml, which chooses by the root's
 * name. lerEvento copies a request's infEvento into InfEvento, and lerResposta copies the batch
 * header and appends the answered events to retEvento; a processed event goes through both. Only
 * retEvento is emptied at the start, so the other fields can keep values from an earlier read when
 * the new text lacks their group.
 */
#include "nfe/transmission/TRetEventoNFe.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/model/IdentificadoresNFe.h"
#include "nfe/transmission/LeituraRetorno.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

using namespace Qt::StringLiterals;

namespace kivo {


namespace {

// A comma is taken as the decimal sign, so "-23,5505" is parsed as "-23.5505"; thousands
// separators are not removed. Text that cannot be parsed gives a default Decimal instead of an
// error, so the caller cannot tell it from an absent value.
Decimal decimalDoFilho(const TNexoXmlNode *no, const QString &nome)
{
    QString texto = TextoDoFilho(no, nome);
    texto.replace(u',', u'.');
    return Decimal::parse(texto).value_or(Decimal());
}

// Goes through decimalDoFilho, so amounts follow the same comma and fallback rules.
Currency valorDoFilho(const TNexoXmlNode *no, const QString &nome)
{
    return Currency::fromDecimal(decimalDoFilho(no, nome));
}

}  // namespace

bool TRetEventoNFe::LerXml()
{
    // Emptied even before the blank-text test, so a failed read does not show the previous
    // answer's events.
    retEvento.clear();
    if (XmlRetorno.trimmed().isEmpty())
        return false;
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(XmlRetorno);
        const TNexoXmlNode *raiz = documento.Root();
        // A document without a root counts as read, with no event in retEvento.
        if (raiz == nullptr)
            return true;
        const QString nome = raiz->LocalName();
        // Both roots hold the request in an evento child, of which one is read. For procEventoNFe,
        // lerResposta then collects the retEvento beside it. The event's outcome is in that item's
        // RetInfEvento, since the batch-level cStat is looked up directly under the root.
        if (nome == u"procEventoNFe"_s || nome == u"envEvento"_s) {
            versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s));
            if (const TNexoXmlNode *evento = raiz->Childrens().FindAnyNs(u"evento"_s))
                lerEvento(evento->Childrens().FindAnyNs(u"infEvento"_s));
            lerResposta(raiz);
        } else if (nome == u"retEnvEvento"_s) {
            // An answer holds no request, so InfEvento is left as it was.
            lerResposta(raiz);
        } else if (nome == u"evento"_s) {
            // A lone evento has no reply either: only InfEvento is filled, and versao and the
            // batch fields are not touched. Any other root name falls through and still returns
            // true, so true alone does not prove that an event was found.
            lerEvento(raiz->Childrens().FindAnyNs(u"infEvento"_s));
        }
        // Only the root's own children are searched, which is where a lone signed evento carries
        // its signature.
        LerAssinatura(raiz->Childrens().Find(u"Signature"_s), signature);
        return true;
    } catch (...) {
        // Items appended before the exception stay in retEvento, so the list counts only after a
        // true return.
        return false;
    }
}

// Expects a non-null root. The batch's cStat and the cStat of an answered event are separate
// results: a batch can be processed while an event in it is refused, so callers need to check
// both.
void TRetEventoNFe::lerResposta(const TNexoXmlNode *raiz)
{
    versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s));
    // Read as 64 bits because a batch number such as 3000000000 does not fit in an int.
    idLote = ConteudoNoTipado(raiz->Childrens().FindAnyNs(u"idLote"_s), TTipoConteudoNo::tcInt64).toLongLong();
    tpAmb = AmbienteDoTexto(TextoDoFilho(raiz, u"tpAmb"_s));
    verAplic = TextoDoFilho(raiz, u"verAplic"_s);
    cOrgao = InteiroDoFilho(raiz, u"cOrgao"_s);
    cStat = InteiroDoFilho(raiz, u"cStat"_s);
    xMotivo = TextoDoFilho(raiz, u"xMotivo"_s);
    for (const TNexoXmlNode *ret : raiz->Childrens().FindAllAnyNs(u"retEvento"_s)) {
        const TNexoXmlNode *inf = ret->Childrens().FindAnyNs(u"infEvento"_s);
        // An answer without infEvento has nothing to report and is skipped, so retEvento can be
        // shorter than the number of elements received.
        if (inf == nullptr)
            continue;
        TRetInfEventoCollectionItem item;
        // The element is kept as text beside its parsed fields, so content that has no field here
        // is still available.
        item.infEventoXML = inf->OuterXml();
        TRetInfEvento &r = item.RetInfEvento;
        r.Id = ConteudoAtributo(inf->Attributes().Items(u"Id"_s));
        r.tpAmb = AmbienteDoTexto(TextoDoFilho(inf, u"tpAmb"_s));
        r.verAplic = TextoDoFilho(inf, u"verAplic"_s);
        r.cOrgao = InteiroDoFilho(inf, u"cOrgao"_s);
        r.cStat = InteiroDoFilho(inf, u"cStat"_s);
        r.xMotivo = TextoDoFilho(inf, u"xMotivo"_s);
        r.chNFe = TextoDoFilho(inf, u"chNFe"_s);
        bool ok = false;
        r.tpEvento = TextoParaTpEventoNFe(ok, TextoDoFilho(inf, u"tpEvento"_s));
        r.xEvento = TextoDoFilho(inf, u"xEvento"_s);
        r.nSeqEvento = InteiroDoFilho(inf, u"nSeqEvento"_s);
        r.CNPJDest = TextoDoFilho(inf, u"CNPJDest"_s);
        // The recipient is identified by CNPJ or CPF; CNPJDest holds whichever came, with CNPJ
        // first.
        if (r.CNPJDest.isEmpty())
            r.CNPJDest = TextoDoFilho(inf, u"CPFDest"_s);
        r.emailDest = TextoDoFilho(inf, u"emailDest"_s);
        r.cOrgaoAutor = InteiroDoFilho(inf, u"cOrgaoAutor"_s);
        r.dhRegEvento = DataHoraDoFilho(inf, u"dhRegEvento"_s);
        r.nProt = TextoDoFilho(inf, u"nProt"_s);
        // chNFePend may repeat, so the keys are gathered into a list in document order.
        for (const TNexoXmlNode *pendente : inf->Childrens().FindAllAnyNs(u"chNFePend"_s))
            r.chNFePend << pendente->Content().trimmed();
        retEvento << item;
    }
}

// Takes the infEvento node, not evento; null is accepted and leaves InfEvento unchanged, which
// lets LerXml pass its lookup result directly.
void TRetEventoNFe::lerEvento(const TNexoXmlNode *inf)
{
    if (inf == nullptr)
        return;
    bool ok = false;
    TInfEvento &e = InfEvento;
    e.id = ConteudoAtributo(inf->Attributes().Items(u"Id"_s));
    e.setcOrgao(InteiroDoFilho(inf, u"cOrgao"_s));
    e.tpAmb = AmbienteDoTexto(TextoDoFilho(inf, u"tpAmb"_s));
    e.CNPJ = TextoDoFilho(inf, u"CNPJ"_s);
    if (e.CNPJ.isEmpty())
        e.CNPJ = TextoDoFilho(inf, u"CPF"_s);
    e.chNFe = TextoDoFilho(inf, u"chNFe"_s);
    e.dhEvento = DataHoraDoFilho(inf, u"dhEvento"_s);
    e.tpEvento = TextoParaTpEventoNFe(ok, TextoDoFilho(inf, u"tpEvento"_s));
    e.nSeqEvento = InteiroDoFilho(inf, u"nSeqEvento"_s);
    e.versaoEvento = TextoDoFilho(inf, u"verEvento"_s);
    const TNexoXmlNode *det = inf->Childrens().FindAnyNs(u"detEvento"_s);
    // The common fields are already stored at this point; without detEvento, the previous detail
    // stays in place.
    if (det == nullptr)
        return;
    // One flat read serves all kinds of event. An event carries just the elements of its own kind,
    // so which of these fields mean something depends on tpEvento.
    TDetEvento &d = e.detEvento;
    d.descEvento = TextoDoFilho(det, u"descEvento"_s);
    d.xCorrecao = TextoDoFilho(det, u"xCorrecao"_s);
    d.setxCondUso(TextoDoFilho(det, u"xCondUso"_s));
    d.nProt = TextoDoFilho(det, u"nProt"_s);
    d.xJust = TextoDoFilho(det, u"xJust"_s);
    d.cOrgaoAutor = InteiroDoFilho(det, u"cOrgaoAutor"_s);
    d.tpAutor = TextoParaTipoAutor(ok, TextoDoFilho(det, u"tpAutor"_s));
    d.verAplic = TextoDoFilho(det, u"verAplic"_s);
    d.dhEmi = DataHoraDoFilho(det, u"dhEmi"_s);
    d.tpNF = TextoParaTipoNFe(ok, TextoDoFilho(det, u"tpNF"_s));
    d.IE = TextoDoFilho(det, u"IE"_s);
    d.dhEntrega = DataHoraDoFilho(det, u"dhEntrega"_s);
    d.nDoc = TextoDoFilho(det, u"nDoc"_s);
    d.xNome = TextoDoFilho(det, u"xNome"_s);
    d.latGPS = decimalDoFilho(det, u"latGPS"_s);
    d.longGPS = decimalDoFilho(det, u"longGPS"_s);
    d.hashComprovante = TextoDoFilho(det, u"hashComprovante"_s);
    d.dhHashComprovante = DataHoraDoFilho(det, u"dhHashComprovante"_s);
    d.nProtEvento = TextoDoFilho(det, u"nProtEvento"_s);
    d.tpAutorizacao = TextoParaAutorizacao(ok, TextoDoFilho(det, u"tpAutorizacao"_s));
    d.dhTentativaEntrega = DataHoraDoFilho(det, u"dhTentativaEntrega"_s);
    d.nTentativa = InteiroDoFilho(det, u"nTentativa"_s);
    d.tpMotivo = TextoParaTpMotivo(ok, TextoDoFilho(det, u"tpMotivo"_s));
    d.xJustMotivo = TextoDoFilho(det, u"xJustMotivo"_s);
    d.hashTentativaEntrega = TextoDoFilho(det, u"hashTentativaEntrega"_s);
    d.dhHashTentativaEntrega = DataHoraDoFilho(det, u"dhHashTentativaEntrega"_s);
    // The amounts are read from inside dest but stored on the detail itself, so vNF, vICMS and vST
    // are filled only when dest is present.
    if (const TNexoXmlNode *dest = det->Childrens().FindAnyNs(u"dest"_s)) {
        d.dest.UF = TextoDoFilho(dest, u"UF"_s);
        d.dest.CNPJCPF = TextoDoFilho(dest, u"CNPJ"_s);
        if (d.dest.CNPJCPF.isEmpty())
            d.dest.CNPJCPF = TextoDoFilho(dest, u"CPF"_s);
        d.dest.idEstrangeiro = TextoDoFilho(dest, u"idEstrangeiro"_s);
        d.dest.IE = TextoDoFilho(dest, u"IE"_s);
        d.vNF = valorDoFilho(dest, u"vNF"_s);
        d.vICMS = valorDoFilho(dest, u"vICMS"_s);
        d.vST = valorDoFilho(dest, u"vST"_s);
    }
    if (const TNexoXmlNode *aut = det->Childrens().FindAnyNs(u"autXML"_s)) {
        QString documento = TextoDoFilho(aut, u"CNPJ"_s);
        if (documento.isEmpty())
            documento = TextoDoFilho(aut, u"CPF"_s);
        // Replaces the list with a single entry, the CNPJ or else the CPF of one autXML element.
        d.autXML = {documento};
    }
}

}  // namespace kivo
