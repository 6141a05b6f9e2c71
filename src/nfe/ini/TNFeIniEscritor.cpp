/*
 * Turns a TNFe into the text of an INI form. Gerar first refuses an invalid access key and lists
 * too long for the numbered section names, then passes one SecoesIniEscritas through
 * Identificacao, Partes, Item for each product, Totais, Transporte and Fechamento, and returns its
 * text. Repeated groups get a section per entry, named by a prefix and counters that start at 1.
 * Item hands its counter on to DetalhesProduto and Impostos, so the sections of one item share it.
 * The larger amount groups are looped over from the tables in camposini.
 */
#include "nfe/ini/TNFeIniEscritor.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/texto/SecoesIniEscritas.h"
#include "dfe/texto/ValoresIni.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "nfe/ini/CamposIni.h"
#include "nfe/model/TNFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Counters for section names, three or two digits wide. Nested counters are joined without a
// separator, so the width keeps them apart: unpadded, entry 11 of item 1 and entry 1 of item 11
// would both end in 111. The cast to int relies on VerificarLimites having bounded the counts
// first.
QString n3(qsizetype n) { return ValoresIni::Contador(int(n), 3); }
QString n2(qsizetype n) { return ValoresIni::Contador(int(n), 2); }

// A count equal to the maximum passes. For det with a maximum of 999, 999 entries go through and
// 1000 throw, with the group, the count and the maximum in the message.
void Limite(qsizetype quantidade, int maximo, const QString &grupo)
{
    if (quantidade > maximo)
        throw ENexoDFeException(u"Não é possível gerar o INI: "_s + grupo + u" tem "_s + QString::number(quantidade)
                                + u" ocorrências, e o formulário comporta no máximo "_s + QString::number(maximo)
                                + u'.');
}

// PIS or COFINS: the CST always, then the amounts its kind of CST uses.
void EscreverContribuicao(SecoesIniEscritas &ini, const QString &i, const camposini::Contribuicao &c,
                          const QString &cst, bool aliquota, bool quantidade,
                          const camposini::ValoresContribuicao<const Currency> &v)
{
    const QString s = c.secao.toString() + i;
    ini.Texto(s, u"CST"_s, cst);
    // The caller derives the two flags from the CST. With both set the order is base, rate,
    // quantity, value per unit, tax; with neither, the CST goes out alone, whatever amounts the
    // structure holds.
    if (aliquota) {
        ini.Numero(s, u"vBC"_s, *v.vBC);
        ini.Numero(s, c.chaveTaxa.toString(), *v.taxa);
    }
    if (quantidade) {
        ini.Numero(s, u"qBCProd"_s, *v.qBCProd);
        ini.Numero(s, u"vAliqProd"_s, *v.vAliqProd);
    }
    // The tax belongs to either way of calculating, so it is written once even when both flags are
    // set.
    if (aliquota || quantidade)
        ini.Numero(s, c.chaveValor.toString(), *v.valor);
}

// Here the base decides, not a CST: at zero or below nothing is written, even if a quantity or a
// tax is filled in. Above zero the rate and the quantity fields both go out, and the tax uses
// chaveValor, the same key as in the plain group.
void EscreverContribuicaoST(SecoesIniEscritas &ini, const QString &i, const camposini::Contribuicao &c,
                            const QString &indicador, const camposini::ValoresContribuicao<const Currency> &v)
{
    if (*v.vBC <= Currency())
        return;
    const QString s = c.secaoST.toString() + i;
    ini.Numero(s, c.chaveBaseST.toString(), *v.vBC);
    ini.Numero(s, c.chaveTaxaST.toString(), *v.taxa);
    ini.Numero(s, u"qBCProd"_s, *v.qBCProd);
    ini.Numero(s, u"vAliqProd"_s, *v.vAliqProd);
    ini.Numero(s, c.chaveValor.toString(), *v.valor);
    ini.Texto(s, c.chaveIndicadorST.toString(), indicador);
}

}  // namespace

// Tests the characters that CaracteresDaChave takes from infNFe.ID, whereas Gerar writes the ID as
// stored.
bool TNFeIniEscritor::ChaveValida(const TNFe &NFe) { return ChaveAcessoValida(CaracteresDaChave(NFe.infNFe.ID)); }

QString TNFeIniEscritor::MensagemChaveInvalida(TModeloDF modelo)
{
    // This object is built just to borrow its DescricaoModelo; the rest of its settings play no
    // part.
    TPadroesIniNFe padroes;
    padroes.ModeloDF = modelo;
    return padroes.DescricaoModelo() + u" Inconsistente para gerar INI. Chave Inválida."_s;
}

// Runs before anything is written, so a refused document leaves no partial text. The maxima follow
// the width of the counters in the section names: 999 for n3, 99 for n2 and 9 for the single digit
// of gCred. A new repeated group needs its own line here, with the maximum that fits its counter.
void TNFeIniEscritor::VerificarLimites(const TNFe &NFe)
{
    Limite(NFe.Det.Count(), 999, u"det"_s);
    Limite(NFe.Ide.NFref.Count(), 999, u"NFref"_s);
    Limite(NFe.autXML.Count(), 99, u"autXML"_s);
    for (const TDetCollectionItem &det : NFe.Det) {
        const TProd &p = det.Prod;
        Limite(p.CredPresumido.Count(), 9, u"gCred"_s);
        // The whole list is counted, including entries that DetalhesProduto would not write: 1000
        // NVE entries are refused even if the first is empty and none would go out.
        Limite(p.NVE.Count(), 999, u"NVE"_s);
        Limite(p.rastro.Count(), 999, u"rastro"_s);
        Limite(p.DI.Count(), 999, u"DI"_s);
        // Additions are limited per DI, not per item, since their section names carry the DI's
        // counter too.
        for (const TDICollectionItem &di : p.DI)
            Limite(di.adi.Count(), 999, u"adi"_s);
        Limite(p.detExport.Count(), 999, u"detExport"_s);
        Limite(p.med.Count(), 999, u"med"_s);
        Limite(p.arma.Count(), 999, u"arma"_s);
        Limite(p.comb.origComb.Count(), 99, u"origComb"_s);
    }
    Limite(NFe.Transp.Reboque.Count(), 999, u"reboque"_s);
    Limite(NFe.Transp.Vol.Count(), 999, u"vol"_s);
    for (const TVolCollectionItem &vol : NFe.Transp.Vol)
        Limite(vol.Lacres.Count(), 999, u"lacres"_s);
    Limite(NFe.Cobr.Dup.Count(), 999, u"dup"_s);
    Limite(NFe.pag.Count(), 999, u"detPag"_s);
    Limite(NFe.InfAdic.obsCont.Count(), 999, u"obsCont"_s);
    Limite(NFe.InfAdic.obsFisco.Count(), 999, u"obsFisco"_s);
    Limite(NFe.InfAdic.procRef.Count(), 999, u"procRef"_s);
    Limite(NFe.cana.fordia.Count(), 999, u"forDia"_s);
    Limite(NFe.cana.deduc.Count(), 999, u"deduc"_s);
}

