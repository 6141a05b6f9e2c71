#include "nfe/transmission/TRetConsSitNFe.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"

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

QDateTime dataHora(const TNexoXmlNode *no, const QString &nome)
{
    return ConteudoNoTipado(no->Childrens().FindAnyNs(nome), TTipoConteudoNo::tcDatHor).toDateTime();
}

TTipoAmbiente ambiente(const QString &codigo)
{
    return codigo == u"1" ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
}

}  // namespace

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
        verAplic = texto(raiz, u"verAplic"_s);
        tpAmb = ambiente(texto(raiz, u"tpAmb"_s));
        cUF = inteiro(raiz, u"cUF"_s);
        nRec = texto(raiz, u"nRec"_s);
        cStat = inteiro(raiz, u"cStat"_s);
        xMotivo = texto(raiz, u"xMotivo"_s);
        dhRecbto = dataHora(raiz, u"dhRecbto"_s);
        chNfe = texto(raiz, u"chNFe"_s);

        protNFe = TProtDFeCollectionItem();
        XMLprotNFe.clear();
        static const QList<int> comProtocolo{100, 101, 104, 110, 150, 151, 155, 301, 302, 303};
        if (comProtocolo.contains(cStat)) {
            if (const TNexoXmlNode *prot = raiz->Childrens().FindAnyNs(u"protNFe"_s)) {
                protNFe = TProtDFeCollectionItem::Ler(*prot);
                XMLprotNFe = protNFe.XMLprotDFe;
            }
        }
        retCancNFe = TRetCancNFe();
        if (cStat == 101 || cStat == 151 || cStat == 155) {
            if (const TNexoXmlNode *canc = raiz->Childrens().FindAnyNs(u"infCanc"_s)) {
                retCancNFe.tpAmb = ambiente(texto(canc, u"tpAmb"_s));
                retCancNFe.verAplic = texto(canc, u"verAplic"_s);
                retCancNFe.cStat = inteiro(canc, u"cStat"_s);
                retCancNFe.xMotivo = texto(canc, u"xMotivo"_s);
                retCancNFe.cUF = inteiro(canc, u"cUF"_s);
                retCancNFe.chNFE = texto(canc, u"chNFe"_s);
                retCancNFe.dhRecbto = dataHora(canc, u"dhRecbto"_s);
                retCancNFe.nProt = texto(canc, u"nProt"_s);
            }
        }
        procEventoNFe.clear();
        for (const TNexoXmlNode *evento : raiz->Childrens().FindAllAnyNs(u"procEventoNFe"_s))
            procEventoNFe << evento->OuterXml();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kivo
