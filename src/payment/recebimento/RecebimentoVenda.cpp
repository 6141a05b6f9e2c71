#include "payment/recebimento/RecebimentoVenda.h"

#include "app/FuncoesForm.h"
#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "app/Numerador.h"
#include "app/TDados.h"
#include "payment/prazo/DivisaoParcelas.h"
#include "payment/prazo/ImpressaoBoletos.h"
#include "payment/recebimento/DialogosRecebimento.h"
#include "payment/recebimento/VendaRecebimento.h"
#include "platform/Clock.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "platform/dialogs/DialogService.h"
#include "platform/money/NumberFormat.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace kivo {

namespace {

const QString kClienteInvalido = QStringLiteral("SELECIONE UM CLIENTE VALIDO!");
const QString kClienteBloqueado =
    QStringLiteral("ATENÇÃO: CLIENTE ESTÁ BLOQUIADO! CHAME O SUPERVISOR PARA AUTORIZAR A VENDA.");
const QString kFaltaPagamento = QStringLiteral("PARA FINALIZAR A VENDA.\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!");
const QString kPagamentoInvalido = QStringLiteral("VALOR DE PAGAMENTO INVÁLIDO!");
const QString kTrocoInvalido = QStringLiteral("VALOR DO TROCO INVÁLIDO!");
constexpr int kPrazoConflito = 60000;  // ms a booking is written again while other checkouts hold its stock
constexpr int kFormaPrazo = 3;  // the term method whose count and interval the instalments take
constexpr int kTamanhoFormas = 250;
constexpr int kTamanhoQrCode = 300;

}  // namespace

RecebimentoVenda::RecebimentoVenda(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao,
                                   VendaRecebimento &venda, DialogosRecebimento &dialogos)
    : m_dados(dados), m_configuracoes(configuracoes), m_sessao(sessao), m_venda(venda), m_dialogos(dialogos), m_livro(dados)
{
}

RecebimentoVenda::~RecebimentoVenda() = default;

bool RecebimentoVenda::Finaliza(const QList<PagamentoSelecionado> &pagamentos, Currency troco,
                                const QList<FormaPagamento> &formasAtivas)
{
    var_Finalizou = false;
    // The booking refuses what the payment screen would never hand it.
    if (const std::optional<QString> recusa = recusaPagamentos(pagamentos, troco, m_venda.fatura())) {
        DialogService::instance().criarMensagem(QStringLiteral("AVISO"), *recusa,
                                                FuncoesForm::CaminhoIcone(QStringLiteral("erro.png")),
                                                QStringLiteral("AVISO"));
        return false;
    }
    bool gravou = false;
    Respostas respostas;
    try {
        // Every screen is answered before the transaction opens: nothing is held while the
        // operator reads one, and a refusal has written nothing.
        if (pergunta(pagamentos, formasAtivas, respostas)) {
            const QDeadlineTimer prazo(kPrazoConflito);
            for (;;) {
                try {
                    TransactionGuard transacao(m_dados.Conexao);
                    reservaEstoque();
                    m_venda.gravaTroco(troco);
                    grava(pagamentos, respostas);
                    Fecha_Venda(QStringLiteral("N"));
                    Lanca_Conta_Movimento();
                    Cadastra_Formas_Pagamento_Venda(pagamentos);
                    transacao.commit();
                    gravou = true;
                    break;
                } catch (const DatabaseError &e) {
                    // Another checkout finishing a sale of the same products held their stock
                    // rows: rolled back, the whole booking is written again on what it committed.
                    if (prazo.hasExpired() || !Numerador::ehConflitoDeBloqueio(e.driverText() + u' ' + e.message()))
                        throw;
                    m_venda.reabre();  // the sale row as it is again, not as the rolled-back try left it
                }
            }
        }
    } catch (...) {
        var_Finalizou = false;
        m_venda.reabre();
        throw;
    }
    if (!gravou)
        var_Finalizou = false;
    // After a commit the row shows what was booked; after a rollback what is really there.
    m_venda.reabre();
    if (gravou)
        imprimeBoletos(respostas.planos);
    return gravou;
}