QString TNFeIniEscritor::Gerar(const TNFe &NFe) const
{
    // Model 65 is named as NFC-e in the message, and every other value, zero included, as NF-e.
    if (!ChaveValida(NFe))
        throw ENexoDFeException(MensagemChaveInvalida(NFe.Ide.modelo == 65 ? TModeloDF::moNFCe : TModeloDF::moNFe));
    VerificarLimites(NFe);

    SecoesIniEscritas ini;
    ini.Texto(u"infNFe"_s, u"ID"_s, NFe.infNFe.ID);
    ini.Numero(u"infNFe"_s, u"Versao"_s, NFe.infNFe.Versao);
    Identificacao(NFe, ini);
    Partes(NFe, ini);
    // The counter comes from the position in Det and starts at 1: the first item is written under
    // 001, whatever its nItem says.
    for (qsizetype p = 0; p < NFe.Det.Count(); ++p)
        Item(NFe, NFe.Det[p], n3(p + 1), ini);
    Totais(NFe, ini);
    Transporte(NFe, ini);
    Fechamento(NFe, ini);
    return ini.TextoIni();
}

void TNFeIniEscritor::Identificacao(const TNFe &NFe, SecoesIniEscritas &ini) const
{
    const TIde &ide = NFe.Ide;
    const QString s = u"Identificacao"_s;
    ini.Inteiro(s, u"cUF"_s, ide.cUF);
    ini.Inteiro(s, u"cNF"_s, ide.cNF);
    ini.Texto(s, u"natOp"_s, ide.natOp);
    ini.Texto(s, u"indPag"_s, IndicadorPagamentoParaTexto(ide.indPag));
    ini.Inteiro(s, u"Modelo"_s, ide.modelo);
    ini.Inteiro(s, u"Serie"_s, ide.serie);
    ini.Inteiro(s, u"nNF"_s, ide.nNF);
    ini.DataHora(s, u"dhEmi"_s, ide.dEmi);
    ini.DataHora(s, u"dhSaiEnt"_s, ide.dSaiEnt);
    ini.Texto(s, u"tpNF"_s, TipoNFeParaTexto(ide.tpNF));
    ini.Texto(s, u"idDest"_s, DestinoOperacaoParaTexto(ide.idDest));
    ini.Inteiro(s, u"cMunFG"_s, ide.cMunFG);
    ini.Texto(s, u"tpAmb"_s, TipoAmbienteParaTexto(ide.tpAmb));
    ini.Texto(s, u"tpImp"_s, TipoImpressaoParaTexto(ide.tpImp));
    ini.Texto(s, u"tpemis"_s, TipoEmissaoParaTexto(ide.tpEmis));
    ini.Texto(s, u"finNFe"_s, FinalidadeNFeParaTexto(ide.finNFe));
    ini.Texto(s, u"indFinal"_s, ConsumidorFinalParaTexto(ide.indFinal));
    ini.Texto(s, u"indPres"_s, PresencaCompradorParaTexto(ide.indPres));
    ini.Texto(s, u"indIntermed"_s, IndIntermedParaTexto(ide.indIntermed));
    ini.Texto(s, u"procEmi"_s, ProcessoEmissaoParaTexto(ide.procEmi));
    ini.Texto(s, u"verProc"_s, ide.verProc);
    ini.DataHoraFixa(s, u"dhCont"_s, ide.dhCont);
    ini.Texto(s, u"xJust"_s, ide.xJust);

    // A reference gets one kind, chosen by the first identifying field that is not blank, in the
    // order of the branches: one with both refNFe and refCTe filled is written as NFe alone. A
    // reference with none of them writes nothing but still uses up its number, so filled, blank,
    // filled gives NFRef001 and NFRef003.
    for (qsizetype p = 0; p < ide.NFref.Count(); ++p) {
        const TNFrefCollectionItem &ref = ide.NFref[p];
        const QString sr = u"NFRef"_s + n3(p + 1);
        // Trimming serves the test only; the value goes out as stored.
        if (!ref.refNFe.trimmed().isEmpty()) {
            ini.Texto(sr, u"Tipo"_s, u"NFe"_s);
            ini.Texto(sr, u"refNFe"_s, ref.refNFe);
        } else if (!ref.refNFeSig.trimmed().isEmpty()) {
            // Shares the type NFe with the branch above, so the key, refNFeSig or refNFe, is what
            // tells the two apart.
            ini.Texto(sr, u"Tipo"_s, u"NFe"_s);
            ini.Texto(sr, u"refNFeSig"_s, ref.refNFeSig);
        } else if (!ref.RefNF.CNPJ.trimmed().isEmpty()) {
            ini.Texto(sr, u"Tipo"_s, u"NF"_s);
            ini.Inteiro(sr, u"cUF"_s, ref.RefNF.cUF);
            ini.Texto(sr, u"AAMM"_s, ref.RefNF.AAMM);
            ini.Texto(sr, u"CNPJ"_s, ref.RefNF.CNPJ);
            ini.Inteiro(sr, u"Modelo"_s, ref.RefNF.modelo);
            ini.Inteiro(sr, u"Serie"_s, ref.RefNF.serie);
            ini.Inteiro(sr, u"nNF"_s, ref.RefNF.nNF);
        } else if (!ref.RefNFP.CNPJCPF.trimmed().isEmpty()) {
            ini.Texto(sr, u"Tipo"_s, u"NFP"_s);
            ini.Inteiro(sr, u"cUF"_s, ref.RefNFP.cUF);
            ini.Texto(sr, u"AAMM"_s, ref.RefNFP.AAMM);
            // CNPJCPF goes out under the key CNPJ, the same one as in an NF reference. Modelo is
            // text in this branch, while the NF branch writes an integer.
            ini.Texto(sr, u"CNPJ"_s, ref.RefNFP.CNPJCPF);
            ini.Texto(sr, u"IE"_s, ref.RefNFP.IE);
            ini.Texto(sr, u"Modelo"_s, ref.RefNFP.modelo);
            ini.Inteiro(sr, u"Serie"_s, ref.RefNFP.serie);
            ini.Inteiro(sr, u"nNF"_s, ref.RefNFP.nNF);
        } else if (!ref.refCTe.trimmed().isEmpty()) {
            ini.Texto(sr, u"Tipo"_s, u"CTe"_s);
            ini.Texto(sr, u"refCTe"_s, ref.refCTe);
        } else if (!ref.RefECF.nCOO.trimmed().isEmpty()) {
            // nCOO decides: a reference with nECF filled and nCOO blank does not get here.
            ini.Texto(sr, u"Tipo"_s, u"ECF"_s);
            ini.Texto(sr, u"modelo"_s, ECFModRefParaTexto(ref.RefECF.modelo));
            ini.Texto(sr, u"nECF"_s, ref.RefECF.nECF);
            ini.Texto(sr, u"nCOO"_s, ref.RefECF.nCOO);
        }
    }
}

// Shared by Emitente and Destinatario. s is the party's own section, so the address keys sit
// beside its name and documents; a key added here appears in both and must not repeat one that the
// party already writes there.
void TNFeIniEscritor::Endereco(const TEnder &ender, SecoesIniEscritas &ini, const QString &s)
{
    ini.Texto(s, u"xLgr"_s, ender.xLgr);
    ini.Texto(s, u"nro"_s, ender.nro);
    ini.Texto(s, u"xCpl"_s, ender.xCpl);
    ini.Texto(s, u"xBairro"_s, ender.xBairro);
    ini.Inteiro(s, u"cMun"_s, ender.cMun);
    ini.Texto(s, u"xMun"_s, ender.xMun);
    ini.Texto(s, u"UF"_s, ender.UF);
    ini.Inteiro(s, u"CEP"_s, ender.CEP);
    ini.Inteiro(s, u"cPais"_s, ender.cPais);
    ini.Texto(s, u"xPais"_s, ender.xPais);
    ini.Texto(s, u"Fone"_s, ender.fone);
}

