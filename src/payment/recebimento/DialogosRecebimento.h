#pragma once

#include "app/PlanoParcelas.h"
#include "platform/money/Currency.h"

#include <QList>
#include <QString>

#include <optional>

namespace kivo {

struct PagamentoSelecionado;

// What the instalments screen is opened with for a payment on term.
struct PagamentoPrazo {
    QString totalTexto;  // the chosen amount, "0.00"
    QString eOpcao = QStringLiteral("F");
    int idForma = 0;
    Currency vValor;
    int idVenda = 0;
    int idCliente = 0;
    int idVendedor = 0;
    int parcelas = 0;   // prefilled instalment count
    int intervalo = 0;  // prefilled days between instalments
    int primeiraParcela = 1;  // after the instalments of the sale's earlier payments on term
};

// What the PIX screen answers: the code shown and whether the operator confirmed it.
struct RespostaPix {
    bool confirmado = false;
    QString codigo;
};

// The other screens a booking opens and the end of the sale. The booking asks them all before
// it opens its transaction; they write nothing, they answer.
class DialogosRecebimento {
public:
    virtual ~DialogosRecebimento();

    // The supervisor's approval of a sale over the customer's credit limit.
    virtual bool autorizaSupervisor(const QString &titulo) = 0;
    // The instalments of a payment on term: the plan concluded, nothing when cancelled.
    virtual std::optional<PlanoParcelas> parcelasPrazo(const PagamentoPrazo &prazo) = 0;
    // The PIX screen for the amount.
    virtual RespostaPix pix(int idVenda, Currency valor) = 0;
    // The end of a booked sale, after the commit. Failures are reported by them and never
    // thrown: the sale is booked and the screen goes on to the change.
    virtual void imprimePedido(int idVenda, const QList<PagamentoSelecionado> &pagamentos, Currency restante) = 0;
    virtual void abreGaveta(int idVenda) = 0;
    virtual void mostraTroco(Currency troco) = 0;
    // After the commit, the bank slips of a plan whose instalments took slip numbers, printed
    // from the receivables just booked (those of the plan's sale and kind). Failures are reported
    // and never thrown. Without bank slips wired in, nothing happens.
    virtual void imprimeBoletos(const PlanoParcelas &plano);
    // F4: the fiscal receipt of the booked sale, from the chosen payments and the sale's total and
    // change. Without fiscal issuing wired in, nothing happens.
    virtual void emiteNFCe(int idVenda, const QList<PagamentoSelecionado> &pagamentos, Currency total, Currency troco);
    // "DESEJA CADASTRAR ESSA PESSOA?" answered yes: the customer form on a new person named `nome`.
    // The code of the person saved, 0 when the form was cancelled; nothing when no customer
    // registration is wired in.
    virtual std::optional<int> cadastraPessoa(const QString &nome);
};

}  // namespace kivo
