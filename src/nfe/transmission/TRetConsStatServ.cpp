/*
 * Turns the text in XmlRetorno into the fields of a service-status answer. LerXml parses it, takes
 * versao from the root's attribute and the rest from the root's children. A false return can leave
 * earlier values in the fields, since nothing is cleared first.
 */
#include "nfe/transmission/TRetConsStatServ.h"

#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlAttribute.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/transmission/LeituraRetorno.h"

using namespace Qt::StringLiterals;

namespace kivo {

TRetConsStatServ::TRetConsStatServ(const QString &AtagGrupoMsg) : FtagGrupoMsg(AtagGrupoMsg) {}

bool TRetConsStatServ::LerXml()
{
    // A blank text is refused before parsing, so the fields stay untouched.
    if (XmlRetorno.trimmed().isEmpty())
        return false;
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(XmlRetorno);
        const TNexoXmlNode *raiz = documento.Root();
        if (raiz == nullptr)
            return false;
        versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s));
        bool ok = false;
        tpAmb = TextoParaNexoTipoAmbiente(ok, TextoDoFilho(raiz, u"tpAmb"_s));
        verAplic = TextoDoFilho(raiz, u"verAplic"_s);
        cStat = InteiroDoFilho(raiz, u"cStat"_s);
        xMotivo = TextoDoFilho(raiz, u"xMotivo"_s);
        cUF = InteiroDoFilho(raiz, u"cUF"_s);
        dhRecbto = DataHoraDoFilho(raiz, u"dhRecbto"_s);
        tMed = InteiroDoFilho(raiz, u"tMed"_s);
        dhRetorno = DataHoraDoFilho(raiz, u"dhRetorno"_s);
        xObs = TextoDoFilho(raiz, u"xObs"_s);
        return true;
    } catch (...) {
        // An exception halfway through leaves the fields above it already assigned.
        return false;
    }
}

}  // namespace kivo
