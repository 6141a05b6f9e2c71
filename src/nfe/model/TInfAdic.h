/*
 * Plain value structs with no logic of their own, filled from the XML by TNFeR::LerFechamento.
 * Repeated groups are held in owning lists, so copying one of these structs copies its items too
 * and nothing is shared between documents. Money amounts are Currency, whereas the sugar-cane
 * quantity totals are Decimal.
 */
#pragma once

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/TNFeLista.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QString>

namespace kivo {

// The closing groups of the document: additional information, export, public purchase, sugar cane.

struct TobsCollectionItem {
    // Read from an attribute of obsCont or obsFisco, while xTexto comes from a child element.
    QString xCampo;
    QString xTexto;
};
using TobsContCollection = TNFeLista<TobsCollectionItem>;
using TobsFiscoCollection = TNFeLista<TobsCollectionItem>;

struct TprocRefCollectionItem {
    QString nProc;
    TIndicadorProcesso indProc = TIndicadorProcesso::ipSEFAZ;
    TtpAto tpAto = TtpAto::taNenhum;
};
using TprocRefCollection = TNFeLista<TprocRefCollectionItem>;

struct TInfAdic {
    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

struct TExporta {
    QString UFembarq;     // layouts before 3.10
    QString xLocEmbarq;   // layouts before 3.10
    QString UFSaidaPais;
    QString xLocExporta;
    QString xLocDespacho;
};

struct TCompra {
    QString xNEmp;
    QString xPed;
    QString xCont;
};

struct TForDiaCollectionItem {
    // Read from an attribute of forDia; text that is not a number gives 0.
    int dia = 0;
    Currency qtde;
};
using TForDiaCollection = TNFeLista<TForDiaCollectionItem>;

struct TDeducCollectionItem {
    QString xDed;
    Currency vDed;
};
using TDeducCollection = TNFeLista<TDeducCollectionItem>;

// Sugar-cane supply; its quantity totals keep every digit given.
struct TCana {
    QString safra;
    QString ref;
    TForDiaCollection fordia;
    Decimal qTotMes;
    Decimal qTotAnt;
    Decimal qTotGer;
    TDeducCollection deduc;
    Currency vFor;
    Currency vTotDed;
    Currency vLiqFor;
};

}  // namespace kivo
