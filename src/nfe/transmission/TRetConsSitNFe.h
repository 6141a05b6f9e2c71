#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TProtDFeCollectionItem.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kivo {

// The cancellation record of a situation answer (infCanc).
struct TRetCancNFe {
    QString versao;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chNFE;
    QDateTime dhRecbto;
    QString nProt;
};

// The situation answer of a key (retConsSitNFe), also the synchronous answer of a batch: read as a
// document tree, so the protocol element keeps its escaped text.
class TRetConsSitNFe {
public:
    QString XmlRetorno;
    QString versao;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    QString chNfe;
    QString nRec;
    TProtDFeCollectionItem protNFe;
    QString XMLprotNFe;
    TRetCancNFe retCancNFe;
    // Each procEventoNFe element of the answer, whole.
    QStringList procEventoNFe;

    // False for an empty or unreadable text; never raises.
    bool LerXml();
};

}  // namespace kivo