// The slips are handed out only now that their receivables are booked: a refusal or a failure
// before the commit leaves the customer holding none. One printout per sale and kind.
void RecebimentoVenda::imprimeBoletos(const QList<PlanoParcelas> &planos)
{
    QList<QString> impressos;
    for (const PlanoParcelas &plano : planos) {
        if (impressos.contains(plano.opcao) || !ImpressaoBoletos::temBoletos(plano))
            continue;
        impressos.append(plano.opcao);
        try {
            m_dialogos.imprimeBoletos(plano);
        } catch (const std::exception &e) {
            DialogService::instance().error(QStringLiteral("ERRO"), QString::fromUtf8(e.what()));
        }
    }
}

void RecebimentoVenda::reservaEstoque()
{
    // The products whose own stock the database moves when the sale is finished, taken first and
    // in one order: a checkout finishing a sale of the same products makes this one wait here,
    // at the start, rather than fail at its end.
    Query produtos(m_dados.Conexao, QStringLiteral(
        "SELECT CODIGO FROM PRODUTO WHERE CODIGO IN (SELECT ID_PRODUTO FROM VENDAS_DETALHE WHERE FKVENDA = :V) "
        "ORDER BY CODIGO WITH LOCK"));
    produtos.setParam(QStringLiteral("V"), m_venda.idVenda());
    produtos.open();
}

std::optional<QString> RecebimentoVenda::recusaPagamentos(const QList<PagamentoSelecionado> &pagamentos, Currency troco,
                                                          Currency fatura)
{
    Currency registrado;
    Currency digitado;
    for (const PagamentoSelecionado &p : pagamentos) {
        // What was handed over is never below what is recorded for it.
        if (p.valor <= Currency() || p.digitado < p.valor)
            return kPagamentoInvalido;
        registrado += p.valor;
        digitado += p.digitado;
    }
    // Each payment records at most what was still due, so together they make the total.
    if (pagamentos.isEmpty() || fatura <= Currency() || registrado != fatura)
        return kFaltaPagamento;
    // The change is what was handed over beyond the total, and nothing else.
    if (troco != digitado - fatura)
        return kTrocoInvalido;
    return std::nullopt;
}

bool RecebimentoVenda::pergunta(const QList<PagamentoSelecionado> &pagamentos, const QList<FormaPagamento> &formasAtivas,
                                Respostas &respostas)
{
    leEmpresa();
    Currency aPrazo;  // what this sale's payments put on term so far
    int parcelas = 0;
    for (const PagamentoSelecionado &p : pagamentos) {
        const QString &tipo = p.forma.tipo;
        if (tipo == u"F" || tipo == u"Q") {
            std::optional<PlanoParcelas> plano = pagamentoPrazo(p, formasAtivas, aPrazo, parcelas + 1);
            if (!plano)
                return false;
            aPrazo += p.valor;
            parcelas += int(plano->parcelas.size());
            respostas.planos.append(*plano);
        }
        if (tipo == u"B") {
            const RespostaPix pix = m_dialogos.pix(m_venda.idVenda(), p.valor);
            if (!pix.confirmado)
                return false;
            respostas.codigosPix.append(pix.codigo);
        }
    }
    return true;
}

void RecebimentoVenda::grava(const QList<PagamentoSelecionado> &pagamentos, const Respostas &respostas)
{
    m_livro.gravaParcelas(respostas.planos);
    for (const QString &codigo : respostas.codigosPix)
        GravaCodigoPix(m_dados.Conexao, m_venda.idVenda(), codigo);
    for (const PagamentoSelecionado &p : pagamentos) {
        gravaVendasFpg(p);
        const QString &tipo = p.forma.tipo;
        if (tipo == u"D") {
            LivroCaixa::Lancamento l = lancamento(p, QStringLiteral("VA"), QStringLiteral("DINHEIRO"));
            l.emissao = Clock::today();
            l.conta = m_empresa.caixaGeral;
            l.usuario = m_idUsuario;
            m_livro.lanca(l);
        } else if (tipo == u"E") {
            lancaCartaoDebito(p);
        } else if (tipo == u"C") {
            lancaCartaoCredito(p);
        } else if (tipo == u"B") {
            lancaPix(p);
        }
    }
    var_Finalizou = true;
}

void RecebimentoVenda::leEmpresa()
{
    m_empresa = m_configuracoes.empresaAtual();
}

