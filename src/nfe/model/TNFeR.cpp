/*
 * Fills a TNFe in place from the NF-e XML text held by Leitor. LerXml checks Id and versao, then
 * runs one step per part of the document; each step selects a group with Presente and reads its
 * elements through small typed helpers. Selecting a group changes what later field reads see, so a
 * group's own fields are read before its nested groups. Items are cut out of the text and read one
 * at a time, with Leitor.Arquivo holding just that item meanwhile. Failures surface as exceptions.
 */
#include "nfe/model/TNFeR.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/tabelas/CodigosTributarios.h"
#include "dfe/texto/ValorCampo.h"
#include "nfe/model/TNFe.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QRegularExpression>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// E is deduced from the converter passed in, so a call names just the table function and the text.
// Since ok is dropped, a caller cannot tell an unknown code from a valid one; where an empty text
// needs its own member, the caller tests for it first, as for CST and cRegTrib.
template <typename E>
E Codigo(E (*conversao)(bool &, const QString &), const QString &texto)
{
    bool ok = false;  // a code the table lacks gives what the conversion gives for it
    return conversao(ok, texto);
}

// Puts the reader's whole text back when an item ends, normally or by an exception.
class RestauraArquivo {
public:
    // Keeps a reference to the reader, so it must not outlive it. LerItens creates one object for
    // its whole loop over the items.
    RestauraArquivo(TLeitor &leitor) : m_leitor(leitor), m_arquivo(leitor.Arquivo) {}
    ~RestauraArquivo()
    {
        m_leitor.Arquivo = m_arquivo;
        m_leitor.Grupo = m_arquivo;
    }

private:
    TLeitor &m_leitor;
    QString m_arquivo;
};

// One table row: an XML tag and the Currency member it fills. The two are not checked against each
// other, so a row naming the wrong member still compiles.
template <typename G>
using CampoMoeda = std::pair<const char16_t *, Currency G::*>;

}  // namespace

// Keeps the address of the document, not a copy, so the document must outlive the reader.
TNFeR::TNFeR(TNFe &AOwner) : NFe(&AOwner) {}

QString TNFeR::Texto(const QString &tag)
{
    return Leitor.rCampo(TTipoCampo::tcStr, tag).toString();
}

QString TNFeR::Bruto(const QString &tag)
{
    return Leitor.rCampo(TTipoCampo::tcEsp, tag).toString();
}

// An absent element and a written 0 both come out as 0. LerIde relies on this for cNF, and codes
// passed on through QString::number become "0" when the element is missing.
int TNFeR::Inteiro(const QString &tag)
{
    return Leitor.rCampo(TTipoCampo::tcInt, tag).toInt();
}

Decimal TNFeR::Numero(const QString &tag)
{
    return Leitor.rCampo(TTipoCampo::tcDe10, tag).value<Decimal>();
}

// Narrows the number to Currency, which holds four decimals, so a value such as 1.23456 cannot
// keep all its digits. Unit prices, presumed credits and the sugar-cane totals call Numero
// directly for that reason.
Currency TNFeR::Moeda(const QString &tag)
{
    return Currency::fromDecimal(Numero(tag));
}

QDate TNFeR::Data(const QString &tag)
{
    return Leitor.rCampo(TTipoCampo::tcDat, tag).toDate();
}

QDateTime TNFeR::DataHora(const QString &tag)
{
    // The offset after the time fixes the instant: the value keeps it, so it is written back as read.
    const QDateTime valor = Leitor.rCampo(TTipoCampo::tcDatHor, tag).toDateTime();
    return ValorCampo::comOffsetDoTexto(valor, Texto(tag));
}

// Tells whether the group exists and, as a side effect, makes it the one that later field reads
// use. Adding a call between two reads therefore redirects the second. A group whose extraction
// comes back empty counts as absent. item counts from 1, and loops over repeated groups ask for 1,
// 2, 3 until nothing is found.
bool TNFeR::Presente(int nivel, const QString &tag, int item)
{
    return !Leitor.rExtrai(nivel, tag, QString(), item).isEmpty();
}

// Reads the text already loaded into Leitor.Arquivo. It returns true whenever it returns; failures
// leave by exception. Nothing is rolled back, so an error in a later step leaves the document
// partly filled.
bool TNFeR::LerXml()
{
    TNFe &nfe = *NFe;
    Leitor.Grupo = Leitor.Arquivo;
    // LerItem needs the quote character to delimit nItem. It is decided once from versao, where a
    // double quote gives the double and anything else the single one, so both attributes must use
    // the same style.
    m_aspas = Leitor.Arquivo.contains(u"versao=\""_s) ? u'"' : u'\'';

    const QString id = Leitor.rAtributo(u"Id"_s, u"infNFe"_s).toString();
    bool temDigito = false;
    for (const QChar c : id)
        temDigito = temDigito || c.isDigit();
    // Refuses an Id without any digit, which covers an empty one as well as the bare prefix NFe.
    if (!temDigito)
        throw ENexoDFeException(u"Não encontrei o atributo: Id"_s);
    nfe.infNFe.ID = id;
    bool ok = false;
    // A decimal comma is accepted, so "4,00" becomes 4.00. Empty or non-numeric text leaves ok
    // false and is refused below.
    const double versao =
        Leitor.rAtributo(u"versao"_s, u"infNFe"_s).toString().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || versao == -1)
        throw ENexoDFeException(u"Não encontrei o atributo: versao"_s);
    nfe.infNFe.Versao = versao;
    m_versao = versao;

    // The order matters in two places: LerImposto picks a default IPI CST from Ide.tpNF, so Ide
    // comes before the items, and LerItens puts the whole text back before the totals are looked
    // up in it.
    LerIde();
    LerEmitDest();
    LerItens();
    LerTotalTransp();
    LerPagamentos();
    LerFechamento();
    LerProtocolo();
    return true;
}