// Issuer and recipient are written without condition; Avulsa, Retirada and Entrega depend on their
// document number. The bare blocks give each section its own s, so the name of one cannot reach
// the keys of another.
void TNFeIniEscritor::Partes(const TNFe &NFe, SecoesIniEscritas &ini) const
{
    {
        const TEmit &emitente = NFe.Emit;
        const QString s = u"Emitente"_s;
        ini.Texto(s, u"CNPJCPF"_s, emitente.CNPJCPF);
        ini.Texto(s, u"xNome"_s, emitente.xNome);
        ini.Texto(s, u"xFant"_s, emitente.xFant);
        ini.Texto(s, u"IE"_s, emitente.IE);
        ini.Texto(s, u"IEST"_s, emitente.IEST);
        ini.Texto(s, u"IM"_s, emitente.IM);
        ini.Texto(s, u"CNAE"_s, emitente.CNAE);
        ini.Texto(s, u"CRT"_s, CRTParaTexto(emitente.CRT));
        Endereco(emitente.EnderEmit, ini, s);
    }
    // The CNPJ stands for the whole group: without it the other Avulsa fields are not written,
    // even if filled. There is no trimming here, so a CNPJ made of spaces counts as present.
    if (!NFe.Avulsa.CNPJ.isEmpty()) {
        const TAvulsa &a = NFe.Avulsa;
        const QString s = u"Avulsa"_s;
        ini.Texto(s, u"CNPJ"_s, a.CNPJ);
        ini.Texto(s, u"xOrgao"_s, a.xOrgao);
        ini.Texto(s, u"matr"_s, a.matr);
        ini.Texto(s, u"xAgente"_s, a.xAgente);
        ini.Texto(s, u"fone"_s, a.fone);
        ini.Texto(s, u"UF"_s, a.UF);
        ini.Texto(s, u"nDAR"_s, a.nDAR);
        ini.Data(s, u"dEmi"_s, a.dEmi);
        ini.Numero(s, u"vDAR"_s, a.vDAR);
        ini.Texto(s, u"repEmi"_s, a.repEmi);
        ini.Data(s, u"dPag"_s, a.dPag);
    }
    {
        const TDest &dest = NFe.Dest;
        const QString s = u"Destinatario"_s;
        // CNPJCPF is passed on below whether or not there is an idEstrangeiro; the two do not
        // exclude each other here.
        if (!dest.idEstrangeiro.isEmpty())
            ini.Texto(s, u"idEstrangeiro"_s, dest.idEstrangeiro);
        ini.Texto(s, u"CNPJCPF"_s, dest.CNPJCPF);
        ini.Texto(s, u"xNome"_s, dest.xNome);
        ini.Texto(s, u"indIEDest"_s, IndIEDestParaTexto(dest.indIEDest));
        ini.Texto(s, u"IE"_s, dest.IE);
        ini.Texto(s, u"ISUF"_s, dest.ISUF);
        ini.Texto(s, u"IM"_s, dest.IM);
        ini.Texto(s, u"Email"_s, dest.Email);
        Endereco(dest.EnderDest, ini, s);
    }
    // Pairs a section name with the place it describes, so one loop writes both. The pointers
    // refer into NFe, which outlives the loop.
    const struct {
        QString secao;
        const TLocal *local;
    } locais[] = {{u"Retirada"_s, &NFe.Retirada}, {u"Entrega"_s, &NFe.Entrega}};
    for (const auto &l : locais) {
        const TLocal &local = *l.local;
        // A place with an address but no CNPJCPF is left out. Skipping Retirada does not stop
        // Entrega from being written.
        if (local.CNPJCPF.isEmpty())
            continue;
        ini.Texto(l.secao, u"CNPJCPF"_s, local.CNPJCPF);
        ini.Texto(l.secao, u"xLgr"_s, local.xLgr);
        ini.Texto(l.secao, u"nro"_s, local.nro);
        ini.Texto(l.secao, u"xCpl"_s, local.xCpl);
        ini.Texto(l.secao, u"xBairro"_s, local.xBairro);
        ini.Inteiro(l.secao, u"cMun"_s, local.cMun);
        ini.Texto(l.secao, u"xMun"_s, local.xMun);
        ini.Texto(l.secao, u"UF"_s, local.UF);
    }
}

// Writes the product's own section, then the detail and tax sections under the same i. That i is
// the position counter from Gerar and is separate from nItem: a fifth item whose nItem is 10 goes
// to Produto005, with 10 as the value of nItem.
void TNFeIniEscritor::Item(const TNFe &NFe, const TDetCollectionItem &det, const QString &i,
                           SecoesIniEscritas &ini) const
{
    const TProd &prod = det.Prod;
    const QString s = u"Produto"_s + i;
    ini.Inteiro(s, u"nItem"_s, prod.nItem);
    ini.Texto(s, u"infAdProd"_s, det.infAdProd);
    ini.Texto(s, u"cProd"_s, prod.cProd);
    ini.Texto(s, u"cEAN"_s, prod.cEAN);
    ini.Texto(s, u"cBarra"_s, prod.cBarra);
    ini.Texto(s, u"xProd"_s, prod.xProd);
    ini.Texto(s, u"NCM"_s, prod.NCM);
    ini.Texto(s, u"CEST"_s, prod.CEST);
    ini.Texto(s, u"indEscala"_s, IndEscalaParaTexto(prod.indEscala));
    ini.Texto(s, u"CNPJFab"_s, prod.CNPJFab);
    ini.Texto(s, u"cBenef"_s, prod.cBenef);
    ini.Texto(s, u"EXTIPI"_s, prod.EXTIPI);
    ini.Texto(s, u"CFOP"_s, prod.CFOP);
    ini.Texto(s, u"uCom"_s, prod.uCom);
    ini.Numero(s, u"qCom"_s, prod.qCom);
    ini.Numero(s, u"vUnCom"_s, prod.vUnCom);
    ini.Numero(s, u"vProd"_s, prod.vProd);
    ini.Texto(s, u"cEANTrib"_s, prod.cEANTrib);
    ini.Texto(s, u"cBarraTrib"_s, prod.cBarraTrib);
    ini.Texto(s, u"uTrib"_s, prod.uTrib);
    ini.Numero(s, u"qTrib"_s, prod.qTrib);
    ini.Numero(s, u"vUnTrib"_s, prod.vUnTrib);
    ini.Numero(s, u"vFrete"_s, prod.vFrete);
    ini.Numero(s, u"vSeg"_s, prod.vSeg);
    ini.Numero(s, u"vDesc"_s, prod.vDesc);
    ini.Numero(s, u"vOutro"_s, prod.vOutro);
    ini.Texto(s, u"IndTot"_s, IndicadorTotalParaTexto(prod.IndTot));
    ini.Texto(s, u"xPed"_s, prod.xPed);
    ini.Texto(s, u"nItemPed"_s, prod.nItemPed);
    ini.Texto(s, u"nFCI"_s, prod.nFCI);
    ini.Texto(s, u"nRECOPI"_s, prod.nRECOPI);
    // These three come from the item and its taxes, not from prod. They are passed on here
    // whatever their value; DetalhesProduto repeats pDevol and vIPIDevol in impostoDevol when
    // pDevol is above zero.
    ini.Numero(s, u"pDevol"_s, det.pDevol);
    ini.Numero(s, u"vIPIDevol"_s, det.vIPIDevol);
    ini.Numero(s, u"vTotTrib"_s, det.Imposto.vTotTrib);
    DetalhesProduto(NFe, det, i, ini);
    Impostos(det, i, ini);
}

