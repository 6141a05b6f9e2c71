#pragma once

#include <QString>

class QWidget;

namespace kivo {

class PlanoParcelas;
class TDados;
class TdtmCBR;

// Bank slips for the instalments of a payment on term. While the sale is still being paid each
// instalment only takes a slip number; the slips themselves are printed from the receivables
// once the booking has written them, so no slip ever carries a number that no receivable holds.
class EmissaoBoletos {
public:
    EmissaoBoletos(TDados &dados, TdtmCBR &cbr);
    // Configures the collection (its refusals are thrown) and gives every instalment of the plan
    // that has none the next slip number, reserved under the company lock. Prints nothing.
    void reserva(PlanoParcelas &plano);
    // The slips of sale `venda`'s receivables of kind `cartao` that carry a slip number, as
    // booked, filled from the collection settings and the customer: the PDF written (one slip,
    // or a booklet for two or more), or empty when the sale has none.
    QString emite(int venda, const QString &cartao);
    QString emailCliente(int cliente);
    QString razaoCliente(int cliente);

private:
    TDados &m_dados;
    TdtmCBR &m_cbr;
};

}  // namespace kivo
