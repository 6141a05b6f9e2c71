#pragma once

#include "dfe/CodigosDocumento.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The authorisation protocol of a document (protNFe). The writer wraps the document in nfeProc when
// nProt is set.
struct TProcNFe {
    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;
    TTipoAmbiente tpAmb = TTipoAmbiente::taProducao;
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;
    QString XML_prot;

    void Assign(const TProcNFe &Source) { *this = Source; }
};

}  // namespace kivo