// Adds the optional sections of one item. The lists differ in how they treat an entry without its
// identifying field: NVE, rastro and DI end there, detExport skips it, and med, arma, origComb and
// CredPresumido have no such test. The vehicle and the fuel each depend on one field of their own.
void TNFeIniEscritor::DetalhesProduto(const TNFe &NFe, const TDetCollectionItem &det, const QString &i,
                                      SecoesIniEscritas &ini) const
{
    const TProd &prod = det.Prod;
    // The first empty NVE ends the list, so filled, empty, filled writes the first entry alone.
    // The section numbers therefore run without gaps.
    for (qsizetype j = 0; j < prod.NVE.Count() && !prod.NVE[j].NVE.isEmpty(); ++j)
        ini.Texto(u"NVE"_s + i + n3(j + 1), u"NVE"_s, prod.NVE[j].NVE);
    for (qsizetype j = 0; j < prod.rastro.Count() && !prod.rastro[j].nLote.isEmpty(); ++j) {
        const TRastroCollectionItem &r = prod.rastro[j];
        const QString s = u"Rastro"_s + i + n3(j + 1);
        ini.Texto(s, u"nLote"_s, r.nLote);
        ini.Numero(s, u"qLote"_s, r.qLote);
        // The batch dates are plain dates; startOfDay makes the date-time passed to DataHora, at
        // the first moment of that day. The medicine dates further down go through Data instead.
        ini.DataHora(s, u"dFab"_s, r.dFab.startOfDay());
        ini.DataHora(s, u"dVal"_s, r.dVal.startOfDay());
        ini.Texto(s, u"cAgreg"_s, r.cAgreg);
    }
    // An empty nDi ends the list, as nLote does above, and with it go the additions of that DI and
    // of those after it.
    for (qsizetype j = 0; j < prod.DI.Count() && !prod.DI[j].nDi.isEmpty(); ++j) {
        const TDICollectionItem &di = prod.DI[j];
        const QString s = u"DI"_s + i + n3(j + 1);
        ini.Texto(s, u"nDi"_s, di.nDi);
        ini.Data(s, u"dDi"_s, di.dDi);
        ini.Texto(s, u"xLocDesemb"_s, di.xLocDesemb);
        ini.Texto(s, u"UFDesemb"_s, di.UFDesemb);
        ini.Data(s, u"dDesemb"_s, di.dDesemb);
        ini.Texto(s, u"cExportador"_s, di.cExportador);
        ini.Texto(s, u"tpViaTransp"_s, TipoViaTranspParaTexto(di.tpViaTransp));
        // vAFRMM goes out for sea transport alone; with another route a filled value is not
        // written.
        if (di.tpViaTransp == TTipoViaTransp::tvMaritima)
            ini.Numero(s, u"vAFRMM"_s, di.vAFRMM);
        ini.Texto(s, u"tpIntermedio"_s, TipoIntermedioParaTexto(di.tpIntermedio));
        // The third party's CNPJ and UF are left out when the import is on the company's own
        // account.
        if (di.tpIntermedio != TTipoIntermedio::tiContaPropria) {
            ini.Texto(s, u"CNPJ"_s, di.CNPJ);
            ini.Texto(s, u"UFTerceiro"_s, di.UFTerceiro);
        }
        for (qsizetype k = 0; k < di.adi.Count(); ++k) {
            const TAdiCollectionItem &adi = di.adi[k];
            // Three counters, for item, DI and addition: LADI001002003 is the third addition of
            // the second DI of item 1. The middle one must be the j used for the DI section, as
            // the name is what links the two.
            const QString sa = u"LADI"_s + i + n3(j + 1) + n3(k + 1);
            ini.Inteiro(sa, u"nAdicao"_s, adi.nAdicao);
            ini.Inteiro(sa, u"nSeqAdi"_s, adi.nSeqAdi);
            ini.Texto(sa, u"cFabricante"_s, adi.cFabricante);
            ini.Numero(sa, u"vDescDI"_s, adi.vDescDI);
            ini.Texto(sa, u"nDraw"_s, adi.nDraw);
        }
    }
    for (qsizetype j = 0; j < prod.detExport.Count(); ++j) {
        const TdetExportCollectionItem &e = prod.detExport[j];
        // Skips just this entry, and the others keep the number of their position: with the second
        // nDraw empty, the sections end in 001 and 003.
        if (e.nDraw.isEmpty())
            continue;
        const QString s = u"detExport"_s + i + n3(j + 1);
        ini.Texto(s, u"nDraw"_s, e.nDraw);
        ini.Texto(s, u"nRe"_s, e.nRE);
        ini.Texto(s, u"chNFe"_s, e.chNFe);
        ini.Numero(s, u"qExport"_s, e.qExport);
    }
    if (det.pDevol > Currency()) {
        ini.Numero(u"impostoDevol"_s + i, u"pDevol"_s, det.pDevol);
        ini.Numero(u"impostoDevol"_s + i, u"vIPIDevol"_s, det.vIPIDevol);
    }
    // The chassis number decides for the whole group; a vehicle with other fields filled but no
    // chassi is not written.
    if (!prod.veicProd.chassi.isEmpty()) {
        const TveicProd &v = prod.veicProd;
        const QString s = u"Veiculo"_s + i;
        ini.Texto(s, u"tpOP"_s, TipoOperacaoParaTexto(v.tpOP));
        ini.Texto(s, u"Chassi"_s, v.chassi);
        ini.Texto(s, u"cCor"_s, v.cCor);
        ini.Texto(s, u"xCor"_s, v.xCor);
        ini.Texto(s, u"pot"_s, v.pot);
        ini.Texto(s, u"Cilin"_s, v.Cilin);
        ini.Texto(s, u"pesoL"_s, v.pesoL);
        ini.Texto(s, u"pesoB"_s, v.pesoB);
        ini.Texto(s, u"nSerie"_s, v.nSerie);
        ini.Texto(s, u"tpComb"_s, v.tpComb);
        ini.Texto(s, u"nMotor"_s, v.nMotor);
        ini.Texto(s, u"CMT"_s, v.CMT);
        ini.Texto(s, u"dist"_s, v.dist);
        ini.Inteiro(s, u"anoMod"_s, v.anoMod);
        ini.Inteiro(s, u"anoFab"_s, v.anoFab);
        ini.Texto(s, u"tpPint"_s, v.tpPint);
        ini.Inteiro(s, u"tpVeic"_s, v.tpVeic);
        ini.Inteiro(s, u"espVeic"_s, v.espVeic);
        ini.Texto(s, u"VIN"_s, v.VIN);
        ini.Texto(s, u"condVeic"_s, CondicaoVeiculoParaTexto(v.condVeic));
        ini.Texto(s, u"cMod"_s, v.cMod);
        ini.Texto(s, u"cCorDENATRAN"_s, v.cCorDENATRAN);
        ini.Inteiro(s, u"lota"_s, v.lota);
        ini.Inteiro(s, u"tpRest"_s, v.tpRest);
    }
    // Versao is compared as a floating-point number, so the limit is lowered by a hair: a 4.0 that
    // comes out slightly under still counts as layout 4.00, while 3.10 does not.
    const bool layout400 = NFe.infNFe.Versao >= 4.0 - 1e-9;
    for (qsizetype j = 0; j < prod.med.Count(); ++j) {
        const TmedCollectionItem &m = prod.med[j];
        const QString s = u"Medicamento"_s + i + n3(j + 1);
        // From layout 4.00 on a medicine carries cProdANVISA and the reason for exemption, and its
        // batch fields are not written here. Earlier layouts get batch, quantity and dates
        // instead. vPMC is common to both.
        if (layout400) {
            ini.Texto(s, u"cProdANVISA"_s, m.cProdANVISA);
            ini.Texto(s, u"xMotivoIsencao"_s, m.xMotivoIsencao);
        } else {
            ini.Texto(s, u"nLote"_s, m.nLote);
            ini.Numero(s, u"qLote"_s, m.qLote);
            ini.Data(s, u"dFab"_s, m.dFab);
            ini.Data(s, u"dVal"_s, m.dVal);
        }
        ini.Numero(s, u"vPMC"_s, m.vPMC);
    }
    for (qsizetype j = 0; j < prod.arma.Count(); ++j) {
        const TarmaCollectionItem &a = prod.arma[j];
        const QString s = u"Arma"_s + i + n3(j + 1);
        ini.Texto(s, u"tpArma"_s, TipoArmaParaTexto(a.tpArma));
        ini.Texto(s, u"nSerie"_s, a.nSerie);
        ini.Texto(s, u"nCano"_s, a.nCano);
        ini.Texto(s, u"descr"_s, a.descr);
    }
    const TComb &comb = prod.comb;
    // Gate for everything about fuel, down to CIDE, encerrante and the ICMS groups: with cProdANP
    // at zero none of them is written, even if filled.
    if (comb.cProdANP > 0) {
        const QString s = u"Combustivel"_s + i;
        ini.Inteiro(s, u"cProdANP"_s, comb.cProdANP);
        ini.Numero(s, u"pMixGN"_s, comb.pMixGN);
        ini.Texto(s, u"descANP"_s, comb.descANP);
        ini.Numero(s, u"pGLP"_s, comb.pGLP);
        ini.Numero(s, u"pGNn"_s, comb.pGNn);
        ini.Numero(s, u"pGNi"_s, comb.pGNi);
        ini.Numero(s, u"vPart"_s, comb.vPart);
        ini.Texto(s, u"CODIF"_s, comb.CODIF);
        ini.Numero(s, u"qTemp"_s, comb.qTemp);
        ini.Texto(s, u"UFCons"_s, comb.UFcons);
        ini.Numero(s, u"pBio"_s, comb.pBio);
        for (qsizetype j = 0; j < comb.origComb.Count(); ++j) {
            const TorigCombCollectionItem &o = comb.origComb[j];
            // The origin's counter has two digits against three for the item, in line with the 99
            // in VerificarLimites: the second origin of item 1 is origComb00102.
            const QString so = u"origComb"_s + i + n2(j + 1);
            ini.Texto(so, u"indImport"_s, IndImportParaTexto(o.indImport));
            ini.Inteiro(so, u"cUFOrig"_s, o.cUFOrig);
            ini.Numero(so, u"pOrig"_s, o.pOrig);
        }
        ini.Numero(u"CIDE"_s + i, u"qBCprod"_s, comb.CIDE.qBCProd);
        ini.Numero(u"CIDE"_s + i, u"vAliqProd"_s, comb.CIDE.vAliqProd);
        ini.Numero(u"CIDE"_s + i, u"vCIDE"_s, comb.CIDE.vCIDE);
        const QString se = u"encerrante"_s + i;
        ini.Inteiro(se, u"nBico"_s, comb.encerrante.nBico);
        ini.Inteiro(se, u"nBomba"_s, comb.encerrante.nBomba);
        ini.Inteiro(se, u"nTanque"_s, comb.encerrante.nTanque);
        ini.Numero(se, u"vEncIni"_s, comb.encerrante.vEncIni);
        ini.Numero(se, u"vEncFin"_s, comb.encerrante.vEncFin);
        const QString si = u"ICMSComb"_s + i;
        ini.Numero(si, u"vBCICMS"_s, comb.ICMS.vBCICMS);
        ini.Numero(si, u"vICMS"_s, comb.ICMS.vICMS);
        ini.Numero(si, u"vBCICMSST"_s, comb.ICMS.vBCICMSST);
        ini.Numero(si, u"vICMSST"_s, comb.ICMS.vICMSST);
        // This group and ICMSCons each depend on their own base, unlike ICMSComb above, which goes
        // out with any fuel item.
        if (comb.ICMSInter.vBCICMSSTDest > Currency()) {
            ini.Numero(u"ICMSInter"_s + i, u"vBCICMSSTDest"_s, comb.ICMSInter.vBCICMSSTDest);
            ini.Numero(u"ICMSInter"_s + i, u"vICMSSTDest"_s, comb.ICMSInter.vICMSSTDest);
        }
        if (comb.ICMSCons.vBCICMSSTCons > Currency()) {
            ini.Numero(u"ICMSCons"_s + i, u"vBCICMSSTCons"_s, comb.ICMSCons.vBCICMSSTCons);
            ini.Numero(u"ICMSCons"_s + i, u"vICMSSTCons"_s, comb.ICMSCons.vICMSSTCons);
            ini.Texto(u"ICMSCons"_s + i, u"UFCons"_s, comb.ICMSCons.UFcons);
        }
    }
    for (qsizetype j = 0; j < prod.CredPresumido.Count(); ++j) {
        const TCredPresumidoCollectionItem &c = prod.CredPresumido[j];
        // A single unpadded digit follows the item's three: the second credit of item 1 is
        // gCred0012. VerificarLimites stops at 9 because a tenth credit would need one more digit
        // and break the fixed length.
        const QString s = u"gCred"_s + i + QString::number(j + 1);
        ini.Texto(s, u"cCredPresumido"_s, c.cCredPresumido);
        ini.Numero(s, u"pCredPresumido"_s, c.pCredPresumido);
        ini.Numero(s, u"vCredPresumido"_s, c.vCredPresumido);
    }
}

