#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The authority's answer to a number-range cancellation, as its roll receipt prints it.
struct InutilizacaoImpressa {
    int cUF = 0;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    int ano = 0;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    int cStat = 0;
    QString xMotivo;
    QString nProt;
    QDateTime dhRecbto;
    QString xJust;
};

}  // namespace kivo
