#pragma once

#include "fiscal/nfce/VendaPagaNFCe.h"
#include "payment/recebimento/DialogosRecebimento.h"

#include <functional>

class QWidget;

namespace kivo {

class AprovacaoSupervisor;
class ConfiguracoesLoja;
class TDMImpressao;
class TDados;
struct SessaoCaixa;

// The program's own screens for a booking: the supervisor dialog, the instalments form, the
// PIX screen, the order printout of the receipt printer, the drawer, and the change screen.
class DialogosRecebimentoTelas : public DialogosRecebimento {
public:
    // `impressao`: the receipt printer's module (nullptr: no printout and no drawer).
    DialogosRecebimentoTelas(TDados &dados, SessaoCaixa &sessao, TDMImpressao *impressao, AprovacaoSupervisor &supervisor,
                             QWidget *pai);
    void setPai(QWidget *pai) { m_pai = pai; }

    bool autorizaSupervisor(const QString &titulo) override;
    std::optional<PlanoParcelas> parcelasPrazo(const PagamentoPrazo &prazo) override;
    RespostaPix pix(int idVenda, Currency valor) override;
    void imprimePedido(int idVenda, const QList<PagamentoSelecionado> &pagamentos, Currency restante) override;
    void abreGaveta(int idVenda) override;
    void mostraTroco(Currency troco) override;
    void imprimeBoletos(const PlanoParcelas &plano) override;
    void emiteNFCe(int idVenda, const QList<PagamentoSelecionado> &pagamentos, Currency total, Currency troco) override;
    // The customer form of the sale screen (Alt+F8), once the shop's settings are given.
    std::optional<int> cadastraPessoa(const QString &nome) override;
    void setConfiguracoes(ConfiguracoesLoja *configuracoes) { m_configuracoes = configuracoes; }

    // Opens the emission form over `pai` for the sale; nothing when not set.
    using EmissaoNFCe = std::function<void(QWidget *pai, int idVenda, const VendaPagaNFCe &paga)>;
    void setEmissaoNFCe(EmissaoNFCe emissao) { m_emissaoNFCe = std::move(emissao); }
    // The drawer of the fiscal module's roll printer (see SaidaVenda::setAbreGaveta); no drawer when not set.
    void setAbreGaveta(std::function<bool()> abre) { m_abreGaveta = std::move(abre); }

private:
    TDados &m_dados;
    SessaoCaixa &m_sessao;
    TDMImpressao *m_impressao;
    AprovacaoSupervisor &m_supervisor;
    QWidget *m_pai;
    EmissaoNFCe m_emissaoNFCe;
    std::function<bool()> m_abreGaveta;
    ConfiguracoesLoja *m_configuracoes = nullptr;
};

}  // namespace kivo