// Writes the tax sections of item i. ICMS, ICMSUFDEST, PIS and COFINS go out for each item; IPI,
// II, the two ST contributions and ISSQN depend on a field of their own. The amounts are taken as
// stored: nothing is calculated here or compared with another group.
void TNFeIniEscritor::Impostos(const TDetCollectionItem &det, const QString &i, SecoesIniEscritas &ini) const
{
    const TImposto &imposto = det.Imposto;
    {
        const TICMS &icms = imposto.ICMS;
        const QString s = u"ICMS"_s + i;
        // The table gives the keys and their order. A row with a member goes out as a number; the
        // others are matched by key in the chain below, because they need different members and
        // conversions. A new row without a member needs a branch here, or its field is dropped
        // without a message.
        for (const auto &campo : camposini::Icms) {
            const QString chave = campo.chave.toString();
            // For the row pICMS the member access below reads icms.pICMS.
            if (campo.membro)
                ini.Numero(s, chave, icms.*campo.membro);
            else if (chave == u"orig"_s)
                ini.Texto(s, chave, OrigemMercadoriaParaTexto(icms.orig));
            else if (chave == u"CST"_s)
                ini.Texto(s, chave, CSTIcmsParaTexto(icms.CST));
            else if (chave == u"CSOSN"_s)
                ini.Texto(s, chave, CSOSNIcmsParaTexto(icms.CSOSN));
            else if (chave == u"modBC"_s)
                ini.Texto(s, chave, DeterminacaoBaseIcmsParaTexto(icms.modBC));
            else if (chave == u"cBenefRBC"_s)
                ini.Texto(s, chave, icms.cBenefRBC);
            else if (chave == u"modBCST"_s)
                ini.Texto(s, chave, DeterminacaoBaseIcmsSTParaTexto(icms.modBCST));
            else if (chave == u"UFST"_s)
                ini.Texto(s, chave, icms.UFST);
            else if (chave == u"motDesICMS"_s)
                ini.Texto(s, chave, MotivoDesoneracaoICMSParaTexto(icms.motDesICMS));
            else if (chave == u"motDesICMSST"_s)
                ini.Texto(s, chave, MotivoDesoneracaoICMSParaTexto(icms.motDesICMSST));
            else if (chave == u"motRedAdRem"_s)
                ini.Texto(s, chave, MotRedAdRemParaTexto(icms.motRedAdRem));
            else if (chave == u"indDeduzDeson"_s)
                ini.Texto(s, chave, IndicadorExParaTexto(icms.indDeduzDeson));
        }
    }
    // No null test is needed, as the rows of IcmsUFDest all have a member.
    for (const auto &campo : camposini::IcmsUFDest)
        ini.Numero(u"ICMSUFDEST"_s + i, campo.chave.toString(), imposto.ICMSUFDest.*campo.membro);
    // cEnq decides, not the amounts: an IPI with vIPI filled and cEnq empty is not written.
    if (!imposto.IPI.cEnq.isEmpty()) {
        const TIPI &ipi = imposto.IPI;
        const QString s = u"IPI"_s + i;
        ini.Texto(s, u"CST"_s, CstIpiParaTexto(ipi.CST));
        ini.Texto(s, u"cEnq"_s, ipi.cEnq);
        ini.Texto(s, u"clEnq"_s, ipi.clEnq);
        ini.Texto(s, u"CNPJProd"_s, ipi.CNPJProd);
        ini.Texto(s, u"cSelo"_s, ipi.cSelo);
        ini.Inteiro(s, u"qSelo"_s, ipi.qSelo);
        ini.Numero(s, u"vBC"_s, ipi.vBC);
        ini.Numero(s, u"qUnid"_s, ipi.qUnid);
        ini.Numero(s, u"vUnid"_s, ipi.vUnid);
        ini.Numero(s, u"pIPI"_s, ipi.pIPI);
        ini.Numero(s, u"vIPI"_s, ipi.vIPI);
    }
    // A zero or negative base leaves the group out, together with vDespAdu, vII and vIOF.
    if (imposto.II.vBc > Currency()) {
        const QString s = u"II"_s + i;
        ini.Numero(s, u"vBc"_s, imposto.II.vBc);
        ini.Numero(s, u"vDespAdu"_s, imposto.II.vDespAdu);
        ini.Numero(s, u"vII"_s, imposto.II.vII);
        ini.Numero(s, u"vIOF"_s, imposto.II.vIOF);
    }
    {
        const TPIS &pis = imposto.PIS;
        const TCOFINS &cofins = imposto.COFINS;
        const TPISST &pisST = imposto.PISST;
        const TCOFINSST &cofinsST = imposto.COFINSST;
        // CST 01 and 02 use base and rate, 03 uses quantity and value per unit, and 99 uses both.
        // For 01 the section gets CST, vBC, pPIS and vPIS; for a CST outside these four it gets
        // the CST alone. The braces fill ValoresContribuicao by position, so the pointers must
        // keep its order.
        EscreverContribuicao(ini, i, camposini::Pis, CstPisParaTexto(pis.CST),
                             pis.CST == TCstPis::pis01 || pis.CST == TCstPis::pis02 || pis.CST == TCstPis::pis99,
                             pis.CST == TCstPis::pis03 || pis.CST == TCstPis::pis99,
                             {&pis.vBC, &pis.pPIS, &pis.qBCProd, &pis.vAliqProd, &pis.vPIS});
        // Does not look at the CST of PIS: an item can get a PISST section even when its PIS
        // section holds nothing but the CST.
        EscreverContribuicaoST(ini, i, camposini::Pis, IndSomaPISSTParaTexto(pisST.indSomaPISST),
                               {&pisST.vBc, &pisST.pPis, &pisST.qBCProd, &pisST.vAliqProd, &pisST.vPIS});
        // The same choice by CST as for PIS. The conditions are spelled out again because the two
        // enumerations are different types.
        EscreverContribuicao(
            ini, i, camposini::Cofins, CstCofinsParaTexto(cofins.CST),
            cofins.CST == TCstCofins::cof01 || cofins.CST == TCstCofins::cof02 || cofins.CST == TCstCofins::cof99,
            cofins.CST == TCstCofins::cof03 || cofins.CST == TCstCofins::cof99,
            {&cofins.vBC, &cofins.pCOFINS, &cofins.qBCProd, &cofins.vAliqProd, &cofins.vCOFINS});
        EscreverContribuicaoST(
            ini, i, camposini::Cofins, IndSomaCOFINSSTParaTexto(cofinsST.indSomaCOFINSST),
            {&cofinsST.vBC, &cofinsST.pCOFINS, &cofinsST.qBCProd, &cofinsST.vAliqProd, &cofinsST.vCOFINS});
    }
    // The base opens the group. It does not exclude ICMS: an item with an ISSQN base still gets
    // its ICMS section above.
    if (imposto.ISSQN.vBC > Currency()) {
        const TISSQN &iss = imposto.ISSQN;
        const QString s = u"ISSQN"_s + i;
        ini.Numero(s, u"vBC"_s, iss.vBC);
        ini.Numero(s, u"vAliq"_s, iss.vAliq);
        ini.Numero(s, u"vISSQN"_s, iss.vISSQN);
        ini.Inteiro(s, u"cMunFG"_s, iss.cMunFG);
        ini.Texto(s, u"cListServ"_s, iss.cListServ);
        ini.Texto(s, u"cSitTrib"_s, ISSQNcSitTribParaTexto(iss.cSitTrib));
        ini.Numero(s, u"vDeducao"_s, iss.vDeducao);
        ini.Numero(s, u"vOutro"_s, iss.vOutro);
        ini.Numero(s, u"vDescIncond"_s, iss.vDescIncond);
        ini.Numero(s, u"vDescCond"_s, iss.vDescCond);
        ini.Numero(s, u"vISSRet"_s, iss.vISSRet);
        ini.Texto(s, u"indISS"_s, IndISSParaTexto(iss.indISS));
        ini.Texto(s, u"cServico"_s, iss.cServico);
        ini.Inteiro(s, u"cMun"_s, iss.cMun);
        ini.Inteiro(s, u"cPais"_s, iss.cPais);
        ini.Texto(s, u"nProcesso"_s, iss.nProcesso);
        ini.Texto(s, u"indIncentivo"_s, IndIncentivoParaTexto(iss.indIncentivo));
    }
    // The text decides: an xCampo without xTexto writes nothing. An item has one such remark, so
    // the section name needs no second counter.
    if (!det.obsCont.xTexto.isEmpty()) {
        ini.Texto(u"obsContItem"_s + i, u"xCampo"_s, det.obsCont.xCampo);
        ini.Texto(u"obsContItem"_s + i, u"xTexto"_s, det.obsCont.xTexto);
    }
    if (!det.obsFisco.xTexto.isEmpty()) {
        ini.Texto(u"obsFiscoItem"_s + i, u"xCampo"_s, det.obsFisco.xCampo);
        ini.Texto(u"obsFiscoItem"_s + i, u"xTexto"_s, det.obsFisco.xTexto);
    }
}

