/*
 * Reads the answer of a CSC administration from XmlRetorno into the status fields and the list of
 * codes. The caller fills XmlRetorno first, then calls LerXml and looks at cStat, since a true
 * result only says that the text was read.
 */
#include "nfe/transmission/TRetAdmCSCNFCe.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/transmission/LeituraRetorno.h"

using namespace Qt::StringLiterals;

namespace kivo {

bool TRetAdmCSCNFCe::LerXml()
{
    if (XmlRetorno.isEmpty())
        return false;
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(XmlRetorno);
        const TNexoXmlNode *raiz = documento.Root();
        if (raiz == nullptr)
            return true;
        versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s)).trimmed();
        bool ok = false;
        tpAmb = TextoParaTipoAmbiente(ok, TextoDoFilho(raiz, u"tpAmb"_s));
        indOP = TextoParaIndOperacao(ok, TextoDoFilho(raiz, u"indOp"_s));
        cStat = InteiroDoFilho(raiz, u"cStat"_s);
        xMotivo = TextoDoFilho(raiz, u"xMotivo"_s);
        // Emptied before filling so that a second call on the same object does not add to the
        // earlier codes. A text that fails to load never gets here and leaves the old list.
        dadosCsc.clear();
        for (const TNexoXmlNode *dados : raiz->Childrens().FindAllAnyNs(u"dadosCsc"_s)) {
            TRetdadosCscCollectionItem &item = dadosCsc.emplace_back();
            item.idCsc = InteiroDoFilho(dados, u"idCsc"_s);
            item.codigoCsc = TextoDoFilho(dados, u"codigoCsc"_s);
        }
        return true;
    } catch (...) {
        // Whatever was thrown while parsing or converting ends as false, so callers need no
        // handler of their own.
        return false;
    }
}

}  // namespace kivo
