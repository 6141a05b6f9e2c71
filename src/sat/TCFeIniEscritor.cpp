/*
 * Turns a CF-e into INI text. Gerar collects the sections in one SecoesIniEscritas, first the
 * heading groups, then the product and taxes of each item, last the totals, payments and
 * observations, and renders them together at the end. The methods share no state but that
 * collector, and the section name passed with each key decides where it lands. Many of the names
 * are ones TCFeIniLeitor looks up, so a rename here must be matched there.
 */
#include "sat/TCFeIniEscritor.h"

#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/tabelas/CodigosTributarios.h"
#include "dfe/texto/SecoesIniEscritas.h"
#include "sat/TCFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Never cut: a 1000th element gets a section of its own rather than overwriting the 100th.
QString n3(qsizetype n) { return QString::number(n).rightJustified(3, u'0'); }

// An invalid date gives an empty text, so the key is passed on with no value.
QString data(const QDate &d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); }

}  // namespace

QString TCFeIniEscritor::Gerar(const TCFe &cfe)
{
    SecoesIniEscritas ini;
    Cabecalho(cfe, ini);
    // Sections are numbered by position in Det, not by nItem: the first item is "001" even if its
    // nItem says otherwise.
    for (qsizetype i = 0; i < cfe.Det.size(); ++i) {
        const QString n = n3(i + 1);
        Item(cfe.Det[i], n, ini);
        Impostos(cfe.Det[i], n, ini);
    }
    Fechamento(cfe, ini);
    return ini.TextoIni();
}

// Each group is passed on whether or not it is filled. The variable s holds the section name until
// its next assignment, so a key added here must stand under the right one.
void TCFeIniEscritor::Cabecalho(const TCFe &cfe, SecoesIniEscritas &ini)
{
    QString s = u"infCFe"_s;
    ini.Texto(s, u"ID"_s, cfe.infCFe.ID);
    ini.Numero(s, u"VersaoDadosEnt"_s, cfe.infCFe.versaoDadosEnt);
    ini.Numero(s, u"versao"_s, cfe.infCFe.versao);
    ini.Inteiro(s, u"versaoSB"_s, cfe.infCFe.versaoSB);

    s = u"Identificacao"_s;
    const cfe::Tide &ide = cfe.ide;
    ini.Inteiro(s, u"cUF"_s, ide.cUF);
    ini.Inteiro(s, u"cNF"_s, ide.cNF);
    ini.Inteiro(s, u"mod"_s, ide.modelo);
    ini.Inteiro(s, u"nserieSAT"_s, ide.nserieSAT);
    ini.Inteiro(s, u"nCFe"_s, ide.nCFe);
    ini.Texto(s, u"dhEmi"_s, data(ide.dEmi()));
    ini.Inteiro(s, u"cDV"_s, ide.cDV);
    ini.Texto(s, u"tpAmb"_s, TipoAmbienteParaTexto(ide.tpAmb));
    ini.Texto(s, u"CNPJ"_s, ide.CNPJ);
    ini.Texto(s, u"signAC"_s, ide.signAC);
    ini.Texto(s, u"assinaturaQRCODE"_s, ide.assinaturaQRCODE);
    ini.Inteiro(s, u"numeroCaixa"_s, ide.numeroCaixa);

    s = u"Emitente"_s;
    const cfe::TEmit &e = cfe.Emit;
    ini.Texto(s, u"CNPJ"_s, e.CNPJ);
    ini.Texto(s, u"xNome"_s, e.xNome);
    ini.Texto(s, u"xFant"_s, e.xFant);
    ini.Texto(s, u"xLgr"_s, e.EnderEmit.xLgr);
    ini.Texto(s, u"nro"_s, e.EnderEmit.nro);
    ini.Texto(s, u"xCpl"_s, e.EnderEmit.xCpl);
    ini.Texto(s, u"xBairro"_s, e.EnderEmit.xBairro);
    ini.Texto(s, u"xMun"_s, e.EnderEmit.xMun);
    ini.Inteiro(s, u"CEP"_s, e.EnderEmit.CEP);
    ini.Texto(s, u"IE"_s, e.IE);
    ini.Texto(s, u"IM"_s, e.IM);
    ini.Texto(s, u"cRegTrib"_s, RegTribParaTexto(e.cRegTrib));
    ini.Texto(s, u"cRegTribISSQN"_s, RegTribISSQNParaTexto(e.cRegTribISSQN));
    ini.Texto(s, u"indRatISSQN"_s, IndRatISSQNParaTexto(e.indRatISSQN));

    // The document goes under one key, CNPJCPF, whether it is a company's or a person's; the
    // reader accepts CNPJ and CPF too.
    s = u"Destinatario"_s;
    ini.Texto(s, u"CNPJCPF"_s, cfe.Dest.CNPJCPF);
    ini.Texto(s, u"xNome"_s, cfe.Dest.xNome);

    s = u"Entrega"_s;
    // Written even when there is no delivery address; the reader skips the section when xLgr is
    // empty, so blanks are not taken for an address.
    const cfe::TEntrega &ent = cfe.Entrega;
    ini.Texto(s, u"xLgr"_s, ent.xLgr);
    ini.Texto(s, u"nro"_s, ent.nro);
    ini.Texto(s, u"xCpl"_s, ent.xCpl);
    ini.Texto(s, u"xBairro"_s, ent.xBairro);
    ini.Texto(s, u"xMun"_s, ent.xMun);
    ini.Texto(s, u"UF"_s, ent.UF);
}

