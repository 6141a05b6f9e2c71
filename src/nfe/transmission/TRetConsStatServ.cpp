#include "nfe/transmission/TRetConsStatServ.h"

#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlAttribute.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"

using namespace Qt::StringLiterals;

namespace kivo {

TRetConsStatServ::TRetConsStatServ(const QString &AtagGrupoMsg) : FtagGrupoMsg(AtagGrupoMsg) {}

bool TRetConsStatServ::LerXml()
{
    if (XmlRetorno.trimmed().isEmpty())
        return false;
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(XmlRetorno);
        const TNexoXmlNode *raiz = documento.Root();
        if (raiz == nullptr)
            return false;
        const auto filho = [raiz](const QString &nome) { return raiz->Childrens().FindAnyNs(nome); };
        versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s));
        bool ok = false;
        tpAmb = TextoParaNexoTipoAmbiente(ok, ConteudoNoTipado(filho(u"tpAmb"_s), TTipoConteudoNo::tcStr).toString());
        verAplic = ConteudoNoTipado(filho(u"verAplic"_s), TTipoConteudoNo::tcStr).toString();
        cStat = ConteudoNoTipado(filho(u"cStat"_s), TTipoConteudoNo::tcInt).toInt();
        xMotivo = ConteudoNoTipado(filho(u"xMotivo"_s), TTipoConteudoNo::tcStr).toString();
        cUF = ConteudoNoTipado(filho(u"cUF"_s), TTipoConteudoNo::tcInt).toInt();
        dhRecbto = ConteudoNoTipado(filho(u"dhRecbto"_s), TTipoConteudoNo::tcDatHor).toDateTime();
        tMed = ConteudoNoTipado(filho(u"tMed"_s), TTipoConteudoNo::tcInt).toInt();
        dhRetorno = ConteudoNoTipado(filho(u"dhRetorno"_s), TTipoConteudoNo::tcDatHor).toDateTime();
        xObs = ConteudoNoTipado(filho(u"xObs"_s), TTipoConteudoNo::tcStr).toString();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kivo
