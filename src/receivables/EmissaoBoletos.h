#pragma once

#include <QString>

class QWidget;

namespace kivo {

class PlanoParcelas;
class TDados;
class TdtmCBR;

// Bank slips for the instalments of a payment on term: each instalment takes the next slip
// number, the titles are filled from the collection settings and the customer, and the slips
// are printed to a PDF (one slip, or a booklet for two or more).
class EmissaoBoletos {
public:
    EmissaoBoletos(TDados &dados, TdtmCBR &cbr);
    // Configures the collection (its refusals are thrown), numbers the plan's instalments and
    // returns the PDF written.
    QString emite(PlanoParcelas &plano);
    QString emailCliente(int cliente);
    QString razaoCliente(int cliente);

private:
    TDados &m_dados;
    TdtmCBR &m_cbr;
};

}  // namespace kivo
