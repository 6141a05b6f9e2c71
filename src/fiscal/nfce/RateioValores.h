#pragma once

#include "platform/money/Currency.h"

#include <QList>

namespace kivo {

// Splits an amount of the whole sale (its discount or surcharge) over its items in proportion to
// their values, in cents: the shares add up exactly to the amount, and a discount no larger than
// the sale's value gives no item more than its own value. Largest remainders take the cents that
// rounding down left over.
class RateioValores {
public:
    // `valores`: the items' values (0 or more). With every value 0 the amount goes in equal shares.
    static QList<Currency> rateia(Currency total, const QList<Currency> &valores);
};

}  // namespace kivo