// Without an ide group nothing in Ide changes, the list of references included. With one, the
// fields read for the layout are overwritten even when their element is missing.
void TNFeR::LerIde()
{
    TIde &ide = NFe->Ide;
    if (!Presente(1, u"ide"_s))
        return;
    ide.cUF = Inteiro(u"cUF"_s);
    ide.cNF = Inteiro(u"cNF"_s);
    // In the model 0 asks the writer to draw a code, so a document that was read must not keep it.
    // An absent cNF also reads as 0 and gets the same marker.
    if (ide.cNF == 0)
        ide.cNF = -2;  // keeps the code 0 when the document is written again
    ide.natOp = Texto(u"natOp"_s);
    ide.indPag = Codigo(TextoParaIndicadorPagamento, Texto(u"indPag"_s));
    ide.modelo = Inteiro(u"mod"_s);
    ide.serie = Inteiro(u"serie"_s);
    ide.nNF = Inteiro(u"nNF"_s);
    // From layout 3.00 on, date, time and offset come in one element. Earlier layouts give bare
    // dates, with the exit time apart in hSaiEnt.
    if (m_versao >= 3.00) {
        ide.dEmi = DataHora(u"dhEmi"_s);
        ide.dSaiEnt = DataHora(u"dhSaiEnt"_s);
    } else {
        const QDate emissao = Data(u"dEmi"_s);
        // A bare date becomes midnight of that day, and an invalid one a null QDateTime, the
        // model's mark for not informed. The exit date follows the same rule and is not merged
        // with hSaiEnt.
        ide.dEmi = emissao.isValid() ? QDateTime(emissao, QTime(0, 0)) : QDateTime();
        const QDate saida = Data(u"dSaiEnt"_s);
        ide.dSaiEnt = saida.isValid() ? QDateTime(saida, QTime(0, 0)) : QDateTime();
        ide.hSaiEnt = Leitor.rCampo(TTipoCampo::tcHor, u"hSaiEnt"_s).toTime();
    }
    ide.tpNF = Codigo(TextoParaTipoNFe, Texto(u"tpNF"_s));
    // Under an older layout the member keeps the value it had, doInterna in a fresh TIde. The
    // version gates further down work the same way.
    if (m_versao >= 3.00)
        ide.idDest = Codigo(TextoParaDestinoOperacao, Texto(u"idDest"_s));
    ide.cMunFG = Inteiro(u"cMunFG"_s);
    ide.tpImp = Codigo(TextoParaTipoImpressao, Texto(u"tpImp"_s));
    ide.tpEmis = Codigo(TextoParaTipoEmissao, Texto(u"tpEmis"_s));
    ide.cDV = Inteiro(u"cDV"_s);
    ide.tpAmb = Codigo(TextoParaTipoAmbiente, Texto(u"tpAmb"_s));
    ide.finNFe = Codigo(TextoParaFinalidadeNFe, Texto(u"finNFe"_s));
    if (m_versao >= 3.00) {
        ide.indFinal = Codigo(TextoParaConsumidorFinal, Texto(u"indFinal"_s));
        ide.indPres = Codigo(TextoParaPresencaComprador, Texto(u"indPres"_s));
    }
    if (m_versao >= 4.00)
        ide.indIntermed = Codigo(TextoParaIndIntermed, Texto(u"indIntermed"_s));
    ide.procEmi = Codigo(TextoParaProcessoEmissao, Texto(u"procEmi"_s));
    ide.verProc = Texto(u"verProc"_s);
    ide.dhCont = DataHora(u"dhCont"_s);
    ide.xJust = Texto(u"xJust"_s);

    ide.NFref.Clear();
    for (int n = 1; Presente(2, u"NFref"_s, n); ++n) {
        TNFrefCollectionItem &ref = ide.NFref.New();
        ref.refNFe = Bruto(u"refNFe"_s);
        ref.refNFeSig = Bruto(u"refNFeSig"_s);
        // The element's content decides the kind of reference. The group is not narrowed to refNF,
        // so the fields below are read from the surrounding NFref.
        if (!Bruto(u"refNF"_s).trimmed().isEmpty()) {
            ref.RefNF.cUF = Inteiro(u"cUF"_s);
            ref.RefNF.AAMM = Bruto(u"AAMM"_s);
            ref.RefNF.CNPJ = Bruto(u"CNPJ"_s);
            ref.RefNF.modelo = Inteiro(u"mod"_s);
            ref.RefNF.serie = Inteiro(u"serie"_s);
            ref.RefNF.nNF = Inteiro(u"nNF"_s);
        }
        if (!Bruto(u"refNFP"_s).trimmed().isEmpty()) {
            ref.RefNFP.cUF = Inteiro(u"cUF"_s);
            ref.RefNFP.AAMM = Bruto(u"AAMM"_s);
            ref.RefNFP.CNPJCPF = Leitor.rCampoCNPJCPF();
            ref.RefNFP.IE = Bruto(u"IE"_s);
            // Passing through an integer drops leading zeros, so "04" is stored as "4"; a missing
            // mod is stored as "0".
            ref.RefNFP.modelo = QString::number(Inteiro(u"mod"_s));
            ref.RefNFP.serie = Inteiro(u"serie"_s);
            ref.RefNFP.nNF = Inteiro(u"nNF"_s);
        }
        ref.refCTe = Bruto(u"refCTe"_s);
        ref.RefECF.modelo = Codigo(TextoParaECFModRef, Texto(u"mod"_s));
        ref.RefECF.nECF = Texto(u"nECF"_s);
        ref.RefECF.nCOO = Texto(u"nCOO"_s);
    }
}

namespace {

// Reads an address from the group currently selected, so the caller must select it first. Every
// field of ender is replaced, even by an empty value; padraoBrasil then decides whether a missing
// country falls back to Brazil, as for emit and dest, or stays 0 and empty, as for the pick-up and
// delivery places.
void LerEndereco(TLeitor &leitor, TEnder &ender, bool padraoBrasil)
{
    auto texto = [&](const char16_t *tag) { return leitor.rCampo(TTipoCampo::tcStr, QString::fromUtf16(tag)).toString(); };
    auto inteiro = [&](const char16_t *tag) { return leitor.rCampo(TTipoCampo::tcInt, QString::fromUtf16(tag)).toInt(); };
    ender.xLgr = texto(u"xLgr");
    ender.nro = texto(u"nro");
    ender.xCpl = texto(u"xCpl");
    ender.xBairro = texto(u"xBairro");
    ender.cMun = inteiro(u"cMun");
    ender.xMun = texto(u"xMun");
    ender.UF = texto(u"UF");
    ender.CEP = inteiro(u"CEP");
    ender.cPais = inteiro(u"cPais");
    ender.xPais = texto(u"xPais");
    ender.fone = texto(u"fone");
    // When cPais is missing, the read above has already replaced the struct's default with 0, so
    // the default must be set again.
    if (padraoBrasil && ender.cPais == 0)
        ender.cPais = 1058;
    if (padraoBrasil && ender.xPais.isEmpty())
        ender.xPais = u"BRASIL"_s;
}

}  // namespace

// Reads the parties and places of the document. Apart from the recipient's IE indicator and the
// autXML list, a missing group leaves its part of the document as it was.
void TNFeR::LerEmitDest()
{
    TNFe &nfe = *NFe;
    if (Presente(1, u"emit"_s)) {
        nfe.Emit.CNPJCPF = Leitor.rCampoCNPJCPF();
        nfe.Emit.xNome = Texto(u"xNome"_s);
        nfe.Emit.xFant = Texto(u"xFant"_s);
        nfe.Emit.IE = Texto(u"IE"_s);
        nfe.Emit.IEST = Texto(u"IEST"_s);
        nfe.Emit.IM = Texto(u"IM"_s);
        nfe.Emit.CNAE = Texto(u"CNAE"_s);
        nfe.Emit.CRT = Codigo(TextoParaCRT, Texto(u"CRT"_s));
        // The address comes last because selecting it replaces emit as the current group, and the
        // fields above would then be searched in the wrong place.
        if (Presente(2, u"enderEmit"_s))
            LerEndereco(Leitor, nfe.Emit.EnderEmit, true);
    }

    if (Presente(1, u"avulsa"_s)) {
        TAvulsa &a = nfe.Avulsa;
        a.CNPJ = Texto(u"CNPJ"_s);
        a.xOrgao = Texto(u"xOrgao"_s);
        a.matr = Texto(u"matr"_s);
        a.xAgente = Texto(u"xAgente"_s);
        a.fone = Texto(u"fone"_s);
        a.UF = Texto(u"UF"_s);
        a.nDAR = Texto(u"nDAR"_s);
        a.dEmi = Data(u"dEmi"_s);
        a.vDAR = Moeda(u"vDAR"_s);
        a.repEmi = Texto(u"repEmi"_s);
        a.dPag = Data(u"dPag"_s);
    }

    if (Presente(1, u"dest"_s)) {
        TDest &d = nfe.Dest;
        d.CNPJCPF = Leitor.rCampoCNPJCPF();
        if (m_versao >= 3.00)
            d.idEstrangeiro = Texto(u"idEstrangeiro"_s);
        d.xNome = Texto(u"xNome"_s);
        if (m_versao >= 3.00)
            d.indIEDest = Codigo(TextoParaIndIEDest, Texto(u"indIEDest"_s));
        d.IE = Texto(u"IE"_s);
        d.ISUF = Texto(u"ISUF"_s);
        if (m_versao >= 3.00)
            d.IM = Texto(u"IM"_s);
        d.Email = Texto(u"email"_s);
        if (Presente(2, u"enderDest"_s))
            LerEndereco(Leitor, d.EnderDest, true);
    } else {
        // The struct's default is inContribuinte, so a document with no recipient must be set
        // explicitly. The other fields of Dest are left alone.
        nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    }

    // TRetirada and TEntrega are the same type, TLocal, which lets one loop serve both. The pairs
    // hold pointers into the document, so the assignments write straight to it.
    for (const auto &[tag, local] : {std::pair{u"retirada"_s, &nfe.Retirada}, std::pair{u"entrega"_s, &nfe.Entrega}}) {
        if (!Presente(1, tag))
            continue;
        local->CNPJCPF = Leitor.rCampoCNPJCPF();
        local->xNome = Texto(u"xNome"_s);
        TEnder ender;
        // TLocal is no TEnder, so the address goes through a temporary. Its Brazilian defaults do
        // not leak into the place: LerEndereco overwrites them, and with false a missing country
        // ends as 0 with an empty name.
        LerEndereco(Leitor, ender, false);
        local->xLgr = ender.xLgr;
        local->nro = ender.nro;
        local->xCpl = ender.xCpl;
        local->xBairro = ender.xBairro;
        local->cMun = ender.cMun;
        local->xMun = ender.xMun;
        local->UF = ender.UF;
        local->CEP = ender.CEP;
        local->cPais = ender.cPais;
        local->xPais = ender.xPais;
        local->fone = ender.fone;
        local->Email = Texto(u"email"_s);
        local->IE = Texto(u"IE"_s);
    }

    nfe.autXML.Clear();
    for (int n = 1; Presente(1, u"autXML"_s, n); ++n)
        nfe.autXML.New().CNPJCPF = Leitor.rCampoCNPJCPF();
}

