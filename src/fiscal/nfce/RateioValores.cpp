/*
 * Works in whole cents: each share is first rounded toward zero, then the cents still missing go
 * out one at a time in order of remainder.
 */
#include "fiscal/nfce/RateioValores.h"

#include <algorithm>
#include <numeric>

namespace kivo {

namespace {

constexpr qint64 kCentavo = 100;  // Currency keeps ten-thousandths

}  // namespace

QList<Currency> RateioValores::rateia(Currency total, const QList<Currency> &valores)
{
    QList<Currency> partes;
    if (valores.isEmpty())
        return partes;
    const qint64 centavos = total.raw() / kCentavo;
    QList<qint64> pesos;
    for (const Currency &v : valores)
        pesos << std::max<qint64>(0, v.raw() / kCentavo);
    qint64 soma = std::accumulate(pesos.begin(), pesos.end(), qint64(0));
    // With no weight at all the division below would be by zero; weights of 1 give equal shares.
    if (soma == 0) {
        std::fill(pesos.begin(), pesos.end(), 1);
        soma = pesos.size();
    }
    const qsizetype n = pesos.size();
    QList<qint64> base(n);
    QList<__int128> restos(n);
    qint64 distribuido = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // The product of two 64-bit amounts may not fit in 64 bits.
        const __int128 produto = __int128(centavos) * pesos[i];
        base[i] = qint64(produto / soma);
        restos[i] = produto % soma;
        distribuido += base[i];
    }
    QList<qsizetype> ordem(n);
    std::iota(ordem.begin(), ordem.end(), 0);
    // Largest remainder first; among equals the first item, so the split does not depend on sorting.
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) { return restos[a] > restos[b]; });
    // 10.00 over three values of 1.00: 1000 * 100 / 300 gives 333 each, 1 cent is left and the
    // first item gets 334. A negative total steps by -1.
    qint64 falta = centavos - distribuido;
    const qint64 passo = falta >= 0 ? 1 : -1;
    for (qsizetype k = 0; falta != 0; k = (k + 1) % n) {
        base[ordem[k]] += passo;
        falta -= passo;
    }
    for (qint64 c : base)
        partes << Currency::fromRaw(c * kCentavo);
    return partes;
}

}  // namespace kivo
