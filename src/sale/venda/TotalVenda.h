#pragma once

#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QList>

namespace kivo {

// A sale's total as one value: the subtotal of its items, the discount and the surcharge, and
// what they make, TOTAL = SUBTOTAL - DESCONTO + ACRESCIMO (never below zero: a discount never
// takes more than the sale). The sale hands it to the payment, which collects its total.
class TotalVenda {
public:
    TotalVenda() = default;
    explicit TotalVenda(Currency subtotal, Currency desconto = {}, Currency acrescimo = {});
    // The columns of a sale row as they are read (NULL counts as zero).
    static TotalVenda deValores(const Decimal &subtotal, const Decimal &desconto, const Decimal &acrescimo);
    // A sale of these item totals.
    static TotalVenda dosItens(const QList<Currency> &itens, Currency desconto = {}, Currency acrescimo = {});

    Currency subtotal() const { return m_subtotal; }
    Currency desconto() const { return m_desconto; }
    Currency acrescimo() const { return m_acrescimo; }
    Currency total() const;

    // The same sale with another discount or surcharge.
    TotalVenda comDesconto(Currency desconto) const { return TotalVenda(m_subtotal, desconto, m_acrescimo); }
    TotalVenda comAcrescimo(Currency acrescimo) const { return TotalVenda(m_subtotal, m_desconto, acrescimo); }

    // What is still to pay once `recebido` was handed over; negative: the change due.
    Currency aPagar(Currency recebido) const { return total() - recebido; }

    bool operator==(const TotalVenda &) const = default;

private:
    Currency m_subtotal;
    Currency m_desconto;
    Currency m_acrescimo;
};

}  // namespace kivo
