/*
 * Turns each request of a booking into a call on a screen or printing object that lives only for
 * that call. The request's values are copied in, the screen runs over m_pai, and its outcome is
 * reduced to the plain answer the booking expects. m_pai is read at each call, so setPai affects
 * the screens opened afterwards. Printing, drawer, fiscal receipt and registration each return
 * early when the module, callback or settings they need were not given.
 */
#include "payment/recebimento/DialogosRecebimentoTelas.h"

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "customers/registro/ConfiguracaoConsultas.h"
#include "customers/tela/Ttela_cadastro_pessoa.h"
#include "payment/pix/TFormPix.h"
#include "payment/prazo/ImpressaoBoletos.h"
#include "payment/prazo/TFormPagamentoPrazo.h"
#include "payment/recebimento/PagamentosSelecionados.h"
#include "payment/saida/SaidaVenda.h"
#include "payment/supervisor/AprovacaoSupervisor.h"
#include "payment/troco/TFormTrocoDinheiro.h"
#include "platform/dialogs/DialogService.h"
#include "sale/impressao/TDMImpressao.h"

namespace kivo {

DialogosRecebimentoTelas::DialogosRecebimentoTelas(TDados &dados, SessaoCaixa &sessao, TDMImpressao *impressao,
                                                   AprovacaoSupervisor &supervisor, QWidget *pai)
    : m_dados(dados), m_sessao(sessao), m_impressao(impressao), m_supervisor(supervisor), m_pai(pai)
{
}

bool DialogosRecebimentoTelas::autorizaSupervisor(const QString &titulo)
{
    return m_supervisor.autoriza(m_pai, titulo);
}

std::optional<PlanoParcelas> DialogosRecebimentoTelas::parcelasPrazo(const PagamentoPrazo &prazo)
{
    TFormPagamentoPrazo form(m_dados, m_sessao, DialogService::instance(), m_pai);
    // Everything is set before exec, because showing the form generates the default instalments
    // from the values it holds by then.
    form.eOpcao = prazo.eOpcao;
    form.idForma = prazo.idForma;
    form.vValor = prazo.vValor;
    form.idVenda = prazo.idVenda;
    form.idCliente = prazo.idCliente;
    form.idvendedor = prazo.idVendedor;
    form.primeiraParcela = prazo.primeiraParcela;
    form.setParcelas(QString::number(prazo.parcelas));
    form.setIntervalo(QString::number(prazo.intervalo));
    form.exec();
    // The form's own flag decides, not exec's result, and plano() is read while the form still
    // exists.
    if (!form.vTipoFecharPrazo)
        return std::nullopt;
    return form.plano();
}

RespostaPix DialogosRecebimentoTelas::pix(int idVenda, Currency valor)
{
    RespostaPix r;
    // The code comes back through the last argument. An unconfirmed answer ends the booking before
    // its transaction opens.
    r.confirmado = TFormPix::ReceberPix(m_pai, m_dados.Conexao, idVenda, valor, &r.codigo);
    return r;
}

namespace {
QList<PagamentoEscolhido> paraImpressao(const QList<PagamentoSelecionado> &pagamentos)
{
    QList<PagamentoEscolhido> lista;
    // Passes on the recorded amount, not the typed one: 100 handed over for 80 due goes to the
    // printout as 80.
    for (const PagamentoSelecionado &p : pagamentos)
        lista.push_back({p.forma.descricao, p.forma.tipo, p.valor});
    return lista;
}
}  // namespace

void DialogosRecebimentoTelas::imprimePedido(int idVenda, const QList<PagamentoSelecionado> &pagamentos, Currency restante)
{
    if (m_impressao) {
        SaidaVenda saida(m_dados, m_sessao, *m_impressao, idVenda);
        saida.Imprimir_Pedido(paraImpressao(pagamentos), restante);
    }
}

void DialogosRecebimentoTelas::abreGaveta(int idVenda)
{
    // Both are needed: m_abreGaveta is handed over as the drawer's action, but SaidaVenda also
    // takes the printer module by reference.
    if (!m_impressao || !m_abreGaveta)
        return;
    SaidaVenda saida(m_dados, m_sessao, *m_impressao, idVenda);
    saida.setAbreGaveta(m_abreGaveta);
    saida.Abrir_Gaveta();
}

void DialogosRecebimentoTelas::mostraTroco(Currency troco) { TFormTrocoDinheiro::Mostrar_Troco(m_pai, troco); }

void DialogosRecebimentoTelas::imprimeBoletos(const PlanoParcelas &plano)
{
    ImpressaoBoletos(m_dados, DialogService::instance()).imprime(plano, m_pai);
}

void DialogosRecebimentoTelas::emiteNFCe(int idVenda, const QList<PagamentoSelecionado> &pagamentos, Currency total,
                                         Currency troco)
{
    if (!m_emissaoNFCe)
        return;
    VendaPagaNFCe paga;
    // These are recorded amounts too, so they add up to the total, and the change travels apart in
    // paga.troco.
    for (const PagamentoSelecionado &p : pagamentos)
        paga.pagamentos.append({p.forma.tipo, p.valor});
    paga.total = total;
    paga.troco = troco;
    m_emissaoNFCe(m_pai, idVenda, paga);
}

std::optional<int> DialogosRecebimentoTelas::cadastraPessoa(const QString &nome)
{
    if (!m_configuracoes)
        return std::nullopt;
    Dataset &pessoas = m_dados.qryPessoas;
    // A query that is already open is used as it stands; the company filter is set only when it is
    // opened here.
    if (!pessoas.isActive()) {
        pessoas.setParam(QStringLiteral("EMPRESA"), m_dados.codigoEmpresa());
        pessoas.open();
    }
    // The form receives no name of its own: it works on m_dados, so the new record must exist in
    // qryPessoas, already named, before the form is built.
    pessoas.append();
    pessoas.field(QStringLiteral("RAZAO")).setValue(nome);
    pessoas.field(QStringLiteral("FANTASIA")).setValue(nome);
    Ttela_cadastro_pessoa cadastro(m_dados, *m_configuracoes, DialogService::instance(),
                                   ConfiguracaoConsultas::daPasta(m_dados.pastaPrograma()), m_sessao.idUsuario, m_pai);
    // Accepted only once the person is written.
    if (cadastro.exec() != QDialog::Accepted)
        return 0;
    return pessoas.field(QStringLiteral("CODIGO")).asInteger();
}

}  // namespace kivo
