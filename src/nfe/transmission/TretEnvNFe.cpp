/*
 * Reads the receipt returned for a batch from XmlRetorno into the object's fields. The root name
 * is checked before anything is assigned, so a different document leaves the fields as they were,
 * while an exception later on keeps those already read.
 */
#include "nfe/transmission/TretEnvNFe.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"

using namespace Qt::StringLiterals;

namespace kivo {

bool TretEnvNFe::LerXml()
{
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(XmlRetorno);
        const TNexoXmlNode *raiz = documento.Root();
        if (raiz == nullptr || raiz->LocalName() != u"retEnviNFe")
            return false;
        // Looks among the root's children first and then inside infRec, so callers need not know
        // at which level a field stands. The result is null when neither has it.
        const auto no = [raiz](const QString &nome) -> const TNexoXmlNode * {
            if (const TNexoXmlNode *achado = raiz->Childrens().FindAnyNs(nome))
                return achado;
            const TNexoXmlNode *infRec = raiz->Childrens().FindAnyNs(u"infRec"_s);
            return infRec ? infRec->Childrens().FindAnyNs(nome) : nullptr;
        };
        const auto texto = [&](const QString &nome) { return ConteudoNoTipado(no(nome), TTipoConteudoNo::tcStr).toString(); };
        versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s));
        // Only the exact text 1 selects production; other text counts as homologation.
        tpAmb = texto(u"tpAmb"_s) == u"1" ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
        verAplic = texto(u"verAplic"_s);
        cStat = ConteudoNoTipado(no(u"cStat"_s), TTipoConteudoNo::tcInt).toInt();
        xMotivo = texto(u"xMotivo"_s);
        cUF = ConteudoNoTipado(no(u"cUF"_s), TTipoConteudoNo::tcInt).toInt();
        nRec = texto(u"nRec"_s);
        dhRecbto = ConteudoNoTipado(no(u"dhRecbto"_s), TTipoConteudoNo::tcDatHor).toDateTime();
        tMed = ConteudoNoTipado(no(u"tMed"_s), TTipoConteudoNo::tcInt).toInt();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kivo
