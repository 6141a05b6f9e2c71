#pragma once

#include "nfe/transmission/TInfCadCollectionItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kivo {

// The answer of a registry query (retConsCad): the query echoed and one record per establishment.
class TRetConsCad {
public:
    QString XmlRetorno;
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    QString CNPJ;  // padded with zeros to 14
    QString CPF;   // padded with zeros to 11
    QDateTime dhCons;
    int cUF = 0;
    QList<TInfCadCollectionItem> InfCad;

    // False for an empty text or one that cannot be read; never raises.
    bool LerXML();
};

}  // namespace kivo
