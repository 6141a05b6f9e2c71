#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TProtDFeCollectionItem.h"

#include <QString>

namespace kivo {

// The answer of a receipt query (retConsReciNFe) with the protocols of a processed batch.
class TRetConsReciDFe {
public:
    QString XmlRetorno;
    QString versao;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    // Read only when the batch was processed (104).
    TProtDFeCollection ProtDFe;

    // False without a retConsReciNFe root or for an unreadable text; never raises.
    bool LerXML();
};

}  // namespace kivo
