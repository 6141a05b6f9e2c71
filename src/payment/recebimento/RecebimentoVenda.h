#pragma once

#include "app/LivroCaixa.h"
#include "payment/recebimento/FormaPagamento.h"
#include "payment/recebimento/PagamentosSelecionados.h"
#include "platform/money/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace kivo {

class DialogosRecebimento;
class TDados;
class VendaRecebimento;

// The booking of a sale's payments when an end key of the payment screen runs: the change on
// the sale, one VENDAS_FPG row per chosen payment with its cash-book rows by TIPO (cash, card
// parcels and fees, PIX, instalments on term), the sale closed, its movement in the cash
// session and the names of the methods used.
//
// One end key books all or nothing: everything runs in one transaction on the data module's
// connection, rolled back when any step is refused, cancelled or fails, so a later attempt
// books the sale once. The screens of the booking (instalments, PIX) come first and the rows
// other checkouts number too are written last, in one short run.
class RecebimentoVenda {
public:
    RecebimentoVenda(TDados &dados, VendaRecebimento &venda, DialogosRecebimento &dialogos);
    ~RecebimentoVenda();

    void setUsuario(int idUsuario) { m_idUsuario = idUsuario; }  // `FID_Usuario`
    // Called after "SELECIONE UM CLIENTE VALIDO!": where the operator picks the customer.
    std::function<void()> focaCliente;

    // The whole booking of an end key. True when it was booked and committed; false on a
    // refusal (after its message, if any), with nothing written. Database errors are thrown
    // after the rollback.
    bool Finaliza(const QList<PagamentoSelecionado> &pagamentos, Currency troco, const QList<FormaPagamento> &formasAtivas);

    // The steps, for the caller's open transaction.
    bool Cadastrar_Recebimento(const QList<PagamentoSelecionado> &pagamentos, const QList<FormaPagamento> &formasAtivas);
    void Fecha_Venda(const QString &Tipo);
    void Lanca_Conta_Movimento();
    void Cadastra_Formas_Pagamento_Venda(const QList<PagamentoSelecionado> &pagamentos);

    bool var_Finalizou = false;

    // The credit-card parcels of an amount: the amount over n, rounded to cents, the last one
    // taking what rounding left over so that they add up.
    static QList<Currency> parcelas(Currency valor, int n);

private:
    void leEmpresa();
    void gravaVendasFpg(const PagamentoSelecionado &p);
    LivroCaixa::Lancamento lancamento(const PagamentoSelecionado &p, const QString &tipoMovimento,
                                      const QString &sufixo) const;
    void lancaTaxa(const PagamentoSelecionado &p, const QString &tipoMovimento, const QString &ecartao,
                   const QString &sufixo);
    int contaDaForma(const FormaPagamento &forma) const;
    static Currency taxa(const PagamentoSelecionado &p);
    bool pagamentoPrazo(const PagamentoSelecionado &p, const QList<FormaPagamento> &formasAtivas, Currency &valorConta);
    void lancaCartaoDebito(const PagamentoSelecionado &p);
    void lancaCartaoCredito(const PagamentoSelecionado &p);
    void lancaPix(const PagamentoSelecionado &p);
    bool recebePix(const PagamentoSelecionado &p);
    QString historico(const QString &prefixo, const QString &sufixo) const;

    TDados &m_dados;
    VendaRecebimento &m_venda;
    DialogosRecebimento &m_dialogos;
    int m_idUsuario = 0;
    LivroCaixa m_livro;
    LivroCaixa::Empresa m_empresa;
    bool m_checaLimite = false;
};

}  // namespace kivo
