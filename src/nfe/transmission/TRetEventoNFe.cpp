#include "nfe/transmission/TRetEventoNFe.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/model/IdentificadoresNFe.h"
#include "nfe/transmission/LeituraRetorno.h"

using namespace Qt::StringLiterals;

namespace kivo {


bool TRetEventoNFe::LerXml()
{
    retEvento.clear();
    if (XmlRetorno.trimmed().isEmpty())
        return false;
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(XmlRetorno);
        const TNexoXmlNode *raiz = documento.Root();
        if (raiz == nullptr)
            return true;
        versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s));
        idLote = ConteudoNoTipado(raiz->Childrens().FindAnyNs(u"idLote"_s), TTipoConteudoNo::tcInt64).toLongLong();
        tpAmb = AmbienteDoTexto(TextoDoFilho(raiz, u"tpAmb"_s));
        verAplic = TextoDoFilho(raiz, u"verAplic"_s);
        cOrgao = InteiroDoFilho(raiz, u"cOrgao"_s);
        cStat = InteiroDoFilho(raiz, u"cStat"_s);
        xMotivo = TextoDoFilho(raiz, u"xMotivo"_s);
        for (const TNexoXmlNode *ret : raiz->Childrens().FindAllAnyNs(u"retEvento"_s)) {
            const TNexoXmlNode *inf = ret->Childrens().FindAnyNs(u"infEvento"_s);
            if (inf == nullptr)
                continue;
            TRetInfEventoCollectionItem item;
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
            if (r.CNPJDest.isEmpty())
                r.CNPJDest = TextoDoFilho(inf, u"CPFDest"_s);
            r.emailDest = TextoDoFilho(inf, u"emailDest"_s);
            r.dhRegEvento = DataHoraDoFilho(inf, u"dhRegEvento"_s);
            r.nProt = TextoDoFilho(inf, u"nProt"_s);
            retEvento << item;
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kivo
