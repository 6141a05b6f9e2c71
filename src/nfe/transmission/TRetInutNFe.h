#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The authority's answer to a number-range inutilisation (retInutNFe), read from the answer itself
// or from a processed document that holds it.
class TRetInutNFe {
public:
    QString XmlRetorno;
    QString versao;
    QString Id;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QDateTime dhRecbto;
    QString nProt;

    // False for an empty text or one that cannot be read; never raises.
    bool LerXml();
};

}  // namespace kivo
