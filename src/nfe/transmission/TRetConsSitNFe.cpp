/*
 * Reads the answer of a situation query from XmlRetorno: the note's status, then the protocol, the
 * cancellation and the events attached to it. The status code decides whether the protocol and the
 * cancellation are looked for, so it has to be read before them. The parts are reset before they
 * are filled, which lets one object serve several queries.
 */
#include "nfe/transmission/TRetConsSitNFe.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/transmission/LeituraRetorno.h"

using namespace Qt::StringLiterals;

namespace kivo {


bool TRetConsSitNFe::LerXml()
{
    if (XmlRetorno.trimmed().isEmpty())
        return false;
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(XmlRetorno);
        const TNexoXmlNode *raiz = documento.Root();
        if (raiz == nullptr)
            return false;
        versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s));
        verAplic = TextoDoFilho(raiz, u"verAplic"_s);
        tpAmb = AmbienteDoTexto(TextoDoFilho(raiz, u"tpAmb"_s));
        cUF = InteiroDoFilho(raiz, u"cUF"_s);
        nRec = TextoDoFilho(raiz, u"nRec"_s);
        cStat = InteiroDoFilho(raiz, u"cStat"_s);
        xMotivo = TextoDoFilho(raiz, u"xMotivo"_s);
        dhRecbto = DataHoraDoFilho(raiz, u"dhRecbto"_s);
        chNfe = TextoDoFilho(raiz, u"chNFe"_s);

        // Without this reset, an answer that brings no protocol would show the one of the note
        // queried before.
        protNFe = TProtDFeCollectionItem();
        XMLprotNFe.clear();
        // The codes for which a protocol is accepted; with another code, such as 217, a protNFe
        // element is passed over. The list is static, so it is built once.
        static const QList<int> comProtocolo{100, 101, 104, 110, 150, 151, 155, 301, 302, 303};
        if (comProtocolo.contains(cStat)) {
            if (const TNexoXmlNode *prot = raiz->Childrens().FindAnyNs(u"protNFe"_s)) {
                protNFe = TProtDFeCollectionItem::Ler(*prot);
                XMLprotNFe = protNFe.XMLprotDFe;
            }
        }
        retCancNFe = TRetCancNFe();
        // These three codes are also in comProtocolo, so a cancelled note can have both its
        // protocol and its cancellation filled.
        if (cStat == 101 || cStat == 151 || cStat == 155) {
            if (const TNexoXmlNode *canc = raiz->Childrens().FindAnyNs(u"infCanc"_s)) {
                retCancNFe.tpAmb = AmbienteDoTexto(TextoDoFilho(canc, u"tpAmb"_s));
                retCancNFe.verAplic = TextoDoFilho(canc, u"verAplic"_s);
                retCancNFe.cStat = InteiroDoFilho(canc, u"cStat"_s);
                retCancNFe.xMotivo = TextoDoFilho(canc, u"xMotivo"_s);
                retCancNFe.cUF = InteiroDoFilho(canc, u"cUF"_s);
                retCancNFe.chNFE = TextoDoFilho(canc, u"chNFe"_s);
                retCancNFe.dhRecbto = DataHoraDoFilho(canc, u"dhRecbto"_s);
                retCancNFe.nProt = TextoDoFilho(canc, u"nProt"_s);
            }
        }
        procEventoNFe.clear();
        // Events are taken whatever the status code, each as the full XML of its element, without
        // reading the fields inside.
        for (const TNexoXmlNode *evento : raiz->Childrens().FindAllAnyNs(u"procEventoNFe"_s))
            procEventoNFe << evento->OuterXml();
        return true;
    } catch (...) {
        // An error after loading leaves the object partly filled, so its fields count only when
        // the result is true.
        return false;
    }
}

}  // namespace kivo
