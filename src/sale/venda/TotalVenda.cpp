/*
 * Builds a sale's total from item values or from columns of a sale row, and derives the amount to
 * pay anew on each call from three stored parts.
 */
#include "sale/venda/TotalVenda.h"

namespace kivo {

TotalVenda::TotalVenda(Currency subtotal, Currency desconto, Currency acrescimo)
    : m_subtotal(subtotal), m_desconto(desconto), m_acrescimo(acrescimo)
{
}

TotalVenda TotalVenda::deValores(const Decimal &subtotal, const Decimal &desconto, const Decimal &acrescimo)
{
    return TotalVenda(Currency::fromDecimal(subtotal), Currency::fromDecimal(desconto), Currency::fromDecimal(acrescimo));
}

TotalVenda TotalVenda::dosItens(const QList<Currency> &itens, Currency desconto, Currency acrescimo)
{
    Currency soma;
    for (const Currency &item : itens)
        soma += item;
    return TotalVenda(soma, desconto, acrescimo);
}

Currency TotalVenda::total() const
{
    const Currency total = m_subtotal - m_desconto + m_acrescimo;
    // Subtotal 10.00 with discount 12.00 gives -2.00, which is returned as zero.
    return total < Currency() ? Currency() : total;
}

}  // namespace kivo
