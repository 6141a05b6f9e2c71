#pragma once

#include "platform/money/Currency.h"

#include <QList>
#include <QString>

namespace kivo {

// Splits change into Brazilian notes and coins, largest first, on whole cents.
class SeparaTroco {
public:
    struct Item {
        int centavos = 0;  // the denomination in cents (10000 = R$ 100)
        bool cedula = false;  // "Cédula" (note) or "Moeda" (coin)
        int quantidade = 0;
        bool operator==(const Item &) const = default;
    };

    // Denominations in cents, largest first: notes 100, 50, 20, 10, 5, 2; coins 1, 0.50, 0.25,
    // 0.10, 0.05, 0.01.
    static const QList<int> &Denominacoes();
    static bool EhCedula(int centavos);

    // Only the denominations used. The amount is taken in absolute value and rounded to cents.
    static QList<Item> Separa(const Currency &troco);
};

}  // namespace kivo
