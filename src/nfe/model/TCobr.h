/*
 * Plain billing data that TCobr holds by value: one TFat with the amounts, and a list with number,
 * due date and value per instalment.
 */
#pragma once

#include "nfe/model/TNFeLista.h"
#include "platform/money/Currency.h"

#include <QDate>
#include <QString>

namespace kivo {

struct TFat {
    QString nFat;
    Currency vOrig;
    Currency vDesc;
    Currency vLiq;
};

struct TDupCollectionItem {
    QString nDup;
    QDate dVenc;
    Currency vDup;
};
using TDupCollection = TNFeLista<TDupCollectionItem>;

// Invoice and instalments.
struct TCobr {
    TFat Fat;
    TDupCollection Dup;
};

}  // namespace kivo