// Splits the item area by plain text search and gives LerItem one piece per item. With no item, no
// total, or a total standing before the first item, the list ends up empty and no exception is
// raised.
void TNFeR::LerItens()
{
    TNFe &nfe = *NFe;
    nfe.Det.Clear();
    // The attribute name is part of the search text, so other tags starting with det, such as
    // detPag or detExport, do not match.
    const QString inicioItem = u"<det nItem="_s;
    // A reference, not a copy: once LerItem replaces Leitor.Arquivo, it shows the item's text. The
    // positions and trecho are therefore taken before the loop.
    const QString &arquivo = Leitor.Arquivo;
    const qsizetype inicio = arquivo.indexOf(inicioItem);
    const qsizetype total = arquivo.indexOf(u"<total"_s);
    if (inicio < 0 || total < 0 || total < inicio)
        return;
    QString trecho = arquivo.mid(inicio, total - inicio);
    trecho.remove(u"\r\n"_s);

    // Must exist before the first LerItem call, which overwrites Leitor.Arquivo; the steps after
    // the items depend on the text it puts back.
    RestauraArquivo restaura(Leitor);
    qsizetype de = 0;
    for (;;) {
        const qsizetype abre = trecho.indexOf(inicioItem, de);
        if (abre < 0)
            break;
        const qsizetype fecha = trecho.indexOf(u"</det>"_s, abre);
        // Items completed before the open one stay in Det when this throws.
        if (fecha < 0)
            throw ENexoDFeException(u"Item sem o fechamento </det>: o documento está incompleto"_s);
        // 6 is the length of the closing det tag, so the piece includes it and the next search
        // starts just behind it.
        const qsizetype fim = fecha + 6;
        LerItem(trecho.mid(abre, fim - abre));
        de = fim;  // each pass moves forward, so a malformed stretch cannot hold the loop
    }
}

// Reads one complete det element by making it the reader's whole text, so group searches cannot
// reach a neighbouring item. Nesting levels count from det as 1, with prod, imposto, impostoDevol
// and obsItem at 2.
void TNFeR::LerItem(const QString &itemTexto)
{
    // 7 skips the six characters of nItem= and the opening quote. With nItem= at position 5 and
    // item number 12, p is 12, q is 14 and the text taken is "12".
    const qsizetype p = itemTexto.indexOf(u"nItem="_s) + 7;
    const qsizetype q = itemTexto.indexOf(m_aspas, p);
    const QString nItemTexto = q < 0 ? QString() : itemTexto.mid(p, q - p);
    bool ok = false;
    const int nItem = nItemTexto.toInt(&ok);
    if (!ok)
        throw ENexoDFeException(u"'"_s + nItemTexto + u"' não é um número de item válido"_s);

    Leitor.Arquivo = itemTexto;
    // Called for the selection it makes, so the result is dropped. The opening name includes the
    // attribute exactly as written, quotes included, while the closing name is det alone.
    Leitor.rExtrai(1, u"det nItem="_s + m_aspas + nItemTexto + m_aspas, u"det"_s);
    // Added after the number has been accepted, so a bad nItem leaves no empty item behind.
    TDetCollectionItem &det = NFe->Det.New();
    det.Prod.nItem = nItem;
    // Read while the whole item is still the current group; LerProd and LerImposto narrow it.
    det.infAdProd = Texto(u"infAdProd"_s);
    const int indice = int(NFe->Det.Count() - 1);
    LerProd(indice);
    LerImposto(indice);

    if (Presente(2, u"impostoDevol"_s)) {
        det.pDevol = Moeda(u"pDevol"_s);
        if (Presente(3, u"IPI"_s))
            det.vIPIDevol = Moeda(u"vIPIDevol"_s);
    }
    if (Presente(2, u"obsItem"_s)) {
        for (const auto &[tag, obs] : {std::pair{u"obsCont"_s, &det.obsCont}, std::pair{u"obsFisco"_s, &det.obsFisco}}) {
            if (!Presente(3, tag))
                continue;
            obs->xCampo = Leitor.rAtributo(u"xCampo"_s).toString();
            obs->xTexto = Texto(u"xTexto"_s);
        }
    }
}

