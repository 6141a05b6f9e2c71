/*
 * Checks a batch settlement and spreads it over its receivables. Interest and discount are first
 * shared out over the whole list, which fixes what each receivable costs to settle; the money
 * received then pays those costs in list order until it runs out. The share lists run parallel to
 * the list of receivables, so one index serves them all.
 */
#include "receivables/RateioLote.h"

#include "receivables/RegrasBaixa.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

Decimal centavos(const Decimal &v) { return RegrasBaixa::R2(v); }

// total split by the weights, each share rounded so that the running sum stays exact.
QList<Decimal> reparte(const Decimal &total, const QList<Decimal> &pesos)
{
    // Each share is the difference between two rounded running totals, so rounding errors do not
    // pile up: 10.00 over three equal weights gives totals 3.33, 6.67 and 10.00, hence shares
    // 3.33, 3.34 and 3.33.
    Decimal soma;
    for (const Decimal &p : pesos)
        soma += p;
    QList<Decimal> partes;
    Decimal acumulado;
    Decimal anterior;
    for (const Decimal &p : pesos) {
        acumulado += p;
        // Weights that add up to zero would divide by zero; every share is then zero.
        const Decimal ate = soma.isZero() ? Decimal() : centavos((total * acumulado).divide(soma, 8));
        partes.append(ate - anterior);
        anterior = ate;
    }
    return partes;
}

}  // namespace

std::optional<QString> RateioLote::valida(const Decimal &saldo, const Decimal &juros, const Decimal &desconto,
                                          const Decimal &totalRecebido)
{
    if (juros.sign() < 0 || desconto.sign() < 0 || totalRecebido.sign() < 0)
        return u"Juros, desconto e valor recebido não podem ser negativos!"_s;
    if (desconto > saldo)
        return u"Desconto não pode ser maior que o Saldo!"_s;
    // A balance of 100.00 with 5.00 interest and 2.00 discount accepts at most 103.00, and by the
    // next check at least the 5.00.
    const Decimal totalFinal = centavos(saldo + juros - desconto);
    if (totalFinal < centavos(totalRecebido))
        return u"Valor Recebido não pode ser maior que Valor à Receber!"_s;
    if (centavos(juros) > centavos(totalRecebido))
        return u"Valor Recebido não pode ser menor que o Juros!"_s;
    if (centavos(totalRecebido).isZero())
        return u"Informe o valor Pago!"_s;
    return std::nullopt;
}

QList<RateioLote::Parcela> RateioLote::distribui(const QList<Conta> &contas, const Decimal &jurosLote,
                                                  const Decimal &descontoLote, const Decimal &totalRecebido)
{
    QList<Decimal> saldos;
    QList<Decimal> jurosProprios;
    Decimal somaJuros;
    for (const Conta &c : contas) {
        saldos.append(c.saldo);
        // Negative interest counts as no weight, which keeps the shares from going below zero.
        jurosProprios.append(c.jurosProprio.sign() > 0 ? c.jurosProprio : Decimal());
        somaJuros += jurosProprios.last();
    }
    const QList<Decimal> juros = reparte(centavos(jurosLote), somaJuros.isZero() ? saldos : jurosProprios);
    const QList<Decimal> descontos = reparte(centavos(descontoLote), saldos);

    QList<Parcela> parcelas;
    Decimal resta = centavos(totalRecebido);
    // Receivables the money does not reach get no entry at all, which is why each entry carries
    // its index.
    for (qsizetype i = 0; i < contas.size() && resta.sign() > 0; ++i) {
        const Decimal saldo = centavos(contas[i].saldo);
        if (saldo.sign() <= 0)
            continue;
        const Decimal custo = saldo + juros[i] - descontos[i];
        Parcela p;
        p.indice = int(i);
        if (resta >= custo) {
            p.valorParcela = saldo;
            p.juros = juros[i];
            p.desconto = descontos[i];
            p.recebido = custo;
            p.quita = true;
        } else {
            // The fraction resta / custo of everything this receivable owes.
            p.recebido = resta;
            // Here `custo` is above zero, since `resta` is positive and smaller. With 51.50 left
            // for a cost of 100 + 5 - 2 = 103, half is covered: interest 2.50, discount 1.00, and
            // 51.50 - 2.50 + 1.00 = 50.00 leaves the balance.
            p.juros = centavos((juros[i] * resta).divide(custo, 8));
            p.desconto = centavos((descontos[i] * resta).divide(custo, 8));
            p.valorParcela = p.recebido - p.juros + p.desconto;
            if (p.valorParcela >= saldo) {  // rounding may reach the whole balance: it is settled
                p.valorParcela = saldo;
                // The discount absorbs the rounding, so that recebido still equals valorParcela +
                // juros - desconto.
                p.desconto = saldo - p.recebido + p.juros;
                p.quita = true;
            }
        }
        // After a partial payment this reaches zero and ends the loop.
        resta -= p.recebido;
        parcelas.append(p);
    }
    return parcelas;
}

}  // namespace kivo
