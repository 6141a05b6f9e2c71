#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/TNFeLista.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// Date-times of the document are wall-clock values of the issuer; a null value means "not informed".

// A referenced paper invoice (model 1 or 1A).
struct TRefNF {
    int cUF = 0;
    QString AAMM;  // yymm
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
};

// A referenced rural producer's invoice.
struct TRefNFP {
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    QString modelo;
    int serie = 0;
    int nNF = 0;
};

// A referenced receipt of a fiscal printer.
struct TRefECF {
    TECFModRef modelo = TECFModRef::ECFModRefVazio;
    QString nECF;
    QString nCOO;
};

// One referenced document; its kind follows from the fields that are filled.
struct TNFrefCollectionItem {
    QString refNFe;
    QString refNFeSig;  // written under refNFe when refNFe is empty
    QString refCTe;
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;
};
using TNFrefCollection = TNFeLista<TNFrefCollectionItem>;

// Identification of the document.
struct TIde {
    int cUF = 0;
    int cNF = 0;  // 0: the writer draws one and stores the code of the key it built
    QString natOp;
    TIndicadorPagamento indPag = TIndicadorPagamento::ipVista;  // layouts before 4.00
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
    QDateTime dEmi;
    QDateTime dSaiEnt;
    QTime hSaiEnt;  // layouts before 3.00
    TTipoNFe tpNF = TTipoNFe::tnEntrada;
    TDestinoOperacao idDest = TDestinoOperacao::doInterna;
    int cMunFG = 0;
    TNFrefCollection NFref;
    TTipoImpressao tpImp = TTipoImpressao::tiSemGeracao;
    TTipoEmissao tpEmis = TTipoEmissao::teNormal;
    int cDV = 0;  // set by the writer
    TTipoAmbiente tpAmb = TTipoAmbiente::taProducao;
    TFinalidadeNFe finNFe = TFinalidadeNFe::fnNormal;
    TConsumidorFinal indFinal = TConsumidorFinal::cfNao;
    TPresencaComprador indPres = TPresencaComprador::pcNao;
    TindIntermed indIntermed = TindIntermed::iiSemOperacao;
    TProcessoEmissao procEmi = TProcessoEmissao::peAplicativoContribuinte;
    QString verProc;
    QDateTime dhCont;
    QString xJust;
};

}  // namespace kivo
