#pragma once

#include "platform/money/Decimal.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kivo {

class DatasetBase;
class Query;

// One row of a dataset or query as column name (upper case) -> value, for the readers that
// turn a settings row into plain values; the suite's 'S'/'N' switches read here too.
class LinhaBanco {
public:
    // The current row; empty when there is none.
    static QVariantMap atual(const DatasetBase &dataset);
    static QVariantMap primeira(const Query &query);
    // Every row of an open query, in order.
    static QList<QVariantMap> todas(const Query &query);

    static QString texto(const QVariantMap &linha, const char *coluna);
    static int inteiro(const QVariantMap &linha, const char *coluna);  // NULL: 0
    static Decimal decimal(const QVariantMap &linha, const char *coluna);  // NULL: 0
    static bool sim(const QVariantMap &linha, const char *coluna);      // 'S', blanks aside
};

}  // namespace kivo