// Fills the product part of one item. The simple fields come first, while prod is the current
// group; the nested groups follow, each selection moving the reader away from prod. Without a prod
// group the item keeps its defaults.
void TNFeR::LerProd(int indice)
{
    TProd &prod = NFe->Det[indice].Prod;
    if (!Presente(2, u"prod"_s))
        return;
    prod.cProd = Texto(u"cProd"_s);
    prod.cEAN = Texto(u"cEAN"_s);
    prod.cBarra = Texto(u"cBarra"_s);
    prod.xProd = Texto(u"xProd"_s);
    prod.NCM = Texto(u"NCM"_s);
    prod.CEST = Texto(u"CEST"_s);
    prod.CredPresumido.Clear();
    if (m_versao >= 4.00) {
        prod.indEscala = Codigo(TextoParaIndEscala, Texto(u"indEscala"_s));
        prod.CNPJFab = Texto(u"CNPJFab"_s);
        prod.cBenef = Texto(u"cBenef"_s);
        for (int n = 1; Presente(2, u"gCred"_s, n); ++n) {
            TCredPresumidoCollectionItem &cred = prod.CredPresumido.New();
            cred.cCredPresumido = Texto(u"cCredPresumido"_s);
            if (Presente(2, u"pCredPresumido"_s, n))
                cred.pCredPresumido = Numero(u"pCredPresumido"_s);
            if (Presente(2, u"vCredPresumido"_s, n))
                cred.vCredPresumido = Numero(u"vCredPresumido"_s);
        }
        // The gCred search has moved the current group, so prod must be selected again; without
        // this, EXTIPI and the fields after it would be looked up in the wrong place.
        Leitor.rExtrai(2, u"prod"_s);
    }
    prod.EXTIPI = Texto(u"EXTIPI"_s);
    prod.CFOP = Bruto(u"CFOP"_s);
    prod.uCom = Texto(u"uCom"_s);
    prod.qCom = Moeda(u"qCom"_s);
    // Unit prices are read with Numero, so decimals beyond the fourth are not cut; the quantity
    // above and the total below go through Currency.
    prod.vUnCom = Numero(u"vUnCom"_s);
    prod.vProd = Moeda(u"vProd"_s);
    prod.cEANTrib = Texto(u"cEANTrib"_s);
    prod.cBarraTrib = Texto(u"cBarraTrib"_s);
    prod.uTrib = Texto(u"uTrib"_s);
    prod.qTrib = Moeda(u"qTrib"_s);
    prod.vUnTrib = Numero(u"vUnTrib"_s);
    prod.vFrete = Moeda(u"vFrete"_s);
    prod.vSeg = Moeda(u"vSeg"_s);
    prod.vDesc = Moeda(u"vDesc"_s);
    prod.vOutro = Moeda(u"vOutro"_s);
    // Read as a number, so an absent element is "0".
    prod.IndTot = Codigo(TextoParaIndicadorTotal, QString::number(Inteiro(u"indTot"_s)));
    prod.xPed = Texto(u"xPed"_s);
    prod.nItemPed = Texto(u"nItemPed"_s);
    prod.nRECOPI = Texto(u"nRECOPI"_s);
    prod.nFCI = Texto(u"nFCI"_s);

    // From here on the reads leave prod for its nested groups, so a new simple field of prod
    // belongs above this line.
    prod.NVE.Clear();
    for (int n = 1; Presente(3, u"NVE"_s, n); ++n)
        prod.NVE.New().NVE = Texto(u"NVE"_s);

    prod.DI.Clear();
    for (int n = 1; Presente(3, u"DI"_s, n); ++n) {
        TDICollectionItem &di = prod.DI.New();
        di.nDi = Texto(u"nDI"_s);
        di.dDi = Data(u"dDI"_s);
        di.xLocDesemb = Texto(u"xLocDesemb"_s);
        di.UFDesemb = Texto(u"UFDesemb"_s);
        di.dDesemb = Data(u"dDesemb"_s);
        // The detour through an integer makes "01" reach the table as "1" and a missing element as
        // "0". tpIntermedio below is treated alike.
        di.tpViaTransp = Codigo(TextoParaTipoViaTransp, QString::number(Inteiro(u"tpViaTransp"_s)));
        di.vAFRMM = Moeda(u"vAFRMM"_s);
        di.tpIntermedio = Codigo(TextoParaTipoIntermedio, QString::number(Inteiro(u"tpIntermedio"_s)));
        di.CNPJ = Leitor.rCampoCNPJCPF();
        di.UFTerceiro = Texto(u"UFTerceiro"_s);
        di.cExportador = Texto(u"cExportador"_s);
        // The adi groups sit one level deeper, so the fields of DI are all read before this loop
        // moves the group.
        for (int a = 1; Presente(4, u"adi"_s, a); ++a) {
            TAdiCollectionItem &adi = di.adi.New();
            adi.nAdicao = Inteiro(u"nAdicao"_s);
            adi.nSeqAdi = Inteiro(u"nSeqAdic"_s);
            adi.cFabricante = Texto(u"cFabricante"_s);
            adi.vDescDI = Moeda(u"vDescDI"_s);
            adi.nDraw = Texto(u"nDraw"_s);
        }
    }

    prod.detExport.Clear();
    for (int n = 1; Presente(3, u"detExport"_s, n); ++n) {
        TdetExportCollectionItem &exp = prod.detExport.New();
        exp.nDraw = Texto(u"nDraw"_s);
        if (Presente(4, u"exportInd"_s)) {
            exp.nRE = Texto(u"nRE"_s);
            exp.chNFe = Texto(u"chNFe"_s);
            exp.qExport = Moeda(u"qExport"_s);
        }
    }

    prod.rastro.Clear();
    for (int n = 1; Presente(3, u"rastro"_s, n); ++n) {
        TRastroCollectionItem &r = prod.rastro.New();
        r.nLote = Texto(u"nLote"_s);
        r.qLote = Moeda(u"qLote"_s);
        r.dFab = Data(u"dFab"_s);
        r.dVal = Data(u"dVal"_s);
        r.cAgreg = Texto(u"cAgreg"_s);
    }

    // A single group, not a list, so there is nothing to clear: the item has just been created,
    // and a missing group leaves its defaults. pot, cilin and the weights stay text, while tpVeic
    // and espVeic become integers and lose any leading zeros.
    if (Presente(3, u"veicProd"_s)) {
        TveicProd &v = prod.veicProd;
        v.tpOP = Codigo(TextoParaTipoOperacao, Texto(u"tpOp"_s));
        v.chassi = Texto(u"chassi"_s);
        v.cCor = Texto(u"cCor"_s);
        v.xCor = Texto(u"xCor"_s);
        v.pot = Texto(u"pot"_s);
        v.Cilin = Texto(u"cilin"_s);
        v.pesoL = Texto(u"pesoL"_s);
        v.pesoB = Texto(u"pesoB"_s);
        v.nSerie = Texto(u"nSerie"_s);
        v.tpComb = Texto(u"tpComb"_s);
        v.nMotor = Texto(u"nMotor"_s);
        v.CMT = Texto(u"CMT"_s);
        v.dist = Texto(u"dist"_s);
        v.anoMod = Inteiro(u"anoMod"_s);
        v.anoFab = Inteiro(u"anoFab"_s);
        v.tpPint = Texto(u"tpPint"_s);
        v.tpVeic = Inteiro(u"tpVeic"_s);
        v.espVeic = Inteiro(u"espVeic"_s);
        v.VIN = Texto(u"VIN"_s);
        v.condVeic = Codigo(TextoParaCondicaoVeiculo, Texto(u"condVeic"_s));
        v.cMod = Texto(u"cMod"_s);
        v.cCorDENATRAN = Texto(u"cCorDENATRAN"_s);
        v.lota = Inteiro(u"lota"_s);
        v.tpRest = Inteiro(u"tpRest"_s);
    }

    prod.med.Clear();
    for (int n = 1; Presente(3, u"med"_s, n); ++n) {
        TmedCollectionItem &m = prod.med.New();
        m.cProdANVISA = Texto(u"cProdANVISA"_s);
        m.xMotivoIsencao = Texto(u"xMotivoIsencao"_s);
        m.nLote = Texto(u"nLote"_s);
        m.qLote = Moeda(u"qLote"_s);
        m.dFab = Data(u"dFab"_s);
        m.dVal = Data(u"dVal"_s);
        m.vPMC = Moeda(u"vPMC"_s);
    }

    prod.arma.Clear();
    for (int n = 1; Presente(3, u"arma"_s, n); ++n) {
        TarmaCollectionItem &a = prod.arma.New();
        a.tpArma = Codigo(TextoParaTipoArma, Texto(u"tpArma"_s));
        a.nSerie = Texto(u"nSerie"_s);
        a.nCano = Texto(u"nCano"_s);
        a.descr = Texto(u"descr"_s);
    }

    // The plain fields are read while comb is the current group. origComb, CIDE, encerrante and
    // the three ICMS groups sit at level 4, each tested on its own, so any mix of them may be
    // present.
    if (Presente(3, u"comb"_s)) {
        TComb &c = prod.comb;
        c.cProdANP = Inteiro(u"cProdANP"_s);
        c.pMixGN = Moeda(u"pMixGN"_s);
        c.descANP = Texto(u"descANP"_s);
        c.pGLP = Moeda(u"pGLP"_s);
        c.pGNn = Moeda(u"pGNn"_s);
        c.pGNi = Moeda(u"pGNi"_s);
        c.vPart = Moeda(u"vPart"_s);
        c.CODIF = Bruto(u"CODIF"_s);
        c.qTemp = Moeda(u"qTemp"_s);
        c.UFcons = Texto(u"UFCons"_s);
        // Gives ICMSCons the UF of the fuel group as its starting value. When an ICMSCons group
        // exists, the UFCons read after selecting it replaces this one.
        c.ICMSCons.UFcons = c.UFcons;
        c.pBio = Moeda(u"pBio"_s);
        c.origComb.Clear();
        for (int n = 1; Presente(4, u"origComb"_s, n); ++n) {
            TorigCombCollectionItem &o = c.origComb.New();
            o.indImport = Codigo(TextoParaIndImport, Texto(u"indImport"_s));
            o.cUFOrig = Inteiro(u"cUFOrig"_s);
            o.pOrig = Moeda(u"pOrig"_s);
        }
        if (Presente(4, u"CIDE"_s)) {
            c.CIDE.qBCProd = Moeda(u"qBCProd"_s);
            c.CIDE.vAliqProd = Moeda(u"vAliqProd"_s);
            c.CIDE.vCIDE = Moeda(u"vCIDE"_s);
        }
        if (Presente(4, u"encerrante"_s)) {
            c.encerrante.nBico = Inteiro(u"nBico"_s);
            c.encerrante.nBomba = Inteiro(u"nBomba"_s);
            c.encerrante.nTanque = Inteiro(u"nTanque"_s);
            c.encerrante.vEncIni = Moeda(u"vEncIni"_s);
            c.encerrante.vEncFin = Moeda(u"vEncFin"_s);
        }
        if (Presente(4, u"ICMSComb"_s)) {
            c.ICMS.vBCICMS = Moeda(u"vBCICMS"_s);
            c.ICMS.vICMS = Moeda(u"vICMS"_s);
            c.ICMS.vBCICMSST = Moeda(u"vBCICMSST"_s);
            c.ICMS.vICMSST = Moeda(u"vICMSST"_s);
        }
        if (Presente(4, u"ICMSInter"_s)) {
            c.ICMSInter.vBCICMSSTDest = Moeda(u"vBCICMSSTDest"_s);
            c.ICMSInter.vICMSSTDest = Moeda(u"vICMSSTDest"_s);
        }
        if (Presente(4, u"ICMSCons"_s)) {
            c.ICMSCons.vBCICMSSTCons = Moeda(u"vBCICMSSTCons"_s);
            c.ICMSCons.vICMSSTCons = Moeda(u"vICMSSTCons"_s);
            c.ICMSCons.UFcons = Texto(u"UFCons"_s);
        }
    }
}