void RecebimentoVenda::gravaVendasFpg(const PagamentoSelecionado &p)
{
    Query q(m_dados.Conexao, QStringLiteral(
        "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, FK_USUARIO, ID_FORMA, VALOR, SITUACAO, TIPO, TROCO, FEZ_TEF, FORMA) "
        "VALUES (:CODIGO, :VENDA, :USUARIO, :FORMA_ID, :VALOR, 'F', :TIPO, 0, 'N', :FORMA)"));
    q.setParam(QStringLiteral("VENDA"), m_venda.idVenda());
    q.setParam(QStringLiteral("USUARIO"), m_idUsuario);
    q.setParam(QStringLiteral("FORMA_ID"), p.forma.codigo);
    q.setParam(QStringLiteral("VALOR"), p.valor);
    q.setParam(QStringLiteral("TIPO"), p.forma.tipo.left(1));
    q.setParam(QStringLiteral("FORMA"), p.forma.descricao.left(30));
    m_dados.chaves().insere(QStringLiteral("VENDAS_FPG"), [&q](int codigo) {
        q.setParam(QStringLiteral("CODIGO"), codigo);
        q.exec();
    });
}

// A cash-book row of payment `p` of this sale: on the method's own account, due after the
// method's days, by the operator of the session.
LivroCaixa::Lancamento RecebimentoVenda::lancamento(const PagamentoSelecionado &p, const QString &tipoMovimento,
                                                    const QString &sufixo) const
{
    LivroCaixa::Lancamento l;
    l.emissao = Clock::today().addDays(p.forma.dias);
    l.doc = QString::number(m_venda.idVenda());
    l.historico = historico(QStringLiteral("VENDA Nº"), sufixo);
    l.tipoMovimento = tipoMovimento;
    l.entrada = p.valor.toDecimal();
    l.plano = m_empresa.planoVenda;
    l.conta = contaDaForma(p.forma);
    l.empresa = m_empresa.codigo;
    l.usuario = m_sessao.idUsuario;
    l.fpg = p.forma.codigo;
    l.venda = m_venda.idVenda();
    return l;
}

// The fee the method charges on payment `p`, as an outflow on the fee plan; nothing without one.
void RecebimentoVenda::lancaTaxa(const PagamentoSelecionado &p, const QString &tipoMovimento, const QString &ecartao,
                                 const QString &sufixo)
{
    const Currency fee = taxa(p);
    if (fee <= Currency())
        return;
    LivroCaixa::Lancamento l = lancamento(p, tipoMovimento, sufixo);
    l.entrada = Decimal();
    l.saida = fee.toDecimal();
    l.plano = m_empresa.planoTaxa;
    l.ecartao = ecartao;
    m_livro.lanca(l);
}

int RecebimentoVenda::contaDaForma(const FormaPagamento &forma) const
{
    return forma.fkContaDestino >= 1 ? forma.fkContaDestino : m_empresa.caixaGeral;
}

Currency RecebimentoVenda::taxa(const PagamentoSelecionado &p)
{
    return Currency::fromDecimal((p.valor.toDecimal() * p.forma.taxa).divide(Decimal(100), 2));
}

QString RecebimentoVenda::historico(const QString &prefixo, const QString &sufixo) const
{
    return prefixo + QString::number(m_venda.idVenda()) + QStringLiteral(" - ") + sufixo;
}

QList<Currency> RecebimentoVenda::parcelas(Currency valor, int n)
{
    return DivisaoParcelas::Divide(valor, n, DivisaoParcelas::Ajuste::Ultima);
}

