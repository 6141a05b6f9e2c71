#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TInfEvento.h"

#include <QList>
#include <QString>

namespace kivo {

// One answered event of retEnvEvento: its fields and its infEvento element as the authority wrote it.
struct TRetInfEventoCollectionItem {
    TRetInfEvento RetInfEvento;
    QString infEventoXML;
};

// The answer of an event batch (retEnvEvento), read as a document tree.
class TRetEventoNFe {
public:
    QString XmlRetorno;
    qint64 idLote = 0;
    QString versao;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QList<TRetInfEventoCollectionItem> retEvento;

    // False for an empty or unreadable text; never raises.
    bool LerXml();
};

}  // namespace kivo