// Fills the product and observation sections of one item. The padded number comes from Gerar, so
// item 2 gives "Produto002" and "ObsFisco002".
void TCFeIniEscritor::Item(const cfe::TDetCollectionItem &det, const QString &n, SecoesIniEscritas &ini)
{
    const QString s = u"Produto"_s + n;
    const cfe::TProd &p = det.Prod;
    ini.Texto(s, u"cProd"_s, p.cProd);
    ini.Texto(s, u"cEAN"_s, p.cEAN);
    ini.Texto(s, u"xProd"_s, p.xProd);
    ini.Texto(s, u"NCM"_s, p.NCM);
    ini.Texto(s, u"CEST"_s, p.CEST);
    ini.Texto(s, u"CFOP"_s, p.CFOP);
    ini.Texto(s, u"uCom"_s, p.uCom);
    ini.Numero(s, u"qCom"_s, p.qCom);
    ini.Numero(s, u"vUnCom"_s, p.vUnCom);
    ini.Numero(s, u"vProd"_s, p.vProd);
    ini.Texto(s, u"indRegra"_s, IndRegraParaTexto(p.indRegra));
    ini.Numero(s, u"vDesc"_s, p.vDesc);
    ini.Numero(s, u"vOutro"_s, p.vOutro);
    ini.Numero(s, u"vItem"_s, p.vItem);
    ini.Numero(s, u"vRatDesc"_s, p.vRatDesc);
    ini.Numero(s, u"vRatAcr"_s, p.vRatAcr);
    ini.Inteiro(s, u"cANP"_s, p.cANP);
    // Kept with the taxes in memory but written with the product, which is where the reader looks
    // for it.
    ini.Numero(s, u"vItem12741"_s, det.Imposto.vItem12741);
    ini.Texto(s, u"infAdProd"_s, det.infAdProd);

    // One pair of keys per item: its first observation.
    const cfe::TobsFiscoDetCollectionItem obs = p.obsFiscoDet.value(0);
    // The Det ending keeps these keys apart from the xCampo and xTexto that Fechamento adds to the
    // same section. The reader's list of document observations looks for xCampo or Campo, so a
    // section holding just these two ends it.
    ini.Texto(u"ObsFisco"_s + n, u"xCampoDet"_s, obs.xCampoDet);
    ini.Texto(u"ObsFisco"_s + n, u"xTextoDet"_s, obs.xTextoDet);
}