std::optional<PlanoParcelas> RecebimentoVenda::pagamentoPrazo(const PagamentoSelecionado &p,
                                                              const QList<FormaPagamento> &formasAtivas,
                                                              Currency aPrazo, int primeiraParcela)
{
    const QString icone = FuncoesForm::CaminhoIcone(QStringLiteral("erro.png"));
    if (!m_venda.temClienteReal()) {
        DialogService::instance().criarMensagem(QStringLiteral("AVISO"), kClienteInvalido, icone, QStringLiteral("AVISO"));
        if (focaCliente)
            focaCliente();
        return std::nullopt;
    }
    const int cliente = m_venda.idCliente();

    // The sale's own customer: his open receivables, what this sale puts on term (its earlier
    // payments' and this one) and his limit.
    Currency valorConta;  // `vValorConta`
    Query abertas(m_dados.Conexao, QStringLiteral(
        "SELECT COUNT(*) AS QTD, SUM(VALOR) AS ABERTO FROM CRECEBER WHERE FKCLIENTE = :CODIGO "
        "AND ((SITUACAO = 'A') OR (SITUACAO = 'P'))"));
    abertas.setParam(QStringLiteral("CODIGO"), cliente);
    abertas.open();
    if (FieldValue::toInt(abertas.value(QStringLiteral("QTD"))) > 0)
        valorConta = FieldValue::toCurrency(abertas.value(QStringLiteral("ABERTO")));
    valorConta += aPrazo + p.valor;

    Query limite(m_dados.Conexao, QStringLiteral("SELECT LIMITE FROM PESSOA WHERE CODIGO = :CODIGO"));
    limite.setParam(QStringLiteral("CODIGO"), cliente);
    limite.open();
    const QVariant lim = limite.isEmpty() ? QVariant() : limite.value(QStringLiteral("LIMITE"));
    const Currency limiteCliente = lim.isValid() && !lim.isNull() ? FieldValue::toCurrency(lim) : Currency();

    if (valorConta >= limiteCliente)
        m_sessao.vAutorizar = m_empresa.checaLimite ? m_dialogos.autorizaSupervisor(kClienteBloqueado) : true;
    else
        m_sessao.vAutorizar = true;
    if (!m_sessao.vAutorizar)
        return std::nullopt;

    // Count and interval come from the term method (code 3) when it is active, otherwise from
    // the chosen one.
    const FormaPagamento *base = &p.forma;
    for (const FormaPagamento &f : formasAtivas)
        if (f.codigo == kFormaPrazo)
            base = &f;
    Query venda(m_dados.Conexao, QStringLiteral("SELECT FK_VENDEDOR FROM VENDAS_MASTER WHERE CODIGO = :C"));
    venda.setParam(QStringLiteral("C"), m_venda.idVenda());
    venda.open();

    PagamentoPrazo prazo;
    prazo.totalTexto = p.valor.toDecimal().toString(2);
    prazo.idForma = base->codigo;
    prazo.vValor = p.valor;
    prazo.idVenda = m_venda.idVenda();
    prazo.idCliente = cliente;
    prazo.idVendedor = venda.isEmpty() ? 0 : FieldValue::toInt(venda.value(QStringLiteral("FK_VENDEDOR")));
    prazo.parcelas = base->parcelas;
    prazo.intervalo = base->intervalo;
    prazo.primeiraParcela = primeiraParcela;
    m_sessao.vChamaImpressao = false;
    return m_dialogos.parcelasPrazo(prazo);
}

void RecebimentoVenda::lancaCartaoDebito(const PagamentoSelecionado &p)
{
    if (!m_empresa.lancaCartao)
        return;
    LivroCaixa::Lancamento l = lancamento(p, QStringLiteral("CD"), QStringLiteral("CARTÃO DE DÉBITO"));
    l.ecartao = QStringLiteral("D");
    m_livro.lanca(l);
    lancaTaxa(p, QStringLiteral("TD"), QStringLiteral("D"), QStringLiteral("TAXA CARTÃO"));
}

void RecebimentoVenda::lancaCartaoCredito(const PagamentoSelecionado &p)
{
    if (!m_empresa.lancaCartao)
        return;
    const QList<Currency> valores = parcelas(p.valor, p.forma.parcelas);
    for (int k = 1; k <= valores.size(); ++k) {
        LivroCaixa::Lancamento l = lancamento(p, QStringLiteral("CC"), QStringLiteral("CARTÃO DE CRÉDITO"));
        l.emissao = Clock::today().addDays(qint64(p.forma.dias) * k);
        l.doc = QString::number(m_venda.idVenda()) + u'/' + QString::number(k);
        l.historico = historico(QStringLiteral("REF.VENDA Nº"), QStringLiteral("CARTÃO DE CRÉDITO"));
        l.entrada = valores.at(k - 1).toDecimal();
        l.ecartao = QStringLiteral("C");
        l.cartao = p.forma.codigo;
        l.cadastroComHora = true;
        m_livro.lanca(l);
    }
    lancaTaxa(p, QStringLiteral("TD"), QStringLiteral("D"), QStringLiteral("TAXA CARTÃO"));
}

