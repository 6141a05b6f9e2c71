/*
 * Reads the answer of a registry query from XmlRetorno, first the echoed query and its status,
 * then one record for each infCad element. The small helpers give document numbers their full
 * width and convert dates in the same way for both levels. True means the XML was read, not that
 * the query succeeded; that is told by cStat.
 */
#include "nfe/transmission/TRetConsCad.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/transmission/LeituraRetorno.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Restores leading zeros: "123" becomes eleven zeros followed by 123. An absent number stays
// empty, so it cannot be taken for a number made of zeros, and a longer value is not cut.
QString cnpj(const TNexoXmlNode *no)
{
    const QString valor = TextoDoFilho(no, u"CNPJ"_s);
    return valor.isEmpty() ? valor : valor.rightJustified(14, u'0');
}

// Works as cnpj does, with a width of 11.
QString cpf(const TNexoXmlNode *no)
{
    const QString valor = TextoDoFilho(no, u"CPF"_s);
    return valor.isEmpty() ? valor : valor.rightJustified(11, u'0');
}

// The value comes back as a variant; when it holds nothing that converts to a date, toDateTime
// gives an invalid QDateTime, to be tested with isValid.
QDateTime data(const TNexoXmlNode *no, const QString &nome)
{
    return ConteudoNoTipado(no->Childrens().FindAnyNs(nome), TTipoConteudoNo::tcDat).toDateTime();
}

}  // namespace

bool TRetConsCad::LerXML()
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
        // Cleared before infCons is looked for, so an answer without that element leaves no
        // records from an earlier read.
        InfCad.clear();
        const TNexoXmlNode *inf = raiz->Childrens().FindAnyNs(u"infCons"_s);
        // Still a readable answer, hence true. Only versao and the emptied list were set; the
        // other fields keep what they held.
        if (inf == nullptr)
            return true;
        CNPJ = cnpj(inf);
        CPF = cpf(inf);
        verAplic = TextoDoFilho(inf, u"verAplic"_s);
        cStat = InteiroDoFilho(inf, u"cStat"_s);
        xMotivo = TextoDoFilho(inf, u"xMotivo"_s);
        UF = TextoDoFilho(inf, u"UF"_s);
        IE = TextoDoFilho(inf, u"IE"_s);
        dhCons = DataHoraDoFilho(inf, u"dhCons"_s);
        cUF = InteiroDoFilho(inf, u"cUF"_s);
        for (const TNexoXmlNode *cad : inf->Childrens().FindAllAnyNs(u"infCad"_s)) {
            // The record is built in place in the list. The reference is used within this pass
            // only, as the next emplace_back may move the records.
            TInfCadCollectionItem &item = InfCad.emplace_back();
            item.CNPJ = cnpj(cad);
            item.CPF = cpf(cad);
            item.IE = TextoDoFilho(cad, u"IE"_s);
            item.UF = TextoDoFilho(cad, u"UF"_s);
            item.cSit = InteiroDoFilho(cad, u"cSit"_s);
            item.indCredNFe = InteiroDoFilho(cad, u"indCredNFe"_s);
            item.indCredCTe = InteiroDoFilho(cad, u"indCredCTe"_s);
            item.xNome = TextoDoFilho(cad, u"xNome"_s);
            item.xFant = TextoDoFilho(cad, u"xFant"_s);
            item.xRegApur = TextoDoFilho(cad, u"xRegApur"_s);
            item.CNAE = InteiroDoFilho(cad, u"CNAE"_s);
            item.dIniAtiv = data(cad, u"dIniAtiv"_s);
            item.dUltSit = data(cad, u"dUltSit"_s);
            item.dBaixa = data(cad, u"dBaixa"_s);
            item.IEUnica = TextoDoFilho(cad, u"IEUnica"_s);
            item.IEAtual = TextoDoFilho(cad, u"IEAtual"_s);
            // The address is a nested element; a record without it keeps the defaults of its
            // address fields.
            if (const TNexoXmlNode *ender = cad->Childrens().FindAnyNs(u"ender"_s)) {
                item.xLgr = TextoDoFilho(ender, u"xLgr"_s);
                item.nro = TextoDoFilho(ender, u"nro"_s);
                item.xCpl = TextoDoFilho(ender, u"xCpl"_s);
                item.xBairro = TextoDoFilho(ender, u"xBairro"_s);
                item.cMun = InteiroDoFilho(ender, u"cMun"_s);
                item.xMun = TextoDoFilho(ender, u"xMun"_s);
                item.CEP = InteiroDoFilho(ender, u"CEP"_s);
            }
        }
        return true;
    } catch (...) {
        // An error midway leaves the fields and records read up to then, so the content should not
        // be used after false.
        return false;
    }
}

}  // namespace kivo
