/*
 * Plain value types for the transport of a document, gathered in TTransp: carrier, withheld ICMS,
 * vehicle, trailers and volumes. Lists use TNFeLista, and each volume holds its own seals.
 */
#pragma once

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/TNFeLista.h"
#include "platform/money/Currency.h"

#include <QString>

namespace kivo {

struct TTransporta {
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
};

// ICMS withheld on the transport.
struct TretTransp {
    Currency vServ;
    Currency vBCRet;
    Currency pICMSRet;
    Currency vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};

// Trailers use this same type through an alias, so a field added here appears in them too.
struct TveicTransp {
    QString placa;
    QString UF;
    QString RNTC;
};
using TreboqueCollectionItem = TveicTransp;
using TreboqueCollection = TNFeLista<TreboqueCollectionItem>;

struct TLacresCollectionItem {
    QString nLacre;
};
using TLacresCollection = TNFeLista<TLacresCollectionItem>;

struct TVolCollectionItem {
    int qVol = 0;
    QString esp;
    QString marca;
    QString nVol;
    Currency pesoL;
    Currency pesoB;
    TLacresCollection Lacres;
};
using TVolCollection = TNFeLista<TVolCollectionItem>;

struct TTransp {
    // Starts at a real freight mode, so code that fills the document must set it when another
    // applies.
    TModalidadeFrete modFrete = TModalidadeFrete::mfContaEmitente;
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TreboqueCollection Reboque;
    QString vagao;
    QString balsa;
};

}  // namespace kivo