// Writes the document's totals as stored in NFe.Total. They are not summed again from the items,
// so they have to be filled in before Gerar is called.
void TNFeIniEscritor::Totais(const TNFe &NFe, SecoesIniEscritas &ini) const
{
    // Each row of Total has a member, so it is used without the test that the ICMS table needs.
    for (const auto &campo : camposini::Total)
        ini.Numero(u"Total"_s, campo.chave.toString(), NFe.Total.ICMSTot.*campo.membro);
    const TISSQNtot &iss = NFe.Total.ISSQNtot;
    const QString s = u"ISSQNtot"_s;
    ini.Numero(s, u"vServ"_s, iss.vServ);
    ini.Numero(s, u"vBC"_s, iss.vBC);
    ini.Numero(s, u"vISS"_s, iss.vISS);
    ini.Numero(s, u"vPIS"_s, iss.vPIS);
    ini.Numero(s, u"vCOFINS"_s, iss.vCOFINS);
    // dCompet is a plain date; startOfDay turns it into the date-time passed to DataHora.
    ini.DataHora(s, u"dCompet"_s, iss.dCompet.startOfDay());
    ini.Numero(s, u"vDeducao"_s, iss.vDeducao);
    ini.Numero(s, u"vOutro"_s, iss.vOutro);
    ini.Numero(s, u"vDescIncond"_s, iss.vDescIncond);
    ini.Numero(s, u"vDescCond"_s, iss.vDescCond);
    ini.Numero(s, u"vISSRet"_s, iss.vISSRet);
    ini.Texto(s, u"cRegTrib"_s, RegTribISSQNParaTexto(iss.cRegTrib));
    for (const auto &campo : camposini::RetTrib)
        ini.Numero(u"retTrib"_s, campo.chave.toString(), NFe.Total.retTrib.*campo.membro);
}

