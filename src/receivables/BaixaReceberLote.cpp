/*
 * Settles several receivables of one customer with a single payment. prepara() collects the rows
 * flagged under the current user and fills a Lote; the Lote methods keep percentages, values and
 * totals in step while it is edited; grava() checks it and writes it. Inside one transaction
 * grava() reads the flagged rows again, inserts the batch row, and gives each share returned by
 * RateioLote a receipt through BaixaReceber plus its cash entries. The Lote passed to grava() is
 * changed: its totals, its rows and, when invalid, its date.
 */
#include "receivables/BaixaReceberLote.h"

#include "app/LivroCaixa.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "receivables/BaixaReceber.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/RegrasBaixa.h"

using namespace Qt::StringLiterals;

namespace kivo {

// Used when the percentage leads: the value follows from it and the totals from the value. On a
// balance of 500, 2 gives 2 * 500 / 100 = 10.
void BaixaReceberLote::Lote::jurosDoPercentual()
{
    jurosValor = RegrasBaixa::R2(TDados::Truncar(3, (jurosPerc * saldo).divide(Decimal(100), 6)));
    totais();
}

// The reverse direction: jurosValor stays as it is and the percentage follows. A negative result
// is stored as zero.
void BaixaReceberLote::Lote::percentualDoJuros()
{
    const Decimal p = RegrasBaixa::percentualDoValor(jurosValor, saldo);
    jurosPerc = p.sign() < 0 ? Decimal() : RegrasBaixa::R2(p);
    totais();
}

void BaixaReceberLote::Lote::descontoDoPercentual()
{
    // Taken on the balance without interest: with saldo 500 and jurosValor 10, a discount of 5
    // gives 5 * 500 / 100 = 25, not 25.50.
    descontoValor = RegrasBaixa::R2(TDados::Truncar(3, (descontoPerc * saldo).divide(Decimal(100), 6)));
    totais();
}

void BaixaReceberLote::Lote::percentualDoDesconto()
{
    descontoPerc = RegrasBaixa::R2(RegrasBaixa::percentualDoValor(descontoValor, saldo));
    totais();
}

// Must run after a change to the balance, interest or discount. With 500, 10 and 25 it gives 510
// with interest and 485 final.
void BaixaReceberLote::Lote::totais()
{
    totalComJuros = saldo + jurosValor;
    totalFinal = totalComJuros - descontoValor;
}

BaixaReceberLote::BaixaReceberLote(TDados &dados, SessaoCaixa &sessao) : m_dados(dados), m_sessao(sessao) {}

bool BaixaReceberLote::jurosPorAtraso()
{
    m_dados.codigoEmpresa();
    return m_dados.qryEmpresa.field(u"JUROS_DIA"_s).asDecimal().sign() > 0;
}

QList<BaixaReceberLote::Conta> BaixaReceberLote::marcadas(int cliente)
{
    m_dados.codigoEmpresa();
    const int carencia = m_dados.qryEmpresa.field(u"CARENCIA_JUROS"_s).asInteger();
    // Both FLAG and FK_USUARIO must match, so rows under another user's code stay out. The order
    // by due date and code gives the rows a fixed sequence, which grava() hands on to RateioLote.
    Query q(m_dados.Conexao, u"SELECT CODIGO, FKCLIENTE, FKEMPRESA, DATA, DOC, VALOR, VL_RESTANTE, DTVENCIMENTO "
                             "FROM CRECEBER WHERE FKCLIENTE = :CLIENTE AND FLAG = 'S' AND FK_USUARIO = :USUARIO "
                             "ORDER BY DTVENCIMENTO, CODIGO"_s);
    q.setParam(u"CLIENTE"_s, cliente);
    q.setParam(u"USUARIO"_s, m_sessao.idUsuario);
    q.open();
    QList<Conta> contas;
    for (q.first(); !q.eof(); q.next()) {
        Conta c;
        c.codigo = FieldValue::toInt(q.value(u"CODIGO"_s));
        c.cliente = FieldValue::toInt(q.value(u"FKCLIENTE"_s));
        c.empresa = FieldValue::toInt(q.value(u"FKEMPRESA"_s));
        c.data = FieldValue::toDate(q.value(u"DATA"_s));
        c.doc = FieldValue::toString(q.value(u"DOC"_s));
        c.valor = FieldValue::toDecimal(q.value(u"VALOR"_s));
        c.restante = FieldValue::toDecimal(q.value(u"VL_RESTANTE"_s));
        c.vencimento = FieldValue::toDate(q.value(u"DTVENCIMENTO"_s));
        c.diasAtraso = TDados::DiasAtraso(carencia, Clock::today(), c.vencimento);
        // A percentage of the open balance: a rate of 3 on 200 gives 3 * 200 / 100 = 6. R2 is left
        // to the total in prepara().
        c.juros = TDados::Truncar(3, (m_dados.CalculaJuros(c.vencimento) * c.restante).divide(Decimal(100), 6));
        contas.append(c);
    }
    return contas;
}

// plano, formaPagamento and totalRecebido are not set here; grava() refuses a batch whose plano or
// formaPagamento is not above zero.
BaixaReceberLote::Lote BaixaReceberLote::prepara(int cliente)
{
    if (cliente <= 0)
        throw ErroContasReceber(u"Selecione o Cliente!"_s);
    Lote lote;
    lote.cliente = cliente;
    lote.contas = marcadas(cliente);
    // Nothing flagged is not "only one": the operator is told to flag them.
    if (lote.contas.isEmpty())
        throw ErroContasReceber(u"Selecione as parcelas!"_s);
    if (lote.contas.size() < 2)
        throw ErroContasReceber(u"Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!"_s);
    Decimal juros;
    for (const Conta &c : lote.contas) {
        lote.saldo += c.restante;
        juros += c.juros;
    }
    lote.saldo = RegrasBaixa::R2(lote.saldo);
    lote.jurosValor = RegrasBaixa::R2(juros);
    lote.data = Clock::today();
    m_dados.codigoEmpresa();
    lote.conta = m_dados.qryEmpresa.field(u"ID_CAIXA_GERAL"_s).asInteger();
    // Rows may be late by different numbers of days, so one percentage for the batch has to come
    // from the sums: interest of 4 on a balance of 400 is 1. Needs saldo and jurosValor set, and
    // fills the totals too.
    lote.percentualDoJuros();
    return lote;
}

int BaixaReceberLote::grava(Lote &lote, const std::function<void()> &antesDeConfirmar)
{
    if (lote.plano <= 0)
        throw ErroContasReceber(u"Preencha Plano de Contas"_s);
    if (lote.conta <= 0)
        throw ErroContasReceber(u"Preencha Contas"_s);
    if (lote.formaPagamento <= 0)
        throw ErroContasReceber(u"Preencha Forma de Pagamento"_s);
    // The caller may have set values without going through the Lote methods, and the totals are
    // stored with the batch.
    lote.totais();
    if (const auto erro = RateioLote::valida(lote.saldo, lote.jurosValor, lote.descontoValor, lote.totalRecebido))
        throw ErroContasReceber(*erro);
    if (!lote.data.isValid())
        lote.data = Clock::today();

    const int empresa = m_dados.codigoEmpresa();
    const int usuario = m_sessao.idUsuario;
    const std::optional<int> subcaixa = m_dados.vLancamentoCaixa ? std::optional<int>(m_dados.vidLote) : std::nullopt;
    const int planoTaxa = m_dados.qryEmpresa.field(u"ID_PLANO_TAXA_CARTAO"_s).asInteger();
    BaixaReceber baixa(m_dados, m_sessao);
    const Decimal taxa = baixa.taxaForma(lote.formaPagamento);
    const QString razao = m_dados.PegaNomePessoa(lote.cliente);
    LivroCaixa livro(m_dados);

    TransactionGuard transacao(m_dados.Conexao);
    // The flagged rows as they stand now: the operator may have been slow.
    lote.contas = marcadas(lote.cliente);
    // Same order as lote.contas, so the indice of a share leads back to its receivable.
    QList<RateioLote::Conta> contas;
    Decimal saldo;
    for (const Conta &c : lote.contas) {
        contas.append({c.restante, c.juros});
        saldo += c.restante;
    }
    // If 100 was received on one of the rows since prepara(), a balance of 500 is now 400, and the
    // interest and discount entered for 500 no longer fit. Both sides have gone through R2, so
    // they compare alike.
    if (RegrasBaixa::R2(saldo) != lote.saldo)
        throw ErroContasReceber(u"As contas marcadas foram alteradas. Abra a baixa em lote novamente."_s);

    Query l(m_dados.Conexao, u"INSERT INTO CRRECEBIMENTO_LOTE (CODIGO, DATA, FK_PLANO, FK_CONTA, FK_FPG, SALDO, JUROS_PERC, "
                             "JUROS_VALOR, TOTAL_C_JUROS, DESCONTO_PERC, DESCONTO_VALOR, TOTAL_FINAL, TOTAL_RECEBIDO, "
                             "FK_EMPRESA, FK_USUARIO) VALUES (:CODIGO, :DATA, :PLANO, :CONTA, :FPG, :SALDO, :JPERC, :JVALOR, "
                             ":TCJUROS, :DPERC, :DVALOR, :TFINAL, :TRECEBIDO, :EMPRESA, :USUARIO)"_s);
    l.setParam(u"DATA"_s, lote.data);
    l.setParam(u"PLANO"_s, lote.plano);
    l.setParam(u"CONTA"_s, lote.conta);
    l.setParam(u"FPG"_s, lote.formaPagamento);
    l.setParam(u"SALDO"_s, lote.saldo);
    l.setParam(u"JPERC"_s, RegrasBaixa::R2(lote.jurosPerc));
    l.setParam(u"JVALOR"_s, RegrasBaixa::R2(lote.jurosValor));
    l.setParam(u"TCJUROS"_s, RegrasBaixa::R2(lote.totalComJuros));
    l.setParam(u"DPERC"_s, RegrasBaixa::R2(lote.descontoPerc));
    l.setParam(u"DVALOR"_s, RegrasBaixa::R2(lote.descontoValor));
    l.setParam(u"TFINAL"_s, RegrasBaixa::R2(lote.totalFinal));
    l.setParam(u"TRECEBIDO"_s, RegrasBaixa::R2(lote.totalRecebido));
    l.setParam(u"EMPRESA"_s, empresa);
    l.setParam(u"USUARIO"_s, usuario);
    // Inserted before the receipts because each of them stores this code in FKLOTE.
    const int codigoLote = m_dados.chaves().insere(u"CRRECEBIMENTO_LOTE"_s, [&l](int codigo) {
        l.setParam(u"CODIGO"_s, codigo);
        l.exec();
    });

    const QList<RateioLote::Parcela> parcelas =
        RateioLote::distribui(contas, lote.jurosValor, lote.descontoValor, lote.totalRecebido);
    for (const RateioLote::Parcela &p : parcelas) {
        const Conta &c = lote.contas.at(p.indice);
        BaixaReceber::Recibo recibo;
        recibo.receber = c.codigo;
        recibo.cliente = c.cliente;
        recibo.lote = codigoLote;
        recibo.data = lote.data;
        recibo.plano = lote.plano;
        recibo.forma = lote.formaPagamento;
        recibo.conta = lote.conta;
        recibo.parcela = p.valorParcela;
        // Worked out from this row's share, while the discount percentage below is the batch's
        // own.
        recibo.percJuros = RegrasBaixa::percentualDoValor(p.juros, p.valorParcela);
        recibo.juros = p.juros;
        recibo.percDesconto = lote.descontoPerc;
        recibo.desconto = p.desconto;
        recibo.recebido = p.recebido;
        const int codigo = baixa.gravaRecibo(recibo);
        // Done before the zero check below, so a row that got no money still has its totals and
        // state updated.
        baixa.atualizaConta(livro, c.codigo, c.valor, lote.data);

        if (p.recebido.sign() <= 0)
            continue;
        m_dados.LimpaCaixa(codigo);
        LivroCaixa::Lancamento caixa;
        caixa.emissao = lote.data;
        caixa.doc = u"REC.%1/%2"_s.arg(c.codigo).arg(codigo);
        caixa.tipoMovimento = u"RE"_s;
        caixa.conta = lote.conta;
        caixa.fpg = lote.formaPagamento;
        caixa.plano = lote.plano;
        caixa.historico = razao;
        caixa.entrada = p.recebido;
        caixa.receber = codigo;
        caixa.empresa = c.empresa;
        caixa.usuario = usuario;
        caixa.subcaixa = subcaixa;
        caixa.transferencia = -1;
        caixa.semCadastro = true;
        livro.lanca(caixa);
        // Charged per row, so that each receipt carries its own fee: 100 at a rate of 3 gives 3.
        const Decimal tarifa = RegrasBaixa::R2((p.recebido * taxa).divide(Decimal(100), 6));
        if (tarifa.sign() > 0) {
            LivroCaixa::Lancamento fee = caixa;
            fee.empresa = empresa;
            fee.historico = u"TX CARTÃO-"_s + razao;
            fee.entrada = Decimal();
            fee.saida = tarifa;
            fee.tipoMovimento = u"TC"_s;
            fee.plano = planoTaxa;
            fee.ecartao = u"C"_s;
            fee.transferencia = 0;
            livro.lanca(fee);
        }
    }
    m_dados.limpaFlagCR(lote.cliente, usuario);
    // Runs with the batch written but not yet committed; an exception thrown by it leaves before
    // commit().
    if (antesDeConfirmar)
        antesDeConfirmar();
    transacao.commit();
    return codigoLote;
}

}  // namespace kivo