// Writes the six tax groups without testing which ones apply, so both CST and CSOSN appear
// whatever the emitter's regime, and ISSQN appears for goods too.
void TCFeIniEscritor::Impostos(const cfe::TDetCollectionItem &det, const QString &n, SecoesIniEscritas &ini)
{
    const cfe::TImposto &imp = det.Imposto;
    QString s = u"ICMS"_s + n;
    ini.Texto(s, u"orig"_s, OrigemMercadoriaParaTexto(imp.ICMS.orig));
    ini.Texto(s, u"CST"_s, CSTIcmsParaTexto(imp.ICMS.CST));
    ini.Texto(s, u"CSOSN"_s, CSOSNIcmsParaTexto(imp.ICMS.CSOSN));
    ini.Numero(s, u"pICMS"_s, imp.ICMS.pICMS);
    ini.Numero(s, u"vICMS"_s, imp.ICMS.vICMS);

    s = u"PIS"_s + n;
    ini.Texto(s, u"CST"_s, CstPisParaTexto(imp.PIS.CST));
    ini.Numero(s, u"vBC"_s, imp.PIS.vBC);
    ini.Numero(s, u"pPIS"_s, imp.PIS.pPIS);
    ini.Numero(s, u"vPIS"_s, imp.PIS.vPIS);
    ini.Numero(s, u"qBCProd"_s, imp.PIS.qBCProd);
    ini.Numero(s, u"vAliqProd"_s, imp.PIS.vAliqProd);

    s = u"PISST"_s + n;
    ini.Numero(s, u"vBc"_s, imp.PISST.vBc);
    ini.Numero(s, u"pPis"_s, imp.PISST.pPis);
    ini.Numero(s, u"qBCProd"_s, imp.PISST.qBCProd);
    ini.Numero(s, u"vAliqProd"_s, imp.PISST.vAliqProd);
    ini.Numero(s, u"vPIS"_s, imp.PISST.vPIS);

    s = u"COFINS"_s + n;
    ini.Texto(s, u"CST"_s, CstCofinsParaTexto(imp.COFINS.CST));
    ini.Numero(s, u"vBC"_s, imp.COFINS.vBC);
    ini.Numero(s, u"pCOFINS"_s, imp.COFINS.pCOFINS);
    ini.Numero(s, u"vCOFINS"_s, imp.COFINS.vCOFINS);
    ini.Numero(s, u"vAliqProd"_s, imp.COFINS.vAliqProd);
    ini.Numero(s, u"qBCProd"_s, imp.COFINS.qBCProd);

    s = u"COFINSST"_s + n;
    ini.Numero(s, u"vBC"_s, imp.COFINSST.vBC);
    ini.Numero(s, u"pCOFINS"_s, imp.COFINSST.pCOFINS);
    ini.Numero(s, u"qBCProd"_s, imp.COFINSST.qBCProd);
    ini.Numero(s, u"vAliqProd"_s, imp.COFINSST.vAliqProd);
    ini.Numero(s, u"vCOFINS"_s, imp.COFINSST.vCOFINS);

    s = u"ISSQN"_s + n;
    ini.Numero(s, u"vDeducISSQN"_s, imp.ISSQN.vDeducISSQN);
    ini.Numero(s, u"vBC"_s, imp.ISSQN.vBC);
    ini.Numero(s, u"vAliq"_s, imp.ISSQN.vAliq);
    ini.Numero(s, u"vISSQN"_s, imp.ISSQN.vISSQN);
    ini.Inteiro(s, u"cMunFG"_s, imp.ISSQN.cMunFG);
    ini.Texto(s, u"cListServ"_s, imp.ISSQN.cListServ);
    ini.Texto(s, u"cServTribMun"_s, imp.ISSQN.cServTribMun);
    ini.Inteiro(s, u"cNatOp"_s, imp.ISSQN.cNatOp);
    ini.Texto(s, u"indIncFisc"_s, IndIncentivoParaTexto(imp.ISSQN.indIncFisc));
}

