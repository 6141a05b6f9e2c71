#pragma once

#include "app/DadosEmpresa.h"
#include "app/LivroCaixa.h"
#include "app/PlanoParcelas.h"
#include "payment/recebimento/FormaPagamento.h"
#include "payment/recebimento/PagamentosSelecionados.h"
#include "platform/money/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kivo {

class ConfiguracoesLoja;
class Connection;
class DialogosRecebimento;
class TDados;
class VendaRecebimento;
struct SessaoCaixa;

// The booking of a sale's payments when an end key of the payment screen runs: the change on
// the sale, one VENDAS_FPG row per chosen payment with its cash-book rows by TIPO (cash, card
// parcels and fees, PIX, instalments on term), the sale closed, its movement in the cash
// session and the names of the methods used.
//
// One end key books all or nothing. Its screens (the supervisor, the instalments, PIX) are all
// answered first, with no transaction open; then everything is written in one transaction on
// the data module's connection, rolled back when any step fails, so a later attempt books the
// sale once. The cash-book rows and the receivables go through the cash book. Bank slips of
// the instalments are printed only after the commit, from the receivables it wrote.
class RecebimentoVenda {
public:
    RecebimentoVenda(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, VendaRecebimento &venda,
                     DialogosRecebimento &dialogos);
    ~RecebimentoVenda();

    void setUsuario(int idUsuario) { m_idUsuario = idUsuario; }  // `FID_Usuario`
    // Called after "SELECIONE UM CLIENTE VALIDO!": where the operator picks the customer.
    std::function<void()> focaCliente;

    // The whole booking of an end key. True when it was booked and committed; false on a
    // refusal (after its message, if any), with nothing written. Database errors are thrown
    // after the rollback. Payments and change the screen could not have handed over (see
    // recusaPagamentos) are refused before anything is asked.
    bool Finaliza(const QList<PagamentoSelecionado> &pagamentos, Currency troco, const QList<FormaPagamento> &formasAtivas);

    // The writing steps, for the caller's open transaction.
    void Fecha_Venda(const QString &Tipo);
    void Lanca_Conta_Movimento();
    void Cadastra_Formas_Pagamento_Venda(const QList<PagamentoSelecionado> &pagamentos);

    bool var_Finalizou = false;

    // Why the payments cannot close a sale of `fatura`, or nullopt: none, one of 0 or below
    // or typed below its amount, amounts that do not make the total, or a change other than
    // what was typed beyond it.
    static std::optional<QString> recusaPagamentos(const QList<PagamentoSelecionado> &pagamentos, Currency troco,
                                                   Currency fatura);

    // The credit-card parcels of an amount: the amount over n, rounded to cents, the last one
    // taking what rounding left over so that they add up.
    static QList<Currency> parcelas(Currency valor, int n);

    // Stores the PIX code shown for sale `venda` (cut to its column) on `conexao` as it stands.
    static void GravaCodigoPix(Connection &conexao, int venda, const QString &codigo);

private:
    // What the screens answered: the instalment plans and the PIX codes, in payment order.
    struct Respostas {
        QList<PlanoParcelas> planos;
        QStringList codigosPix;
    };
    // Asks every screen of the payments; false at the first refusal.
    bool pergunta(const QList<PagamentoSelecionado> &pagamentos, const QList<FormaPagamento> &formasAtivas,
                  Respostas &respostas);
    // The payments, their cash-book rows, the plans and the PIX codes.
    void grava(const QList<PagamentoSelecionado> &pagamentos, const Respostas &respostas);
    void leEmpresa();
    // After the commit: the slips of the plans whose instalments took slip numbers.
    void imprimeBoletos(const QList<PlanoParcelas> &planos);
    void reservaEstoque();
    void gravaVendasFpg(const PagamentoSelecionado &p);
    LivroCaixa::Lancamento lancamento(const PagamentoSelecionado &p, const QString &tipoMovimento,
                                      const QString &sufixo) const;
    void lancaTaxa(const PagamentoSelecionado &p, const QString &tipoMovimento, const QString &ecartao,
                   const QString &sufixo);
    int contaDaForma(const FormaPagamento &forma) const;
    static Currency taxa(const PagamentoSelecionado &p);
    // `aPrazo`: what the sale's earlier payments put on term (not yet written, so not among
    // the customer's open receivables); `primeiraParcela`: the number its instalments start at.
    std::optional<PlanoParcelas> pagamentoPrazo(const PagamentoSelecionado &p, const QList<FormaPagamento> &formasAtivas,
                                                Currency aPrazo, int primeiraParcela);
    void lancaCartaoDebito(const PagamentoSelecionado &p);
    void lancaCartaoCredito(const PagamentoSelecionado &p);
    void lancaPix(const PagamentoSelecionado &p);
    QString historico(const QString &prefixo, const QString &sufixo) const;

    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    SessaoCaixa &m_sessao;
    VendaRecebimento &m_venda;
    DialogosRecebimento &m_dialogos;
    int m_idUsuario = 0;
    LivroCaixa m_livro;
    DadosEmpresa m_empresa;  // as it stands when the booking begins
};

}  // namespace kivo
