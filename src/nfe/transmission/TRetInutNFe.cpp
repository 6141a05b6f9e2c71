/*
 * Copies a number-range inutilisation answer from XmlRetorno into plain fields. LerXml finds the
 * infInut group, directly or one level down, and reads the fields from it. True says that the text
 * was read, not that the range was voided: that is decided by cStat.
 */
#include "nfe/transmission/TRetInutNFe.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/transmission/LeituraRetorno.h"

using namespace Qt::StringLiterals;

namespace kivo {

bool TRetInutNFe::LerXml()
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
        // With a processed document as root, the answer is its retInutNFe child; otherwise the
        // root itself is the answer. versao above comes from the root in both cases.
        const TNexoXmlNode *grupo = raiz;
        if (const TNexoXmlNode *ret = raiz->Childrens().FindAnyNs(u"retInutNFe"_s))
            grupo = ret;
        const TNexoXmlNode *inf = grupo->Childrens().FindAnyNs(u"infInut"_s);
        // Without infInut only versao is updated and the read still succeeds.
        if (inf == nullptr)
            return true;
        Id = ConteudoAtributo(inf->Attributes().Items(u"Id"_s));
        tpAmb = AmbienteDoTexto(TextoDoFilho(inf, u"tpAmb"_s));
        verAplic = TextoDoFilho(inf, u"verAplic"_s);
        cStat = InteiroDoFilho(inf, u"cStat"_s);
        xMotivo = TextoDoFilho(inf, u"xMotivo"_s);
        cUF = InteiroDoFilho(inf, u"cUF"_s);
        ano = InteiroDoFilho(inf, u"ano"_s);
        CNPJ = LerCNPJouCPF(inf);
        Modelo = InteiroDoFilho(inf, u"mod"_s);
        Serie = InteiroDoFilho(inf, u"serie"_s);
        nNFIni = InteiroDoFilho(inf, u"nNFIni"_s);
        nNFFin = InteiroDoFilho(inf, u"nNFFin"_s);
        dhRecbto = DataHoraDoFilho(inf, u"dhRecbto"_s);
        nProt = TextoDoFilho(inf, u"nProt"_s);
        xJust = TextoDoFilho(inf, u"xJust"_s);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kivo
