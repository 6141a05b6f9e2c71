#pragma once

#include "app/PlanoParcelas.h"
#include "platform/money/Currency.h"

#include <QDate>
#include <QString>

#include <memory>

namespace kivo {

class ReportRows;
class TDados;

// The rules of the instalments screen without a window: the plan of a payment on term as the
// operator generates and edits it, its check against the amount, and the rows of its payment
// book. Nothing is written: the booking hands the plan to the cash book.
class ParcelasPrazo {
public:
    explicit ParcelasPrazo(TDados &dados);

    PlanoParcelas &plano() { return m_plano; }
    const PlanoParcelas &plano() const { return m_plano; }

    // Replaces the instalments by `n` of `valor`, due every `intervalo` days from today, the
    // first taking the rounding difference. A count or interval below 1 generates nothing and
    // gives the edit's message; an empty text when generated.
    QString gera(Currency valor, int n, int intervalo);
    void exclui() { m_plano.parcelas.clear(); }
    void alteraValor(int linha, Currency valor);
    void alteraVencimento(int linha, const QDate &vencimento);

    // An empty plan passes; otherwise its sum must be `valor` (in cents).
    bool confere(Currency valor) const;

    // Whether the company issues payment books and slips (EMISSAO_CARNE_BOLETO).
    bool emiteCarneBoleto();
    // The payment book's rows (CARNE: DATA, DOC, DTVENCIMENTO, HISTORICO, VALOR, RAZAO,
    // VENDEDOR) and the company's (EMPRESA).
    std::shared_ptr<ReportRows> carne();
    std::shared_ptr<ReportRows> empresa();

private:
    QString nome(const QString &sql, int codigo);

    TDados &m_dados;
    PlanoParcelas m_plano;
};

}  // namespace kivo
