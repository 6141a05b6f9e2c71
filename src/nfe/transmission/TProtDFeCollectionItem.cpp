/*
 * Turns one protNFe element into a protocol record, keeping the element's own XML beside the
 * values of its infProt child. The readers of the receipt answer and of the situation answer both
 * build their protocols through it.
 */
#include "nfe/transmission/TProtDFeCollectionItem.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/transmission/LeituraRetorno.h"

using namespace Qt::StringLiterals;

namespace kivo {

TProtDFeCollectionItem TProtDFeCollectionItem::Ler(const TNexoXmlNode &protNFe)
{
    TProtDFeCollectionItem item;
    // Taken before infProt is looked for, so the XML is kept even when the element has no such
    // child.
    item.XMLprotDFe = protNFe.OuterXml();
    const TNexoXmlNode *inf = protNFe.Childrens().FindAnyNs(u"infProt"_s);
    // Without infProt the record goes back with its defaults, so cStat 0 tells the caller that no
    // protocol data was read.
    if (inf == nullptr)
        return item;
    const auto texto = [inf](const QString &nome) { return TextoDoFilho(inf, nome); };
    const auto inteiro = [inf](const QString &nome) { return InteiroDoFilho(inf, nome); };
    item.Id = ConteudoAtributo(inf->Attributes().Items(u"Id"_s));
    item.tpAmb = AmbienteDoTexto(texto(u"tpAmb"_s));
    item.verAplic = texto(u"verAplic"_s);
    item.chDFe = texto(u"chNFe"_s);
    item.dhRecbto = DataHoraDoFilho(inf, u"dhRecbto"_s);
    item.nProt = texto(u"nProt"_s);
    item.digVal = texto(u"digVal"_s);
    item.cStat = inteiro(u"cStat"_s);
    item.xMotivo = texto(u"xMotivo"_s);
    item.cMsg = inteiro(u"cMsg"_s);
    item.xMsg = texto(u"xMsg"_s);
    return item;
}

}  // namespace kivo
