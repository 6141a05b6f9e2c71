/*
 * Wires the payment form to the dialogs it uses, runs it for one sale and reports whether that
 * sale was booked.
 */
#include "payment/recebimento/ReceberPagamentoVenda.h"

#include "payment/recebimento/DialogosRecebimentoTelas.h"
#include "payment/recebimento/TFormReceberPagamento.h"
#include "sale/venda/VendaAPagar.h"

namespace kivo {

ReceberPagamentoVenda::ReceberPagamentoVenda(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao,
                                             TDMImpressao *impressao, AprovacaoSupervisor &supervisor)
    : m_dados(dados), m_configuracoes(configuracoes), m_sessao(sessao), m_impressao(impressao), m_supervisor(supervisor)
{
}

bool ReceberPagamentoVenda::recebe(QWidget *pai, const VendaAPagar &venda)
{
    // The form needs the dialogs at construction, so they start with pai as parent and are moved
    // onto the form by setPai. Declared first, they also outlive it.
    DialogosRecebimentoTelas telas(m_dados, m_sessao, m_impressao, m_supervisor, pai);
    TFormReceberPagamento form(m_dados, m_configuracoes, m_sessao, telas, pai);
    telas.setPai(&form);
    telas.setEmissaoNFCe(m_emissaoNFCe);
    telas.setAbreGaveta(m_abreGaveta);
    telas.setConfiguracoes(&m_configuracoes);
    form.iLiberarFecharTela = 0;
    form.FID_Venda = venda.idVenda;
    form.FID_Usuario = venda.idUsuario;
    form.vPessoa = venda.pessoa;
    form.AbreVenda(venda.total);
    form.exec();
    // The booking's flag is the answer; exec's result is not used.
    return form.var_Finalizou;
}

}  // namespace kivo