// Writes what belongs to the whole sale. It runs after the items, so an "ObsFisco" section begun
// by an item gains the document's keys here.
void TCFeIniEscritor::Fechamento(const TCFe &cfe, SecoesIniEscritas &ini)
{
    QString s = u"Total"_s;
    const cfe::TICMSTot &icms = cfe.Total.ICMSTot;
    ini.Numero(s, u"vICMS"_s, icms.vICMS);
    ini.Numero(s, u"vProd"_s, icms.vProd);
    ini.Numero(s, u"vDesc"_s, icms.vDesc);
    ini.Numero(s, u"vPIS"_s, icms.vPIS);
    ini.Numero(s, u"vCOFINS"_s, icms.vCOFINS);
    ini.Numero(s, u"vPISST"_s, icms.vPISST);
    ini.Numero(s, u"vCOFINSST"_s, icms.vCOFINSST);
    ini.Numero(s, u"vOutro"_s, icms.vOutro);
    // vCFe sits on Total itself, beside ICMSTot, yet shares its section.
    ini.Numero(s, u"vCFe"_s, cfe.Total.vCFe);

    s = u"DescAcrEntr"_s;
    ini.Numero(s, u"vDescSubtot"_s, cfe.Total.DescAcrEntr.vDescSubtot);
    ini.Numero(s, u"vAcresSubtot"_s, cfe.Total.DescAcrEntr.vAcresSubtot);
    ini.Numero(s, u"vCFeLei12741"_s, cfe.Total.vCFeLei12741);

    s = u"ISSQNtot"_s;
    const cfe::TISSQNtot &iss = cfe.Total.ISSQNtot;
    ini.Numero(s, u"vBC"_s, iss.vBC);
    ini.Numero(s, u"vISS"_s, iss.vISS);
    ini.Numero(s, u"vPIS"_s, iss.vPIS);
    ini.Numero(s, u"vCOFINS"_s, iss.vCOFINS);
    ini.Numero(s, u"vPISST"_s, iss.vPISST);
    ini.Numero(s, u"vCOFINSST"_s, iss.vCOFINSST);

    // One section per payment, "pag001" upwards; a CF-e without payments gets none, and so no
    // vTroco either.
    for (qsizetype i = 0; i < cfe.Pagto.size(); ++i) {
        const cfe::TMPCollectionItem &mp = cfe.Pagto[i];
        s = u"pag"_s + n3(i + 1);
        ini.Texto(s, u"cMP"_s, CodigoMPParaTexto(mp.cMP));
        ini.Numero(s, u"vMP"_s, mp.vMP);
        ini.Inteiro(s, u"cAdmC"_s, mp.cAdmC);
        ini.Texto(s, u"cAut"_s, mp.cAut);
        // The change belongs to the collection and not to one payment, so each section repeats the
        // same value.
        ini.Numero(s, u"vTroco"_s, cfe.Pagto.vTroco);
    }

    ini.Texto(u"DadosAdicionais"_s, u"infCpl"_s, cfe.InfAdic.infCpl);
    // Up to layout 0.07 the observations are part of the additional data, from 0.08 on the
    // document's own: a CF-e holds them in one list or the other, written one after the other.
    const QList<cfe::TobsFiscoCollectionItem> observacoes = cfe.InfAdic.obsFisco + cfe.obsFisco;
    // The numbers run on across both lists: two entries in InfAdic and one in the document would
    // give "ObsFisco001" to "ObsFisco003".
    for (qsizetype i = 0; i < observacoes.size(); ++i) {
        s = u"ObsFisco"_s + n3(i + 1);
        ini.Texto(s, u"xCampo"_s, observacoes[i].xCampo);
        ini.Texto(s, u"xTexto"_s, observacoes[i].xTexto);
    }
}

}  // namespace kivo
