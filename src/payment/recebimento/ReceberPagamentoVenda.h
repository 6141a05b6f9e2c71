#pragma once

#include "payment/recebimento/DialogosRecebimentoTelas.h"

class QWidget;

namespace kivo {

class AprovacaoSupervisor;
class ConfiguracoesLoja;
class TDMImpressao;
class TDados;
struct SessaoCaixa;
struct VendaAPagar;

// The payment screen for a sale the sale screen finished (F5): shows "RECEBER PAGAMENTOS"
// modally over `pai` and answers whether the sale was paid and booked (`var_Finalizou`).
class ReceberPagamentoVenda {
public:
    // `impressao`: the receipt printer's module; nullptr for none.
    ReceberPagamentoVenda(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, TDMImpressao *impressao,
                          AprovacaoSupervisor &supervisor);

    bool recebe(QWidget *pai, const VendaAPagar &venda);
    // F4's emission form (see DialogosRecebimentoTelas::setEmissaoNFCe).
    void setEmissaoNFCe(DialogosRecebimentoTelas::EmissaoNFCe emissao) { m_emissaoNFCe = std::move(emissao); }
    // F5's and F6's drawer (see DialogosRecebimentoTelas::setAbreGaveta).
    void setAbreGaveta(std::function<bool()> abre) { m_abreGaveta = std::move(abre); }

private:
    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    SessaoCaixa &m_sessao;
    TDMImpressao *m_impressao;
    AprovacaoSupervisor &m_supervisor;
    DialogosRecebimentoTelas::EmissaoNFCe m_emissaoNFCe;
    std::function<bool()> m_abreGaveta;
};

}  // namespace kivo
