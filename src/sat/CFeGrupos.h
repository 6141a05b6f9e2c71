/*
 * Plain value types that hold the contents of one CF-e: identification, issuer, customer, items
 * with their taxes, totals, payments and additional information. They nest by value, so a
 * default-constructed group is complete and assigning {} resets it. Nothing here calculates or
 * validates: totals and item values are stored as they were set. Only the emission moment has
 * logic, because its date and time share one stored value.
 */
#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/tabelas/CodigosTributarios.h"
#include "platform/money/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kivo {

// The emission moment of a CF-e: one stored date-time seen as a date (time 00:00) and as a time of
// day; setting one part keeps the other.
class DataHoraCFe {
public:
    QDate dEmi() const { return m_valor.date(); }
    // An unset moment answers with a null time, so it can be told apart from midnight.
    QTime hEmi() const { return m_valor.isValid() ? m_valor.time() : QTime(); }
    QDateTime dhEmi() const { return m_valor; }
    void setdEmi(const QDate &data);
    // Only the date part is taken: passing 10 May 14:30 to a moment at 09:00 gives 10 May 09:00.
    // setdhEmi replaces both parts.
    void setdEmi(const QDateTime &data) { setdEmi(data.date()); }
    void sethEmi(const QTime &hora);
    void setdhEmi(const QDateTime &valor) { m_valor = valor; }
    void clear() { m_valor = QDateTime(); }

private:
    QDateTime m_valor;
};

}  // namespace kivo

// The groups of a CF-e (model 59). They share names with the NF-e's groups, hence their namespace.
namespace kivo::cfe {

struct TInfCFe {
    Currency versao;
    Currency versaoDadosEnt;
    int versaoSB = 0;
    QString ID;  // the access key without the "CFe" prefix
};

// The inherited clear() empties only the emission moment; the fields declared here keep their
// values.
struct Tide : DataHoraCFe {
    int cUF = 0;
    int cNF = 0;
    int modelo = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    int cDV = 0;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString CNPJ;
    QString signAC;
    QString assinaturaQRCODE;
    int numeroCaixa = 0;
};

struct TenderEmit {
    QString xLgr, nro, xCpl, xBairro, xMun;
    int CEP = 0;
};

struct TEmit {
    QString CNPJ, xNome, xFant;
    TenderEmit EnderEmit;
    QString IE, IM;
    TRegTrib cRegTrib = TRegTrib::RTSimplesNacional;
    TRegTribISSQN cRegTribISSQN = TRegTribISSQN::RTISSNenhum;
    TindRatISSQN indRatISSQN = TindRatISSQN::irSim;
};

struct TDest {
    QString CNPJCPF, xNome;
};

struct TEntrega {
    QString xLgr, nro, xCpl, xBairro, xMun, UF;
    bool vazia() const;
};

struct TobsFiscoDetCollectionItem {
    QString xCampoDet, xTextoDet;
};

// Quantity and unit price are binary doubles while the amounts are Currency, so do not compare
// those two for exact equality.
struct TProd {
    QString cProd, cEAN, xProd, NCM, CEST, CFOP, uCom;
    bool EhCombustivel = false;
    double qCom = 0;
    double vUnCom = 0;
    Currency vProd;
    TindRegra indRegra = TindRegra::irArredondamento;
    Currency vDesc, vOutro, vItem, vRatDesc, vRatAcr;
    QList<TobsFiscoDetCollectionItem> obsFiscoDet;
    qint64 cANP = 0;
};

struct TICMS {
    TOrigemMercadoria orig = TOrigemMercadoria::oeNacional;
    TCSTIcms CST = TCSTIcms::cst00;
    TCSOSNIcms CSOSN = TCSOSNIcms::csosnVazio;
    Currency pICMS, vICMS;
};

struct TPIS {
    TCstPis CST = TCstPis::pis01;
    Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

struct TPISST {
    Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
};

// vAliqProd comes before qBCProd here, the reverse of TPIS. All five amounts have the same type,
// so a positional initializer copied from TPIS would swap the two without a compiler error.
struct TCOFINS {
    TCstCofins CST = TCstCofins::cof01;
    Currency vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
};

struct TCOFINSST {
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
};

struct TISSQN {
    Currency vDeducISSQN, vBC, vAliq, vISSQN;
    int cMunFG = 0;
    QString cListServ, cServTribMun;
    int cNatOp = 0;
    TindIncentivo indIncFisc = TindIncentivo::iiNao;
};

// Every tax group exists in each item, used or not; whether one applies has to be judged from its
// values.
struct TImposto {
    Currency vItem12741;
    TICMS ICMS;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
};

struct TDetCollectionItem {
    int nItem = 0;
    TProd Prod;
    TImposto Imposto;
    QString infAdProd;
};

struct TICMSTot {
    Currency vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro;
};

struct TISSQNtot {
    Currency vBC, vISS, vPIS, vCOFINS, vPISST, vCOFINSST;
};

struct TDescAcrEntr {
    Currency vDescSubtot, vAcresSubtot;
};

// vCFe is stored on its own: changing items, discounts or payments does not update it.
struct TTotal {
    TICMSTot ICMSTot;
    Currency vCFe;
    TISSQNtot ISSQNtot;
    TDescAcrEntr DescAcrEntr;
    Currency vCFeLei12741;
};

struct TMPCollectionItem {
    TCodigoMP cMP = TCodigoMP::mpDinheiro;
    Currency vMP;
    int cAdmC = 0;
    QString cAut;
};

// The payments and the change.
struct TMPCollection : QList<TMPCollectionItem> {
    Currency vTroco;
    // The reference points into the list, and a later New may move the elements. Finish filling
    // one payment before adding the next.
    TMPCollectionItem &New() { return emplaceBack(); }
    // Differs from the inherited clear(), which removes the payments but leaves vTroco as it was.
    void Clear()
    {
        clear();
        vTroco = Currency();
    }
};

struct TobsFiscoCollectionItem {
    QString xCampo, xTexto;
};

struct TInfAdic {
    QString infCpl;
    QList<TobsFiscoCollectionItem> obsFisco;  // layouts up to 0.07
};

}  // namespace kivo::cfe
