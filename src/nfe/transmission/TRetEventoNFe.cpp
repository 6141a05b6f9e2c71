#include "nfe/transmission/TRetEventoNFe.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/model/IdentificadoresNFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QString texto(const TNexoXmlNode *no, const QString &nome)
{
    return ConteudoNoTipado(no->Childrens().FindAnyNs(nome), TTipoConteudoNo::tcStr).toString();
}

int inteiro(const TNexoXmlNode *no, const QString &nome)
{
    return ConteudoNoTipado(no->Childrens().FindAnyNs(nome), TTipoConteudoNo::tcInt).toInt();
}

TTipoAmbiente ambiente(const QString &codigo)
{
    return codigo == u"1" ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
}

}  // namespace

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
        tpAmb = ambiente(texto(raiz, u"tpAmb"_s));
        verAplic = texto(raiz, u"verAplic"_s);
        cOrgao = inteiro(raiz, u"cOrgao"_s);
        cStat = inteiro(raiz, u"cStat"_s);
        xMotivo = texto(raiz, u"xMotivo"_s);
        for (const TNexoXmlNode *ret : raiz->Childrens().FindAllAnyNs(u"retEvento"_s)) {
            const TNexoXmlNode *inf = ret->Childrens().FindAnyNs(u"infEvento"_s);
            if (inf == nullptr)
                continue;
            TRetInfEventoCollectionItem item;
            item.infEventoXML = inf->OuterXml();
            TRetInfEvento &r = item.RetInfEvento;
            r.Id = ConteudoAtributo(inf->Attributes().Items(u"Id"_s));
            r.tpAmb = ambiente(texto(inf, u"tpAmb"_s));
            r.verAplic = texto(inf, u"verAplic"_s);
            r.cOrgao = inteiro(inf, u"cOrgao"_s);
            r.cStat = inteiro(inf, u"cStat"_s);
            r.xMotivo = texto(inf, u"xMotivo"_s);
            r.chNFe = texto(inf, u"chNFe"_s);
            bool ok = false;
            r.tpEvento = TextoParaTpEventoNFe(ok, texto(inf, u"tpEvento"_s));
            r.xEvento = texto(inf, u"xEvento"_s);
            r.nSeqEvento = inteiro(inf, u"nSeqEvento"_s);
            r.CNPJDest = texto(inf, u"CNPJDest"_s);
            if (r.CNPJDest.isEmpty())
                r.CNPJDest = texto(inf, u"CPFDest"_s);
            r.emailDest = texto(inf, u"emailDest"_s);
            r.dhRegEvento =
                ConteudoNoTipado(inf->Childrens().FindAnyNs(u"dhRegEvento"_s), TTipoConteudoNo::tcDatHor).toDateTime();
            r.nProt = texto(inf, u"nProt"_s);
            retEvento << item;
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kivo