// Fills the taxes of one item, each from its own group under imposto. A tax whose group is missing
// keeps the defaults of the new item.
void TNFeR::LerImposto(int indice)
{
    TDetCollectionItem &det = NFe->Det[indice];
    TImposto &imp = det.Imposto;
    if (!Presente(2, u"imposto"_s))
        return;
    imp.vTotTrib = Moeda(u"vTotTrib"_s);

    // The fields are read from the outer ICMS group and not from the child that names the tax
    // situation, so one list of tags serves every situation.
    if (Presente(3, u"ICMS"_s)) {
        TICMS &icms = imp.ICMS;
        icms.orig = Codigo(TextoParaOrigemMercadoria, Texto(u"orig"_s));
        const QString cst = Texto(u"CST"_s);
        // A note that uses CSOSN has no CST. The explicit test then gives cstVazio, instead of
        // whatever the conversion makes of an empty text; the struct's default, cst00, would be a
        // real situation.
        icms.CST = cst.isEmpty() ? TCSTIcms::cstVazio : Codigo(TextoParaCSTIcms, cst);
        icms.CSOSN = Codigo(TextoParaCSOSNIcms, QString::number(Inteiro(u"CSOSN"_s)));
        icms.modBC = Codigo(TextoParaDeterminacaoBaseIcms, Texto(u"modBC"_s));
        icms.modBCST = Codigo(TextoParaDeterminacaoBaseIcmsST, Texto(u"modBCST"_s));
        icms.motDesICMS = Codigo(TextoParaMotivoDesoneracaoICMS, Texto(u"motDesICMS"_s));
        icms.motDesICMSST = Codigo(TextoParaMotivoDesoneracaoICMS, Texto(u"motDesICMSST"_s));
        icms.UFST = Texto(u"UFST"_s);
        icms.cBenefRBC = Texto(u"cBenefRBC"_s);
        static const CampoMoeda<TICMS> valores[] = {
            {u"pRedBC", &TICMS::pRedBC}, {u"vBC", &TICMS::vBC}, {u"pICMS", &TICMS::pICMS},
            {u"vICMS", &TICMS::vICMS}, {u"pMVAST", &TICMS::pMVAST}, {u"pRedBCST", &TICMS::pRedBCST},
            {u"vBCST", &TICMS::vBCST}, {u"pICMSST", &TICMS::pICMSST}, {u"vICMSST", &TICMS::vICMSST},
            {u"pBCOp", &TICMS::pBCOp}, {u"vBCSTRet", &TICMS::vBCSTRet}, {u"vICMSSTRet", &TICMS::vICMSSTRet},
            {u"pCredSN", &TICMS::pCredSN}, {u"vCredICMSSN", &TICMS::vCredICMSSN},
            {u"vBCSTDest", &TICMS::vBCSTDest}, {u"vICMSSTDest", &TICMS::vICMSSTDest},
            {u"vICMSDeson", &TICMS::vICMSDeson}, {u"vICMSOp", &TICMS::vICMSOp}, {u"pDif", &TICMS::pDif},
            {u"vICMSDif", &TICMS::vICMSDif}, {u"vBCFCP", &TICMS::vBCFCP}, {u"pFCP", &TICMS::pFCP},
            {u"vFCP", &TICMS::vFCP}, {u"vBCFCPST", &TICMS::vBCFCPST}, {u"pFCPST", &TICMS::pFCPST},
            {u"vFCPST", &TICMS::vFCPST}, {u"vBCFCPSTRet", &TICMS::vBCFCPSTRet},
            {u"pFCPSTRet", &TICMS::pFCPSTRet}, {u"vFCPSTRet", &TICMS::vFCPSTRet}, {u"pST", &TICMS::pST},
            {u"pRedBCEfet", &TICMS::pRedBCEfet}, {u"vBCEfet", &TICMS::vBCEfet},
            {u"pICMSEfet", &TICMS::pICMSEfet}, {u"vICMSEfet", &TICMS::vICMSEfet},
            {u"vICMSSubstituto", &TICMS::vICMSSubstituto}, {u"vICMSSTDeson", &TICMS::vICMSSTDeson},
            {u"pFCPDif", &TICMS::pFCPDif}, {u"vFCPDif", &TICMS::vFCPDif}, {u"vFCPEfet", &TICMS::vFCPEfet},
            {u"adRemICMS", &TICMS::adRemICMS}, {u"vICMSMono", &TICMS::vICMSMono},
            {u"qBCMono", &TICMS::qBCMono}, {u"adRemICMSReten", &TICMS::adRemICMSReten},
            {u"vICMSMonoReten", &TICMS::vICMSMonoReten}, {u"qBCMonoReten", &TICMS::qBCMonoReten},
            {u"pRedAdRem", &TICMS::pRedAdRem}, {u"vICMSMonoOp", &TICMS::vICMSMonoOp},
            {u"vICMSMonoDif", &TICMS::vICMSMonoDif}, {u"adRemICMSRet", &TICMS::adRemICMSRet},
            {u"vICMSMonoRet", &TICMS::vICMSMonoRet}, {u"qBCMonoRet", &TICMS::qBCMonoRet},
        };
        // Every tag of the table is tried whatever the situation, so an amount the group lacks is
        // assigned as well and does not keep an earlier value.
        for (const auto &[tag, campo] : valores)
            icms.*campo = Moeda(QString::fromUtf16(tag));
        // Without a reduction the member keeps its default rather than receiving the conversion of
        // an empty text.
        if (icms.pRedAdRem != Currency())
            icms.motRedAdRem = Codigo(TextoParaMotRedAdRem, Texto(u"motRedAdRem"_s));
        const QString deduz = Texto(u"indDeduzDeson"_s);
        // Three states are kept apart: "1" is yes, "0" is an explicit no, and a missing or other
        // text is tieNenhum. Folding the last two would lose whether the file had the element.
        icms.indDeduzDeson = deduz == u"1" ? TIndicadorEx::tieSim
                             : deduz == u"0" ? TIndicadorEx::tieNao
                                             : TIndicadorEx::tieNenhum;
        // These groups reuse the ordinary codes, so the name of the group has to decide: CST 10
        // inside ICMSPart becomes cstPart10, and 41 inside ICMSST becomes cstRep41, while in an
        // ordinary group they stay cst10 and cst41. This runs after the reads above because the
        // test moves the current group.
        if (Presente(4, u"ICMSPart"_s)) {
            if (icms.CST == TCSTIcms::cst10)
                icms.CST = TCSTIcms::cstPart10;
            else if (icms.CST == TCSTIcms::cst90)
                icms.CST = TCSTIcms::cstPart90;
        } else if (Presente(4, u"ICMSST"_s)) {
            if (icms.CST == TCSTIcms::cst41)
                icms.CST = TCSTIcms::cstRep41;
            else if (icms.CST == TCSTIcms::cst60)
                icms.CST = TCSTIcms::cstRep60;
        }
    }

    if (Presente(3, u"ICMSUFDest"_s)) {
        static const CampoMoeda<TICMSUFDest> valores[] = {
            {u"vBCUFDest", &TICMSUFDest::vBCUFDest}, {u"vBCFCPUFDest", &TICMSUFDest::vBCFCPUFDest},
            {u"pFCPUFDest", &TICMSUFDest::pFCPUFDest}, {u"pICMSUFDest", &TICMSUFDest::pICMSUFDest},
            {u"pICMSInter", &TICMSUFDest::pICMSInter}, {u"pICMSInterPart", &TICMSUFDest::pICMSInterPart},
            {u"vFCPUFDest", &TICMSUFDest::vFCPUFDest}, {u"vICMSUFDest", &TICMSUFDest::vICMSUFDest},
            {u"vICMSUFRemet", &TICMSUFDest::vICMSUFRemet},
        };
        for (const auto &[tag, campo] : valores)
            imp.ICMSUFDest.*campo = Moeda(QString::fromUtf16(tag));
    }

    if (Presente(3, u"IPI"_s)) {
        TIPI &ipi = imp.IPI;
        ipi.clEnq = Texto(u"clEnq"_s);
        ipi.CNPJProd = Texto(u"CNPJProd"_s);
        ipi.cSelo = Texto(u"cSelo"_s);
        ipi.qSelo = Inteiro(u"qSelo"_s);
        ipi.cEnq = Texto(u"cEnq"_s);
        // The value for an IPI group that holds neither IPITrib nor IPINT: ipi53 for an entry,
        // ipi03 otherwise. When either group exists, its own CST replaces this choice.
        ipi.CST = NFe->Ide.tpNF == TTipoNFe::tnEntrada ? TCstIpi::ipi53 : TCstIpi::ipi03;
        if (Presente(3, u"IPITrib"_s)) {
            ipi.CST = Codigo(TextoParaCstIpi, Texto(u"CST"_s));
            ipi.vBC = Moeda(u"vBC"_s);
            ipi.qUnid = Moeda(u"qUnid"_s);
            ipi.vUnid = Moeda(u"vUnid"_s);
            ipi.pIPI = Moeda(u"pIPI"_s);
            ipi.vIPI = Moeda(u"vIPI"_s);
        }
        if (Presente(3, u"IPINT"_s))
            ipi.CST = Codigo(TextoParaCstIpi, Texto(u"CST"_s));
    }

    if (Presente(3, u"II"_s)) {
        imp.II.vBc = Moeda(u"vBC"_s);
        imp.II.vDespAdu = Moeda(u"vDespAdu"_s);
        imp.II.vII = Moeda(u"vII"_s);
        imp.II.vIOF = Moeda(u"vIOF"_s);
    }
    // PIS and COFINS, and their ST groups, hold the same amounts under the tax's own rate and value tags.
    const auto lerContribuicao = [this](const QString &nome, Currency &vBC, Currency &aliquota, Currency &valor,
                                        Currency &qBCProd, Currency &vAliqProd) {
        vBC = Moeda(u"vBC"_s);
        // The tags are put together from a letter and the tax name: COFINS gives pCOFINS and
        // vCOFINS. The other three tags are the same for both taxes.
        aliquota = Moeda(u'p' + nome);
        valor = Moeda(u'v' + nome);
        qBCProd = Moeda(u"qBCProd"_s);
        vAliqProd = Moeda(u"vAliqProd"_s);
    };
    if (Presente(3, u"PIS"_s)) {
        TPIS &pis = imp.PIS;
        pis.CST = Codigo(TextoParaCstPis, Texto(u"CST"_s));
        // The five targets are all Currency references, so the compiler would not notice two
        // swapped arguments. The order is base, rate, value, quantity, rate per unit.
        lerContribuicao(u"PIS"_s, pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd);
    }
    if (Presente(3, u"PISST"_s)) {
        TPISST &st = imp.PISST;
        // Inside PISST the tags are still pPIS and vPIS, hence the plain name here. COFINSST does
        // the same with COFINS.
        lerContribuicao(u"PIS"_s, st.vBc, st.pPis, st.vPIS, st.qBCProd, st.vAliqProd);
        st.indSomaPISST = Codigo(TextoParaIndSomaPISST, Texto(u"indSomaPISST"_s));
    }
    if (Presente(3, u"COFINS"_s)) {
        TCOFINS &cofins = imp.COFINS;
        cofins.CST = Codigo(TextoParaCstCofins, Texto(u"CST"_s));
        lerContribuicao(u"COFINS"_s, cofins.vBC, cofins.pCOFINS, cofins.vCOFINS, cofins.qBCProd, cofins.vAliqProd);
    }
    if (Presente(3, u"COFINSST"_s)) {
        TCOFINSST &st = imp.COFINSST;
        lerContribuicao(u"COFINS"_s, st.vBC, st.pCOFINS, st.vCOFINS, st.qBCProd, st.vAliqProd);
        st.indSomaCOFINSST = Codigo(TextoParaIndSomaCOFINSST, Texto(u"indSomaCOFINSST"_s));
    }
    if (Presente(3, u"ISSQN"_s)) {
        TISSQN &iss = imp.ISSQN;
        iss.vBC = Moeda(u"vBC"_s);
        iss.vAliq = Moeda(u"vAliq"_s);
        iss.vISSQN = Moeda(u"vISSQN"_s);
        iss.cMunFG = Inteiro(u"cMunFG"_s);
        iss.cListServ = Texto(u"cListServ"_s);
        iss.cSitTrib = Codigo(TextoParaISSQNcSitTrib, Texto(u"cSitTrib"_s));
        iss.vDeducao = Moeda(u"vDeducao"_s);
        iss.vOutro = Moeda(u"vOutro"_s);
        iss.vDescIncond = Moeda(u"vDescIncond"_s);
        iss.vDescCond = Moeda(u"vDescCond"_s);
        iss.vISSRet = Moeda(u"vISSRet"_s);
        iss.indISS = Codigo(TextoParaIndISS, Texto(u"indISS"_s));
        iss.cServico = Texto(u"cServico"_s);
        iss.cMun = Inteiro(u"cMun"_s);
        iss.cPais = Inteiro(u"cPais"_s);
        iss.nProcesso = Texto(u"nProcesso"_s);
        iss.indIncentivo = Codigo(TextoParaIndIncentivo, Texto(u"indIncentivo"_s));
    }
}