void RecebimentoVenda::lancaPix(const PagamentoSelecionado &p)
{
    if (!m_empresa.lancaPix)
        return;
    m_livro.lanca(lancamento(p, QStringLiteral("PX"), QStringLiteral("PIX")));
    lancaTaxa(p, QStringLiteral("PX"), {}, QStringLiteral("TAXA PIX"));
}

void RecebimentoVenda::GravaCodigoPix(Connection &conexao, int venda, const QString &codigo)
{
    Query q(conexao, QStringLiteral("UPDATE VENDAS_MASTER SET QRCODE_PIX = :QR WHERE CODIGO = :C"));
    q.setParam(QStringLiteral("QR"), codigo.left(kTamanhoQrCode));
    q.setParam(QStringLiteral("C"), venda);
    q.exec();
}

// NECF is the number of the sale's fiscal document, which the fiscal issuing writes itself;
// the order and drawer ends issue none, so it stays empty rather than take another sale's.
void RecebimentoVenda::Fecha_Venda(const QString &Tipo)
{
    Query q(m_dados.Conexao, QStringLiteral(
        "UPDATE VENDAS_MASTER SET SITUACAO=:SIT, FLAG_NFCE=:FLAG, TIPO=:TIPO, LOTE=:LOTE, NECF=:NECF WHERE CODIGO=:CODIGO"));
    q.setParam(QStringLiteral("SIT"), QStringLiteral("F"));
    q.setParam(QStringLiteral("FLAG"), Tipo);
    q.setParam(QStringLiteral("TIPO"), QStringLiteral("V"));
    q.setParam(QStringLiteral("LOTE"), m_sessao.Lote);
    q.setParamNull(QStringLiteral("NECF"));
    q.setParam(QStringLiteral("CODIGO"), m_venda.idVenda());
    q.exec();
    m_dados.Conexao.commitRetaining();
}

void RecebimentoVenda::Lanca_Conta_Movimento()
{
    Query venda(m_dados.Conexao, QStringLiteral("SELECT SITUACAO, TOTAL_TROCA FROM VENDAS_MASTER WHERE CODIGO = :C"));
    venda.setParam(QStringLiteral("C"), m_venda.idVenda());
    venda.open();
    if (venda.isEmpty() || FieldValue::toString(venda.value(QStringLiteral("SITUACAO"))) != u"F")
        return;

    const QVariant troca = venda.value(QStringLiteral("TOTAL_TROCA"));
    LivroCaixa::Movimento m;
    m.conta = m_sessao.idCaixa;
    m.usuario = m_sessao.idUsuario;
    m.historico = QStringLiteral("REF.VENDA Nº") + QString::number(m_venda.idVenda());
    m.entrada = m_venda.fatura().toDecimal();  // the sale's total as the payment screen left it
    m.troca = troca.isNull() ? Decimal() : FieldValue::toDecimal(troca);
    m.venda = m_venda.idVenda();
    m.lote = m_sessao.Lote;
    m_livro.movimentaVenda(m);
    m_dados.Conexao.commitRetaining();
}

void RecebimentoVenda::Cadastra_Formas_Pagamento_Venda(const QList<PagamentoSelecionado> &pagamentos)
{
    Query atual(m_dados.Conexao, QStringLiteral("SELECT FORMA_PAGAMENTO FROM VENDAS_MASTER WHERE CODIGO = :C"));
    atual.setParam(QStringLiteral("C"), m_venda.idVenda());
    atual.open();
    QString texto = atual.isEmpty() ? QString() : FieldValue::toString(atual.value(QStringLiteral("FORMA_PAGAMENTO")));
    QString separador;
    for (const PagamentoSelecionado &p : pagamentos) {
        texto += separador + p.forma.descricao;
        if (pagamentos.size() > 1)
            separador = QStringLiteral(" - ");
    }
    Query q(m_dados.Conexao, QStringLiteral("UPDATE VENDAS_MASTER SET FORMA_PAGAMENTO = :F WHERE CODIGO = :C"));
    q.setParam(QStringLiteral("F"), texto.left(kTamanhoFormas));
    q.setParam(QStringLiteral("C"), m_venda.idVenda());
    q.exec();
}

}  // namespace kivo
