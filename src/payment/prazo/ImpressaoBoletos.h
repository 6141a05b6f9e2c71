#pragma once

#include <QString>

class QWidget;

namespace kivo {

class DialogService;
class PlanoParcelas;
class TDados;

// The bank slips of a booked payment on term: printed from the receivables the booking wrote
// (through the report's preview) and mailed to the customer when the operator asks for it.
class ImpressaoBoletos {
public:
    ImpressaoBoletos(TDados &dados, DialogService &dialogos);

    // Whether any instalment of the plan was given a slip number.
    static bool temBoletos(const PlanoParcelas &plano);

    // The slips of the plan's sale and kind. The sale is booked by now: a failure is told to the
    // operator and never thrown. Returns the PDF kept, empty when nothing was printed.
    QString imprime(const PlanoParcelas &plano, QWidget *pai);
    void setPreview(bool preview) { m_preview = preview; }

private:
    TDados &m_dados;
    DialogService &m_dialogos;
    bool m_preview = true;
};

}  // namespace kivo
