#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kivo {

// The money rules of settling one receivable: interest by days late, the percentage and amount
// fields that follow each other, the balance and the state a receivable ends in.
class RegrasBaixa {
public:
    // Two decimals, halves away from zero (three decimals truncated is TDados::Truncar).
    static Decimal R2(const Decimal &valor) { return valor.roundHalfAwayFromZero(2); }

    // (The interest percentage by days late is TDados::CalculaJuros.)
    // R2(percentage × base / 100): the interest amount of a percentage of the parcel, and the
    // discount amount of a percentage of the parcel.
    static Decimal valorDoPercentual(const Decimal &percentual, const Decimal &base);
    // amount / base × 100 to four decimals; 0 when the base is 0 (a settled balance).
    static Decimal percentualDoValor(const Decimal &valor, const Decimal &base);

    // The receipt being entered and what it is checked against.
    struct Recebimento {
        Decimal valorParcela;  // the receivable's balance when the form opened
        Decimal percJuros;
        Decimal juros;
        Decimal percDesconto;
        Decimal desconto;
        Decimal valorRecebido;
        int plano = 0;
        int conta = 0;
        int formaPagamento = 1;
        QDate data;
        std::optional<int> numeroCheque;

        Decimal saldoComJuros() const { return R2(valorParcela + juros); }  // SALDO_C_JUROS
        Decimal saldo() const { return R2(saldoComJuros() - desconto); }    // TSALDO
    };
    // The first refusal of the save, in the order the operator is told; nothing when it may go.
    static std::optional<QString> valida(const Recebimento &recebimento);

    // A receivable's totals after its receipts: the balance VALOR - (VRECEBIDO - JUROS + DESCONTO)
    // and the state ('T' when that balance rounds to at most one cent, else 'P').
    static Decimal restante(const Decimal &valor, const Decimal &recebido, const Decimal &juros, const Decimal &desconto);
    static QString situacao(const Decimal &restante);
};

}  // namespace kivo
