/*
 * Divides an amount into equal cent values and corrects one of them.
 */
#include "payment/prazo/DivisaoParcelas.h"

#include "platform/money/Decimal.h"

namespace kivo {

QList<Currency> DivisaoParcelas::Divide(const Currency &total, int n, Ajuste ajuste)
{
    QList<Currency> partes;
    if (n < 1)
        return partes;
    const Currency parte = Currency::fromDecimal(total.toDecimal().divide(Decimal(n), 2));
    Currency soma;
    for (int i = 0; i < n; ++i) {
        partes.append(parte);
        soma += parte;
    }
    // 20.00 in 3 gives 6.67 each and a sum of 20.01, so the difference is -0.01 and one part
    // becomes 6.66.
    const Currency diferenca = Currency::fromDecimal(total.toDecimal().roundHalfAwayFromZero(2)) - soma;
    partes[ajuste == Ajuste::Primeira ? 0 : n - 1] += diferenca;
    return partes;
}

}  // namespace kivo
