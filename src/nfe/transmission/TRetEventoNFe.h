#pragma once

#include "dfe/assinatura/TSignature.h"
#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TInfEvento.h"

#include <QList>
#include <QString>

namespace kivo {

class TNexoXmlNode;

// One answered event of retEnvEvento: its fields and its infEvento element as the authority wrote it.
struct TRetInfEventoCollectionItem {
    TRetInfEvento RetInfEvento;
    QString infEventoXML;
};

// The answer of an event batch (retEnvEvento), read as a document tree. Also the reader of event
// files: a request (envEvento), a single signed evento, or a processed event (procEventoNFe), whose
// event lands in InfEvento.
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
    TInfEvento InfEvento;
    TSignature signature;

    // False for an empty or unreadable text; never raises.
    bool LerXml();

private:
    void lerResposta(const TNexoXmlNode *raiz);
    void lerEvento(const TNexoXmlNode *infEvento);
};

}  // namespace kivo
