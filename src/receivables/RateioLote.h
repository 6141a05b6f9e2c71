#pragma once

#include "platform/money/Decimal.h"

#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// How one amount received from a customer is spread over the flagged receivables of a batch.
//
// Each receivable carries a share of the batch's interest (in proportion to its own interest by
// days late, or to its balance when none has any) and of its discount (in proportion to its
// balance), so it costs balance + interest - discount to settle. Receivables are taken in the
// order given (due date, then code): each is settled whole while the money lasts; the first one
// the money does not cover takes the rest, with the same fraction of its interest and discount
// as of its cost. Amounts are in cents: the receipts add up exactly to the amount received, no
// receivable is paid beyond its balance, and the shares add up to the batch's interest and
// discount when everything is settled.
class RateioLote {
public:
    struct Conta {
        Decimal saldo;         // VL_RESTANTE
        Decimal jurosProprio;  // its interest by days late (only the proportions count)
    };
    struct Parcela {
        int indice = 0;  // position in the list given
        Decimal valorParcela;  // what leaves the balance
        Decimal juros;
        Decimal desconto;
        Decimal recebido;  // valorParcela + juros - desconto
        bool quita = false;  // settles the receivable
    };

    // The checks of the batch before it is spread, in the order the operator is told.
    static std::optional<QString> valida(const Decimal &saldo, const Decimal &juros, const Decimal &desconto,
                                         const Decimal &totalRecebido);
    // Call after valida() accepted the values.
    static QList<Parcela> distribui(const QList<Conta> &contas, const Decimal &juros, const Decimal &desconto,
                                    const Decimal &totalRecebido);
};

}  // namespace kivo