// Covers more than the carrier: autXML, the invoice with its instalments and the payments are
// written here too. The lists have no filter, so an entry with empty fields still takes its
// number, and the Transportador and Fatura fields are passed on without condition.
void TNFeIniEscritor::Transporte(const TNFe &NFe, SecoesIniEscritas &ini) const
{
    const TTransp &t = NFe.Transp;
    // The carrier, the retained tax, the vehicle, vagao and balsa share this one section, so their
    // keys must not clash: the vehicle's UF is written as UFPlaca because the carrier already
    // takes UF.
    const QString s = u"Transportador"_s;
    ini.Texto(s, u"modFrete"_s, ModalidadeFreteParaTexto(t.modFrete));
    ini.Texto(s, u"CNPJCPF"_s, t.Transporta.CNPJCPF);
    ini.Texto(s, u"xNome"_s, t.Transporta.xNome);
    ini.Texto(s, u"IE"_s, t.Transporta.IE);
    ini.Texto(s, u"xEnder"_s, t.Transporta.xEnder);
    ini.Texto(s, u"xMun"_s, t.Transporta.xMun);
    ini.Texto(s, u"UF"_s, t.Transporta.UF);
    ini.Numero(s, u"vServ"_s, t.retTransp.vServ);
    ini.Numero(s, u"vBCRet"_s, t.retTransp.vBCRet);
    ini.Numero(s, u"pICMSRet"_s, t.retTransp.pICMSRet);
    ini.Numero(s, u"vICMSRet"_s, t.retTransp.vICMSRet);
    ini.Texto(s, u"CFOP"_s, t.retTransp.CFOP);
    ini.Inteiro(s, u"cMunFG"_s, t.retTransp.cMunFG);
    ini.Texto(s, u"Placa"_s, t.veicTransp.placa);
    ini.Texto(s, u"UFPlaca"_s, t.veicTransp.UF);
    ini.Texto(s, u"RNTC"_s, t.veicTransp.RNTC);
    ini.Texto(s, u"vagao"_s, t.vagao);
    ini.Texto(s, u"balsa"_s, t.balsa);

    // Two digits, in line with the maximum of 99: the first entry is autXML01.
    for (qsizetype p = 0; p < NFe.autXML.Count(); ++p)
        ini.Texto(u"autXML"_s + n2(p + 1), u"CNPJCPF"_s, NFe.autXML[p].CNPJCPF);

    for (qsizetype n = 0; n < t.Reboque.Count(); ++n) {
        const QString sr = u"Reboque"_s + n3(n + 1);
        ini.Texto(sr, u"placa"_s, t.Reboque[n].placa);
        ini.Texto(sr, u"UF"_s, t.Reboque[n].UF);
        ini.Texto(sr, u"RNTC"_s, t.Reboque[n].RNTC);
    }
    for (qsizetype n = 0; n < t.Vol.Count(); ++n) {
        const TVolCollectionItem &vol = t.Vol[n];
        const QString sv = u"Volume"_s + n3(n + 1);
        ini.Inteiro(sv, u"qVol"_s, vol.qVol);
        ini.Texto(sv, u"esp"_s, vol.esp);
        ini.Texto(sv, u"marca"_s, vol.marca);
        ini.Texto(sv, u"nVol"_s, vol.nVol);
        ini.Numero(sv, u"pesoL"_s, vol.pesoL);
        ini.Numero(sv, u"pesoB"_s, vol.pesoB);
        // Seals are numbered within their volume: Lacre002001 is the first seal of the second
        // volume.
        for (qsizetype m = 0; m < vol.Lacres.Count(); ++m)
            ini.Texto(u"Lacre"_s + n3(n + 1) + n3(m + 1), u"nLacre"_s, vol.Lacres[m].nLacre);
    }

    const TFat &fat = NFe.Cobr.Fat;
    ini.Texto(u"Fatura"_s, u"nFat"_s, fat.nFat);
    ini.Numero(u"Fatura"_s, u"vOrig"_s, fat.vOrig);
    ini.Numero(u"Fatura"_s, u"vDesc"_s, fat.vDesc);
    ini.Numero(u"Fatura"_s, u"vLiq"_s, fat.vLiq);
    for (qsizetype n = 0; n < NFe.Cobr.Dup.Count(); ++n) {
        const TDupCollectionItem &dup = NFe.Cobr.Dup[n];
        const QString sd = u"Duplicata"_s + n3(n + 1);
        ini.Texto(sd, u"nDup"_s, dup.nDup);
        ini.Data(sd, u"dVenc"_s, dup.dVenc);
        ini.Numero(sd, u"vDup"_s, dup.vDup);
    }
    for (qsizetype n = 0; n < NFe.pag.Count(); ++n) {
        const TpagCollectionItem &pag = NFe.pag[n];
        const QString sp = u"pag"_s + n3(n + 1);
        ini.Texto(sp, u"tPag"_s, FormaPagamentoParaTexto(pag.tPag));
        ini.Texto(sp, u"xPag"_s, pag.xPag);
        ini.Numero(sp, u"vPag"_s, pag.vPag);
        ini.Data(sp, u"dPag"_s, pag.dPag);
        ini.Texto(sp, u"CNPJPag"_s, pag.CNPJPag);
        ini.Texto(sp, u"UFPag"_s, pag.UFPag);
        // Each payment has its own indPag, apart from the one that Identificacao writes for the
        // whole document.
        ini.Texto(sp, u"indPag"_s, IndicadorPagamentoParaTexto(pag.indPag));
        ini.Texto(sp, u"tpIntegra"_s, TpIntegraParaTexto(pag.tpIntegra));
        ini.Texto(sp, u"CNPJ"_s, pag.CNPJ);
        ini.Texto(sp, u"tBand"_s, BandeiraCartaoParaTexto(pag.tBand));
        ini.Texto(sp, u"cAut"_s, pag.cAut);
        ini.Texto(sp, u"CNPJReceb"_s, pag.CNPJReceb);
        ini.Texto(sp, u"idTermPag"_s, pag.idTermPag);
        // vTroco belongs to the payment list as a whole, not to one payment, so it goes into the
        // last section alone: with three payments, into pag003. With no payments the loop does not
        // run and vTroco is not written.
        if (n == NFe.pag.Count() - 1)
            ini.Numero(sp, u"vTroco"_s, NFe.pag.vTroco);
    }
}

