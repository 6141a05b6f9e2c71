#pragma once

#include "platform/money/Currency.h"

#include <QList>

namespace kivo {

// Splits an amount into n parts rounded to cents (halves away from zero) that add up to the
// amount exactly: one part takes the rounding difference.
class DivisaoParcelas {
public:
    enum class Ajuste { Primeira, Ultima };  // which part takes the difference

    // n < 1 gives an empty list.
    static QList<Currency> Divide(const Currency &total, int n, Ajuste ajuste);
};

}  // namespace kivo
