/*
 * Breaks an amount into denominations greedily: each one in the descending list takes as many
 * whole units as fit, and the remainder passes to the next.
 */
#include "payment/troco/SeparaTroco.h"

#include "platform/money/Decimal.h"

namespace kivo {

const QList<int> &SeparaTroco::Denominacoes()
{
    static const QList<int> lista{10000, 5000, 2000, 1000, 500, 200, 100, 50, 25, 10, 5, 1};
    return lista;
}

bool SeparaTroco::EhCedula(int centavos)
{
    return centavos >= 200;
}

QList<SeparaTroco::Item> SeparaTroco::Separa(const Currency &troco)
{
    const Decimal emCentavos = (troco.toDecimal().abs() * Decimal(100)).roundHalfAwayFromZero(0);
    qint64 resto = emCentavos.toInt64();
    QList<Item> itens;
    // For 87.40, 8740 cents give one each of 5000, 2000, 1000, 500, 200, 25, 10 and 5. The closing
    // 1 guarantees that nothing is left over.
    for (int d : Denominacoes()) {
        const qint64 n = resto / d;
        if (n > 0) {
            itens.append({d, EhCedula(d), int(n)});
            resto -= n * d;
        }
    }
    return itens;
}

}  // namespace kivo