// Reads totals, transport and billing from the whole document again. A missing part leaves its
// values alone, lists included, because each list is cleared inside the test for its group.
void TNFeR::LerTotalTransp()
{
    TNFe &nfe = *NFe;
    if (Presente(1, u"total"_s)) {
        if (Presente(2, u"ICMSTot"_s)) {
            static const CampoMoeda<TICMSTot> valores[] = {
                {u"vBC", &TICMSTot::vBC}, {u"vICMS", &TICMSTot::vICMS}, {u"vICMSDeson", &TICMSTot::vICMSDeson},
                {u"vFCPUFDest", &TICMSTot::vFCPUFDest}, {u"vICMSUFDest", &TICMSTot::vICMSUFDest},
                {u"vICMSUFRemet", &TICMSTot::vICMSUFRemet}, {u"vFCP", &TICMSTot::vFCP},
                {u"vBCST", &TICMSTot::vBCST}, {u"vST", &TICMSTot::vST}, {u"vFCPST", &TICMSTot::vFCPST},
                {u"vFCPSTRet", &TICMSTot::vFCPSTRet}, {u"vProd", &TICMSTot::vProd},
                {u"vFrete", &TICMSTot::vFrete}, {u"vSeg", &TICMSTot::vSeg}, {u"vDesc", &TICMSTot::vDesc},
                {u"vII", &TICMSTot::vII}, {u"vIPI", &TICMSTot::vIPI}, {u"vIPIDevol", &TICMSTot::vIPIDevol},
                {u"vPIS", &TICMSTot::vPIS}, {u"vCOFINS", &TICMSTot::vCOFINS}, {u"vOutro", &TICMSTot::vOutro},
                {u"vNF", &TICMSTot::vNF}, {u"vTotTrib", &TICMSTot::vTotTrib},
                {u"vICMSMono", &TICMSTot::vICMSMono}, {u"vICMSMonoReten", &TICMSTot::vICMSMonoReten},
                {u"vICMSMonoRet", &TICMSTot::vICMSMonoRet}, {u"qBCMono", &TICMSTot::qBCMono},
                {u"qBCMonoReten", &TICMSTot::qBCMonoReten}, {u"qBCMonoRet", &TICMSTot::qBCMonoRet},
            };
            // vBC, vPIS, vCOFINS and vOutro also occur in ISSQNtot, so this loop depends on
            // ICMSTot being the selected group.
            for (const auto &[tag, campo] : valores)
                nfe.Total.ICMSTot.*campo = Moeda(QString::fromUtf16(tag));
        }
        if (Presente(2, u"ISSQNtot"_s)) {
            TISSQNtot &iss = nfe.Total.ISSQNtot;
            iss.vServ = Moeda(u"vServ"_s);
            iss.vBC = Moeda(u"vBC"_s);
            iss.vISS = Moeda(u"vISS"_s);
            iss.vPIS = Moeda(u"vPIS"_s);
            iss.vCOFINS = Moeda(u"vCOFINS"_s);
            if (m_versao >= 3.00) {
                iss.dCompet = Data(u"dCompet"_s);
                iss.vDeducao = Moeda(u"vDeducao"_s);
                iss.vOutro = Moeda(u"vOutro"_s);
                iss.vDescIncond = Moeda(u"vDescIncond"_s);
                iss.vDescCond = Moeda(u"vDescCond"_s);
                iss.vISSRet = Moeda(u"vISSRet"_s);
                const QString regime = Texto(u"cRegTrib"_s);
                // An empty cRegTrib is mapped without asking the table, so a missing regime does
                // not depend on what the conversion gives for an empty text.
                iss.cRegTrib = regime.isEmpty() ? TRegTribISSQN::RTISSNenhum : Codigo(TextoParaRegTribISSQN, regime);
            }
        }
        if (Presente(2, u"retTrib"_s)) {
            static const CampoMoeda<TretTrib> valores[] = {
                {u"vRetPIS", &TretTrib::vRetPIS}, {u"vRetCOFINS", &TretTrib::vRetCOFINS},
                {u"vRetCSLL", &TretTrib::vRetCSLL}, {u"vBCIRRF", &TretTrib::vBCIRRF},
                {u"vIRRF", &TretTrib::vIRRF}, {u"vBCRetPrev", &TretTrib::vBCRetPrev},
                {u"vRetPrev", &TretTrib::vRetPrev},
            };
            for (const auto &[tag, campo] : valores)
                nfe.Total.retTrib.*campo = Moeda(QString::fromUtf16(tag));
        }
    }

    if (Presente(1, u"transp"_s)) {
        TTransp &t = nfe.Transp;
        t.modFrete = Codigo(TextoParaModalidadeFrete, Texto(u"modFrete"_s));
        t.vagao = Texto(u"vagao"_s);
        t.balsa = Texto(u"balsa"_s);
        if (Presente(2, u"transporta"_s)) {
            t.Transporta.CNPJCPF = Leitor.rCampoCNPJCPF();
            t.Transporta.xNome = Texto(u"xNome"_s);
            t.Transporta.IE = Texto(u"IE"_s);
            t.Transporta.xEnder = Texto(u"xEnder"_s);
            t.Transporta.xMun = Texto(u"xMun"_s);
            t.Transporta.UF = Texto(u"UF"_s);
        }
        if (Presente(2, u"retTransp"_s)) {
            t.retTransp.vServ = Moeda(u"vServ"_s);
            t.retTransp.vBCRet = Moeda(u"vBCRet"_s);
            t.retTransp.pICMSRet = Moeda(u"pICMSRet"_s);
            t.retTransp.vICMSRet = Moeda(u"vICMSRet"_s);
            t.retTransp.CFOP = Bruto(u"CFOP"_s);
            // Read as text and converted here so that a failure can be seen. A missing or
            // non-numeric cMunFG stops the whole reading, where Inteiro would have turned a
            // missing one into 0.
            const QString municipio = Texto(u"cMunFG"_s);
            bool ok = false;
            t.retTransp.cMunFG = municipio.toInt(&ok);
            if (!ok)
                throw ENexoDFeException(u"'"_s + municipio + u"' não é um número inteiro válido"_s);
        }
        if (Presente(2, u"veicTransp"_s)) {
            t.veicTransp.placa = Texto(u"placa"_s);
            t.veicTransp.UF = Texto(u"UF"_s);
            t.veicTransp.RNTC = Texto(u"RNTC"_s);
        }
        t.Reboque.Clear();
        for (int n = 1; Presente(2, u"reboque"_s, n); ++n) {
            TreboqueCollectionItem &r = t.Reboque.New();
            r.placa = Texto(u"placa"_s);
            r.UF = Texto(u"UF"_s);
            r.RNTC = Texto(u"RNTC"_s);
        }
        t.Vol.Clear();
        for (int n = 1; Presente(2, u"vol"_s, n); ++n) {
            TVolCollectionItem &v = t.Vol.New();
            v.qVol = Inteiro(u"qVol"_s);
            v.esp = Texto(u"esp"_s);
            v.marca = Texto(u"marca"_s);
            v.nVol = Texto(u"nVol"_s);
            v.pesoL = Moeda(u"pesoL"_s);
            v.pesoB = Moeda(u"pesoB"_s);
            for (int l = 1; Presente(3, u"lacres"_s, l); ++l)
                v.Lacres.New().nLacre = Texto(u"nLacre"_s);
        }
    }

    if (Presente(1, u"cobr"_s)) {
        // fat and dup are asked for at level 1, the same level as cobr, which makes cobr a
        // condition for reading them rather than a step on the path.
        if (Presente(1, u"fat"_s)) {
            nfe.Cobr.Fat.nFat = Texto(u"nFat"_s);
            nfe.Cobr.Fat.vOrig = Moeda(u"vOrig"_s);
            nfe.Cobr.Fat.vDesc = Moeda(u"vDesc"_s);
            nfe.Cobr.Fat.vLiq = Moeda(u"vLiq"_s);
        }
        nfe.Cobr.Dup.Clear();
        for (int n = 1; Presente(1, u"dup"_s, n); ++n) {
            TDupCollectionItem &d = nfe.Cobr.Dup.New();
            d.nDup = Texto(u"nDup"_s);
            d.dVenc = Data(u"dVenc"_s);
            d.vDup = Moeda(u"vDup"_s);
        }
    }
}