// Writes the groups that close the form. Exporta and Compra depend on fields of their own;
// infIntermed, DadosAdicionais, cana, infRespTec and procNFe are passed on without a test, so
// their fields go to the writer even when the document does not use them.
void TNFeIniEscritor::Fechamento(const TNFe &NFe, SecoesIniEscritas &ini) const
{
    ini.Texto(u"infIntermed"_s, u"CNPJ"_s, NFe.infIntermed.CNPJ);
    ini.Texto(u"infIntermed"_s, u"idCadIntTran"_s, NFe.infIntermed.idCadIntTran);

    const TInfAdic &adic = NFe.InfAdic;
    ini.Texto(u"DadosAdicionais"_s, u"infAdFisco"_s, adic.infAdFisco);
    ini.Texto(u"DadosAdicionais"_s, u"infCpl"_s, adic.infCpl);
    for (qsizetype n = 0; n < adic.obsCont.Count(); ++n) {
        // The obsCont entries go to sections named InfAdic, while the free texts of the InfAdic
        // member are in DadosAdicionais above. The section names do not follow the member names
        // here.
        ini.Texto(u"InfAdic"_s + n3(n + 1), u"xCampo"_s, adic.obsCont[n].xCampo);
        ini.Texto(u"InfAdic"_s + n3(n + 1), u"xTexto"_s, adic.obsCont[n].xTexto);
    }
    for (qsizetype n = 0; n < adic.obsFisco.Count(); ++n) {
        ini.Texto(u"ObsFisco"_s + n3(n + 1), u"xCampo"_s, adic.obsFisco[n].xCampo);
        ini.Texto(u"ObsFisco"_s + n3(n + 1), u"xTexto"_s, adic.obsFisco[n].xTexto);
    }
    for (qsizetype n = 0; n < adic.procRef.Count(); ++n) {
        const QString sp = u"procRef"_s + n3(n + 1);
        ini.Texto(sp, u"nProc"_s, adic.procRef[n].nProc);
        ini.Texto(sp, u"indProc"_s, IndicadorProcessoParaTexto(adic.procRef[n].indProc));
        ini.Texto(sp, u"tpAto"_s, TpAtoParaTexto(adic.procRef[n].tpAto));
    }
    // Either state is enough, and then all five fields are passed on, including the state that is
    // empty.
    if (!NFe.exporta.UFembarq.isEmpty() || !NFe.exporta.UFSaidaPais.isEmpty()) {
        const QString s = u"Exporta"_s;
        ini.Texto(s, u"UFembarq"_s, NFe.exporta.UFembarq);
        ini.Texto(s, u"xLocEmbarq"_s, NFe.exporta.xLocEmbarq);
        ini.Texto(s, u"UFSaidaPais"_s, NFe.exporta.UFSaidaPais);
        ini.Texto(s, u"xLocExporta"_s, NFe.exporta.xLocExporta);
        ini.Texto(s, u"xLocDespacho"_s, NFe.exporta.xLocDespacho);
    }
    // xNEmp decides; an xPed or xCont on its own does not bring the section.
    if (!NFe.compra.xNEmp.isEmpty()) {
        ini.Texto(u"Compra"_s, u"xNEmp"_s, NFe.compra.xNEmp);
        ini.Texto(u"Compra"_s, u"xPed"_s, NFe.compra.xPed);
        ini.Texto(u"Compra"_s, u"xCont"_s, NFe.compra.xCont);
    }
    const TCana &cana = NFe.cana;
    ini.Texto(u"cana"_s, u"safra"_s, cana.safra);
    ini.Texto(u"cana"_s, u"ref"_s, cana.ref);
    ini.Numero(u"cana"_s, u"qTotMes"_s, cana.qTotMes);
    ini.Numero(u"cana"_s, u"qTotAnt"_s, cana.qTotAnt);
    ini.Numero(u"cana"_s, u"qTotGer"_s, cana.qTotGer);
    ini.Numero(u"cana"_s, u"vFor"_s, cana.vFor);
    ini.Numero(u"cana"_s, u"vTotDed"_s, cana.vTotDed);
    ini.Numero(u"cana"_s, u"vLiqFor"_s, cana.vLiqFor);
    // The counter is the position in the list and the day is a value: a first entry for day 15
    // goes to forDia001 with 15 under dia.
    for (qsizetype n = 0; n < cana.fordia.Count(); ++n) {
        ini.Inteiro(u"forDia"_s + n3(n + 1), u"dia"_s, cana.fordia[n].dia);
        ini.Numero(u"forDia"_s + n3(n + 1), u"qtde"_s, cana.fordia[n].qtde);
    }
    for (qsizetype n = 0; n < cana.deduc.Count(); ++n) {
        ini.Texto(u"deduc"_s + n3(n + 1), u"xDed"_s, cana.deduc[n].xDed);
        ini.Numero(u"deduc"_s + n3(n + 1), u"vDed"_s, cana.deduc[n].vDed);
    }
    const TinfRespTec &resp = NFe.infRespTec;
    ini.Texto(u"infRespTec"_s, u"CNPJ"_s, resp.CNPJ);
    ini.Texto(u"infRespTec"_s, u"xContato"_s, resp.xContato);
    ini.Texto(u"infRespTec"_s, u"email"_s, resp.email);
    ini.Texto(u"infRespTec"_s, u"fone"_s, resp.fone);

    // The protocol is written as it stands, with no test of nProt or cStat, so the section's
    // presence does not show that the document was authorised; its values have to be read. Its
    // chNFe is a field apart from infNFe.ID, and the key check at the start of Gerar covers only
    // the latter.
    const TProcNFe &proc = NFe.procNFe;
    const QString s = u"procNFe"_s;
    ini.Texto(s, u"tpAmb"_s, TipoAmbienteParaTexto(proc.tpAmb));
    ini.Texto(s, u"verAplic"_s, proc.verAplic);
    ini.Texto(s, u"chNFe"_s, proc.chNFe);
    ini.DataHora(s, u"dhRecbto"_s, proc.dhRecbto);
    ini.Texto(s, u"nProt"_s, proc.nProt);
    ini.Texto(s, u"digVal"_s, proc.digVal);
    ini.Inteiro(s, u"cStat"_s, proc.cStat);
    ini.Texto(s, u"xMotivo"_s, proc.xMotivo);
}

}  // namespace kivo
