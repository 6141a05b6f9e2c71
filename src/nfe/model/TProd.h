#pragma once

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/TNFeLista.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>

namespace kivo {

// Product of an item with the specialised details of the layout. Values the layout holds as binary
// floating point (unit values, presumed credit, cane quantities) are exact decimals here.

struct TNVECollectionItem {
    QString NVE;  // two letters and four digits
};
using TNVECollection = TNFeLista<TNVECollectionItem>;

struct TCredPresumidoCollectionItem {
    QString cCredPresumido;
    Decimal pCredPresumido;
    Decimal vCredPresumido;
};
using TCredPresumidoCollection = TNFeLista<TCredPresumidoCollectionItem>;

struct TAdiCollectionItem {
    int nAdicao = 0;
    int nSeqAdi = 0;
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
};
using TAdiCollection = TNFeLista<TAdiCollectionItem>;

// Import declaration.
struct TDICollectionItem {
    QString nDi;
    QDate dDi;
    QString xLocDesemb;
    QString UFDesemb;
    QDate dDesemb;
    TTipoViaTransp tpViaTransp = TTipoViaTransp::tvMaritima;
    Currency vAFRMM;
    TTipoIntermedio tpIntermedio = TTipoIntermedio::tiContaPropria;
    QString CNPJ;
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection adi;
};
using TDICollection = TNFeLista<TDICollectionItem>;

struct TdetExportCollectionItem {
    QString nDraw;
    QString nRE;
    QString chNFe;
    Currency qExport;
};
using TdetExportCollection = TNFeLista<TdetExportCollectionItem>;

// Batch tracking.
struct TRastroCollectionItem {
    QString nLote;
    Currency qLote;
    QDate dFab;
    QDate dVal;
    QString cAgreg;
};
using TRastroCollection = TNFeLista<TRastroCollectionItem>;

// New vehicle; absent while chassi is blank.
struct TveicProd {
    TTipoOperacao tpOP = TTipoOperacao::toVendaConcessionaria;
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString Cilin;
    QString pesoL;
    QString pesoB;
    QString nSerie;
    QString tpComb;
    QString nMotor;
    QString CMT;
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TCondicaoVeiculo condVeic = TCondicaoVeiculo::cvAcabado;
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;

    // The fuel type as text ("03 - DIESEL" for "3" or "03"); tpComb itself when it is no known code.
    QString CombDescricao() const;
};

struct TmedCollectionItem {
    QString cProdANVISA;  // or "ISENTO"
    QString xMotivoIsencao;
    QString nLote;  // batch data: layouts before 4.00
    Currency qLote;
    QDate dFab;
    QDate dVal;
    Currency vPMC;
};
using TmedCollection = TNFeLista<TmedCollectionItem>;

struct TarmaCollectionItem {
    TTipoArma tpArma = TTipoArma::taUsoPermitido;
    QString nSerie;
    QString nCano;
    QString descr;
};
using TarmaCollection = TNFeLista<TarmaCollectionItem>;

struct TCIDE {
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
};

// Fuel ICMS of the layouts before 2.00.
struct TICMSComb {
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
};

struct TICMSInter {
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
};

struct TICMSCons {
    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    QString UFcons;
};

// Pump meter readings; absent while nBico is 0.
struct Tencerrante {
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    Currency vEncIni;
    Currency vEncFin;
};

struct TorigCombCollectionItem {
    TindImport indImport = TindImport::iiNacional;
    int cUFOrig = 0;
    Currency pOrig;
};
using TorigCombCollection = TNFeLista<TorigCombCollectionItem>;

// Fuel; absent while cProdANP is 0 or less.
struct TComb {
    int cProdANP = 0;
    Currency pMixGN;  // layouts before 4.00
    QString descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;
    QString CODIF;
    Currency qTemp;
    QString UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    TorigCombCollection origComb;
};

struct TProd {
    QString cProd;
    int nItem = 0;  // numbered by the caller
    QString cEAN;   // GTIN or "SEM GTIN"
    QString cBarra;
    QString xProd;
    QString NCM;
    TNVECollection NVE;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    Currency qCom;
    Decimal vUnCom;
    Currency vProd;
    QString cEANTrib;
    QString cBarraTrib;
    QString uTrib;
    Currency qTrib;
    Decimal vUnTrib;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TIndicadorTotal IndTot = TIndicadorTotal::itSomaTotalNFe;
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    QString CEST;
    TIndEscala indEscala = TIndEscala::ieNenhum;
    QString CNPJFab;
    QString cBenef;
    TCredPresumidoCollection CredPresumido;
};

}  // namespace kivo