// For layouts before 3.00 the payment list is left untouched, not cleared.
void TNFeR::LerPagamentos()
{
    if (m_versao < 3.00)
        return;
    TpagCollection &pag = NFe->pag;
    pag.Clear();
    // In 3.x the pag element itself repeats, once per payment. From 4.00 on, pag is a wrapper that
    // holds vTroco, and detPag repeats inside it; one loop serves both by changing the name it
    // looks for.
    QString repetido = u"pag"_s;
    if (m_versao >= 4.00) {
        repetido = u"detPag"_s;
        if (Presente(1, u"pag"_s))
            pag.vTroco = Moeda(u"vTroco"_s);
    }
    for (int n = 1; Presente(1, repetido, n); ++n) {
        TpagCollectionItem &p = pag.New();
        p.indPag = Codigo(TextoParaIndicadorPagamento, Texto(u"indPag"_s));
        p.tPag = Codigo(TextoParaFormaPagamento, Texto(u"tPag"_s));
        p.xPag = Texto(u"xPag"_s);
        p.vPag = Moeda(u"vPag"_s);
        p.dPag = Data(u"dPag"_s);
        p.CNPJPag = Texto(u"CNPJPag"_s);
        p.UFPag = Texto(u"UFPag"_s);
        // Card data is optional. The payment's own fields are read first, since this selection
        // moves the group.
        if (Presente(2, u"card"_s)) {
            p.tpIntegra = Codigo(TextoParaTpIntegra, Texto(u"tpIntegra"_s));
            p.CNPJ = Texto(u"CNPJ"_s);
            p.tBand = Codigo(TextoParaBandeiraCartao, Texto(u"tBand"_s));
            p.cAut = Texto(u"cAut"_s);
            p.CNPJReceb = Texto(u"CNPJReceb"_s);
            p.idTermPag = Texto(u"idTermPag"_s);
        }
    }
}

