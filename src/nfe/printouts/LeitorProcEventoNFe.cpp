/*
 * Fills a TInfEventoCollectionItem from the XML of a processed event in a single forward pass.
 * Three flags carry the position: one is raised when the answer starts, one when an infEvento has
 * been seen, and one while inside autXML. The same element names occur in the event and in the
 * answer, so the flag for the answer decides whether a value goes to InfEvento or RetInfEvento;
 * the event has to come first in the text.
 */
#include "nfe/printouts/LeitorProcEventoNFe.h"

#include "nfe/model/IdentificadoresNFe.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Keeps the first 19 characters, so the UTC offset is dropped and the clock time stays as written:
// "2024-03-05T14:30:00-03:00" gives 14:30:00 on any machine. Text that is no ISO date gives an
// invalid QDateTime.
QDateTime dataHoraEvento(const QString &texto) { return QDateTime::fromString(texto.left(19), Qt::ISODate); }

}  // namespace

bool LeitorProcEventoNFe::Ler(const QString &xml, TInfEventoCollectionItem &item)
{
    // The item is reset first, so a reused one keeps nothing of its last event. When the result is
    // false it still holds the XML and whatever was read up to then.
    item = TInfEventoCollectionItem();
    item.XML = xml;
    QXmlStreamReader r(xml);
    bool resposta = false, achou = false, autXML = false;
    TInfEvento &ev = item.InfEvento;
    TRetInfEvento &ret = item.RetInfEvento;
    while (!r.atEnd()) {
        r.readNext();
        // Has to run before the filter below, which drops end tags; otherwise the flag would stay
        // up and later CNPJ or CPF values would join the autXML list.
        if (r.isEndElement() && r.name() == u"autXML"_s)
            autXML = false;
        if (!r.isStartElement())
            continue;
        const QString nome = r.name().toString();
        if (nome == u"retEvento"_s) {
            resposta = true;
            continue;
        }
        // Met twice in a full document, once in the event and once in the answer; each Id goes to
        // its own half.
        if (nome == u"infEvento"_s) {
            achou = true;
            (resposta ? ret.Id : ev.id) = r.attributes().value(u"Id"_s).toString();
            continue;
        }
        if (nome == u"detEvento"_s) {
            ev.detEvento.versao = r.attributes().value(u"versao"_s).toString();
            continue;
        }
        if (nome == u"autXML"_s) {
            autXML = true;
            continue;
        }
        // These are entered rather than read: readElementText below would swallow dest together
        // with its children, and the recipient's CNPJ, UF and IE would be lost.
        if (nome == u"dest"_s || nome == u"Signature"_s || nome == u"evento"_s || nome == u"procEventoNFe"_s)
            continue;
        if (!achou)
            continue;
        // Moves the reader to the element's end tag and skips any children. A new group whose
        // children are wanted must therefore be let through above this line.
        const QString texto = r.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        bool ok = false;
        if (resposta) {
            if (nome == u"tpAmb"_s)
                ret.tpAmb = texto == u"2"_s ? TTipoAmbiente::taHomologacao : TTipoAmbiente::taProducao;
            else if (nome == u"cOrgao"_s)
                ret.cOrgao = texto.toInt();
            else if (nome == u"cStat"_s)
                ret.cStat = texto.toInt();
            else if (nome == u"xMotivo"_s)
                ret.xMotivo = texto;
            else if (nome == u"chNFe"_s)
                ret.chNFe = texto;
            else if (nome == u"tpEvento"_s)
                ret.tpEvento = TextoParaTpEventoNFe(ok, texto);
            else if (nome == u"xEvento"_s)
                ret.xEvento = texto;
            else if (nome == u"nSeqEvento"_s)
                ret.nSeqEvento = texto.toInt();
            else if (nome == u"dhRegEvento"_s)
                ret.dhRegEvento = dataHoraEvento(texto);
            else if (nome == u"nProt"_s)
                ret.nProt = texto;
            // Stops here so that the answer's chNFe, tpEvento or nProt cannot overwrite the
            // event's own.
            continue;
        }
        TDetEvento &det = ev.detEvento;
        // The order of the tests matters. Inside autXML a CNPJ or CPF goes to the list; outside it
        // the first one found is the event's author, and a later one is the recipient's. Amounts
        // that cannot be parsed become zero.
        if (autXML && (nome == u"CNPJ"_s || nome == u"CPF"_s))
            det.autXML << texto;
        else if (nome == u"cOrgao"_s)
            ev.setcOrgao(texto.toInt());
        else if (nome == u"tpAmb"_s)
            ev.tpAmb = texto == u"2"_s ? TTipoAmbiente::taHomologacao : TTipoAmbiente::taProducao;
        else if (nome == u"CNPJ"_s || nome == u"CPF"_s)
            (ev.CNPJ.isEmpty() ? ev.CNPJ : det.dest.CNPJCPF) = texto;
        else if (nome == u"chNFe"_s)
            ev.chNFe = texto;
        else if (nome == u"dhEvento"_s)
            ev.dhEvento = dataHoraEvento(texto);
        else if (nome == u"tpEvento"_s)
            ev.tpEvento = TextoParaTpEventoNFe(ok, texto);
        else if (nome == u"nSeqEvento"_s)
            ev.nSeqEvento = texto.toInt();
        else if (nome == u"verEvento"_s)
            ev.versaoEvento = texto;
        else if (nome == u"descEvento"_s)
            det.descEvento = texto;
        else if (nome == u"xCorrecao"_s)
            det.xCorrecao = texto;
        else if (nome == u"xCondUso"_s)
            det.setxCondUso(texto);
        else if (nome == u"xJust"_s)
            det.xJust = texto;
        else if (nome == u"nProt"_s)
            det.nProt = texto;
        else if (nome == u"chNFeRef"_s)
            det.chNFeRef = texto;
        else if (nome == u"vNF"_s)
            det.vNF = Currency::parse(texto).value_or(Currency());
        else if (nome == u"vICMS"_s)
            det.vICMS = Currency::parse(texto).value_or(Currency());
        else if (nome == u"vST"_s)
            det.vST = Currency::parse(texto).value_or(Currency());
        else if (nome == u"UF"_s)
            det.dest.UF = texto;
        else if (nome == u"IE"_s)
            det.dest.IE = texto;
        else if (nome == u"idPedidoCancelado"_s)
            det.idPedidoCancelado = texto;
        else if (nome == u"xJustMotivo"_s)
            det.xJustMotivo = texto;
        else if (nome == u"dhEntrega"_s)
            det.dhEntrega = dataHoraEvento(texto);
        else if (nome == u"nDoc"_s)
            det.nDoc = texto;
        else if (nome == u"xNome"_s)
            det.xNome = texto;
    }
    // A syntax error ends the loop too, so a document broken after its infEvento is also refused.
    return achou && !r.hasError();
}

}  // namespace kivo
