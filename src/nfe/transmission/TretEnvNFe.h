#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The receipt of an asynchronous batch (retEnviNFe with infRec).
class TretEnvNFe {
public:
    QString XmlRetorno;
    QString versao;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString nRec;
    QDateTime dhRecbto;
    int tMed = 0;

    // False without a retEnviNFe root or for an unreadable text; never raises.
    bool LerXml();
};

}  // namespace kivo
