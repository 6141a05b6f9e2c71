#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kivo {

class TNexoXmlNode;

// One authorisation protocol of an answer (protNFe): its fields and the element itself, as the
// authority wrote it, escaped text and all.
class TProtDFeCollectionItem {
public:
    QString Id;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString XMLprotDFe;

    // Reads a protNFe element (its infProt child, found by local name).
    static TProtDFeCollectionItem Ler(const TNexoXmlNode &protNFe);
};

using TProtDFeCollection = QList<TProtDFeCollectionItem>;

}  // namespace kivo