// Reads the closing groups, then the signature and the supplementary data. The signature fields
// are assigned without a presence test, so an unsigned text replaces those the document held; the
// other groups change when they are present.
void TNFeR::LerFechamento()
{
    TNFe &nfe = *NFe;
    if (Presente(1, u"infIntermed"_s)) {
        nfe.infIntermed.CNPJ = Texto(u"CNPJ"_s);
        nfe.infIntermed.idCadIntTran = Texto(u"idCadIntTran"_s);
    }
    if (Presente(1, u"infAdic"_s)) {
        TInfAdic &ad = nfe.InfAdic;
        ad.infAdFisco = Texto(u"infAdFisco"_s);
        ad.infCpl = Texto(u"infCpl"_s);
        for (const auto &[tag, lista] : {std::pair{u"obsCont"_s, &ad.obsCont}, std::pair{u"obsFisco"_s, &ad.obsFisco}}) {
            lista->Clear();
            for (int n = 1; Presente(2, tag, n); ++n) {
                TobsCollectionItem &o = lista->New();
                o.xCampo = Leitor.rAtributo(u"xCampo"_s).toString();
                o.xTexto = Texto(u"xTexto"_s);
            }
        }
        ad.procRef.Clear();
        for (int n = 1; Presente(2, u"procRef"_s, n); ++n) {
            TprocRefCollectionItem &p = ad.procRef.New();
            p.nProc = Texto(u"nProc"_s);
            p.indProc = Codigo(TextoParaIndicadorProcesso, Texto(u"indProc"_s));
            p.tpAto = Codigo(TextoParaTpAto, Texto(u"tpAto"_s));
        }
    }
    if (Presente(1, u"exporta"_s)) {
        nfe.exporta.UFembarq = Texto(u"UFEmbarq"_s);
        nfe.exporta.xLocEmbarq = Texto(u"xLocEmbarq"_s);
        nfe.exporta.UFSaidaPais = Texto(u"UFSaidaPais"_s);
        nfe.exporta.xLocExporta = Texto(u"xLocExporta"_s);
        nfe.exporta.xLocDespacho = Texto(u"xLocDespacho"_s);
    }
    if (Presente(1, u"compra"_s)) {
        nfe.compra.xNEmp = Texto(u"xNEmp"_s);
        nfe.compra.xPed = Texto(u"xPed"_s);
        nfe.compra.xCont = Texto(u"xCont"_s);
    }
    if (Presente(1, u"cana"_s)) {
        TCana &c = nfe.cana;
        c.safra = Texto(u"safra"_s);
        c.ref = Texto(u"ref"_s);
        c.qTotMes = Numero(u"qTotMes"_s);
        c.qTotAnt = Numero(u"qTotAnt"_s);
        c.qTotGer = Numero(u"qTotGer"_s);
        c.vFor = Moeda(u"vFor"_s);
        c.vTotDed = Moeda(u"vTotDed"_s);
        c.vLiqFor = Moeda(u"vLiqFor"_s);
        c.fordia.Clear();
        for (int n = 1; Presente(2, u"forDia"_s, n); ++n) {
            TForDiaCollectionItem &f = c.fordia.New();
            // dia is an attribute, not a child element. Text that is not a number gives 0 here,
            // without an error.
            f.dia = Leitor.rAtributo(u"dia"_s).toString().toInt();
            f.qtde = Moeda(u"qtde"_s);
        }
        c.deduc.Clear();
        for (int n = 1; Presente(2, u"deduc"_s, n); ++n) {
            TDeducCollectionItem &d = c.deduc.New();
            d.xDed = Texto(u"xDed"_s);
            d.vDed = Moeda(u"vDed"_s);
        }
    }
    if (Presente(1, u"infRespTec"_s)) {
        nfe.infRespTec.CNPJ = Texto(u"CNPJ"_s);
        nfe.infRespTec.xContato = Texto(u"xContato"_s);
        nfe.infRespTec.email = Texto(u"email"_s);
        nfe.infRespTec.fone = Texto(u"fone"_s);
        nfe.infRespTec.idCSRT = Inteiro(u"idCSRT"_s);
        nfe.infRespTec.hashCSRT = Texto(u"hashCSRT"_s);
    }

    // The signature stands beside infNFe, so a group left selected by the steps above would not
    // contain it. The search starts again from the whole text.
    Leitor.Grupo = Leitor.Arquivo;
    nfe.signature.URI = Leitor.rAtributo(u"Reference URI="_s).toString();
    nfe.signature.DigestValue = Texto(u"DigestValue"_s);
    nfe.signature.SignatureValue = Texto(u"SignatureValue"_s);
    nfe.signature.X509Certificate = Texto(u"X509Certificate"_s);

    if (Presente(1, u"infNFeSupl"_s)) {
        // The QR code may come wrapped in CDATA marks, which belong to the XML and not to the
        // value. The opening mark has 9 characters and the closing one 3; each is removed if
        // found, so a wrapped abc and a bare abc both give abc.
        QString qr = Texto(u"qrCode"_s);
        const qsizetype inicioCdata = qr.indexOf(u"<![CDATA["_s);
        if (inicioCdata >= 0)
            qr.remove(inicioCdata, 9);
        const qsizetype fimCdata = qr.indexOf(u"]]>"_s);
        if (fimCdata >= 0)
            qr.remove(fimCdata, 3);
        nfe.infNFeSupl.qrCode = qr;
        nfe.infNFeSupl.urlChave = Texto(u"urlChave"_s);
    }
}

// Reads the authorisation protocol that may accompany the note. Without protNFe the values already
// in procNFe stay.
void TNFeR::LerProtocolo()
{
    if (!Presente(1, u"protNFe"_s))
        return;
    TProcNFe &p = NFe->procNFe;
    // Besides guarding the Id, this call selects infProt, from which the fields below are read.
    // With no infProt the Id is cleared instead of kept.
    p.Id = Presente(2, u"infProt"_s) ? Leitor.rAtributo(u"Id"_s).toString() : QString();
    p.tpAmb = Codigo(TextoParaTipoAmbiente, Texto(u"tpAmb"_s));
    p.verAplic = Texto(u"verAplic"_s);
    p.chNFe = Texto(u"chNFe"_s);
    p.dhRecbto = DataHora(u"dhRecbto"_s);
    p.nProt = Texto(u"nProt"_s);
    p.digVal = Texto(u"digVal"_s);
    p.cStat = Inteiro(u"cStat"_s);
    p.xMotivo = Texto(u"xMotivo"_s);
    p.cMsg = Inteiro(u"cMsg"_s);
    p.xMsg = Texto(u"xMsg"_s);
}

}  // namespace kivo
