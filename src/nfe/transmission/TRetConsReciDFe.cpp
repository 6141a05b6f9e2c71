/*
 * Reads the answer of a receipt query from XmlRetorno, checking the root's name before any field
 * is taken. The general status is copied first because its code decides whether the protocols of
 * the single notes are read as well.
 */
#include "nfe/transmission/TRetConsReciDFe.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/transmission/LeituraRetorno.h"

using namespace Qt::StringLiterals;

namespace kivo {

bool TRetConsReciDFe::LerXML()
{
    // Cleared before parsing, so no protocol of an earlier answer remains, even when this call
    // returns false.
    ProtDFe.clear();
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(XmlRetorno);
        const TNexoXmlNode *raiz = documento.Root();
        // The local name is compared, so a namespace prefix on the root makes no difference.
        if (raiz == nullptr || raiz->LocalName() != u"retConsReciNFe")
            return false;
        const auto texto = [raiz](const QString &nome) { return TextoDoFilho(raiz, nome); };
        const auto inteiro = [raiz](const QString &nome) { return InteiroDoFilho(raiz, nome); };
        versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s));
        tpAmb = AmbienteDoTexto(texto(u"tpAmb"_s));
        verAplic = texto(u"verAplic"_s);
        nRec = texto(u"nRec"_s);
        cStat = inteiro(u"cStat"_s);
        xMotivo = texto(u"xMotivo"_s);
        cUF = inteiro(u"cUF"_s);
        cMsg = inteiro(u"cMsg"_s);
        xMsg = texto(u"xMsg"_s);
        // This code is about the batch; whether a note was authorised is told by the cStat of its
        // own protocol. With another code the list stays empty.
        if (cStat == 104) {
            for (const TNexoXmlNode *prot : raiz->Childrens().FindAllAnyNs(u"protNFe"_s))
                ProtDFe << TProtDFeCollectionItem::Ler(*prot);
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kivo
