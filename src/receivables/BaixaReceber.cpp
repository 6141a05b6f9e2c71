/*
 * Reads a receivable, proposes a receipt for it and records the payment. The caller takes a Conta
 * from carrega(), gets defaults from novo(), completes them and passes both to grava(). There one
 * transaction covers the second look at the state, the receipt, the cash entries and the new
 * totals, in that order. gravaRecibo() and atualizaConta() start no transaction, so whoever calls
 * them directly must hold one. The company settings come from the shared m_dados, where
 * codigoEmpresa() is called before qryEmpresa is read.
 */
#include "receivables/BaixaReceber.h"

#include "app/LivroCaixa.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "receivables/ErroContasReceber.h"

using namespace Qt::StringLiterals;

namespace kivo {

BaixaReceber::BaixaReceber(TDados &dados, SessaoCaixa &sessao) : m_dados(dados), m_sessao(sessao) {}

BaixaReceber::Conta BaixaReceber::carrega(int codigo)
{
    // The LEFT JOIN keeps a receivable whose customer has no PESSOA row; RAZAO is then null.
    Query q(m_dados.Conexao, u"SELECT CR.*, P.RAZAO FROM CRECEBER CR LEFT JOIN PESSOA P ON P.CODIGO = CR.FKCLIENTE "
                             "WHERE CR.CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, codigo);
    q.open();
    if (q.isEmpty())
        throw ErroContasReceber(u"Não existem contas a serem baixadas"_s);
    q.first();
    Conta c;
    c.codigo = codigo;
    c.cliente = FieldValue::toInt(q.value(u"FKCLIENTE"_s));
    c.empresa = FieldValue::toInt(q.value(u"FKEMPRESA"_s));
    c.razao = FieldValue::toString(q.value(u"RAZAO"_s));
    c.doc = FieldValue::toString(q.value(u"DOC"_s));
    c.data = FieldValue::toDate(q.value(u"DATA"_s));
    c.vencimento = FieldValue::toDate(q.value(u"DTVENCIMENTO"_s));
    c.valor = FieldValue::toDecimal(q.value(u"VALOR"_s));
    c.desconto = FieldValue::toDecimal(q.value(u"DESCONTO"_s));
    c.juros = FieldValue::toDecimal(q.value(u"JUROS"_s));
    c.recebido = FieldValue::toDecimal(q.value(u"VRECEBIDO"_s));
    c.restante = FieldValue::toDecimal(q.value(u"VL_RESTANTE"_s));
    // Trimmed so that padding from the database cannot defeat the comparison with "T" in grava().
    c.situacao = FieldValue::toString(q.value(u"SITUACAO"_s)).trimmed();
    return c;
}

int BaixaReceber::diasAtraso(const Conta &conta)
{
    m_dados.codigoEmpresa();
    const int carencia = m_dados.qryEmpresa.field(u"CARENCIA_JUROS"_s).asInteger();
    return TDados::DiasAtraso(carencia, Clock::today(), conta.vencimento);
}

// plano and valorRecebido are not filled in here; they keep the defaults of Recebimento until the
// caller sets them.
RegrasBaixa::Recebimento BaixaReceber::novo(const Conta &conta)
{
    m_dados.codigoEmpresa();
    RegrasBaixa::Recebimento r;
    r.data = Clock::today();
    r.formaPagamento = 1;
    r.conta = m_dados.qryEmpresa.field(u"ID_CAIXA_GERAL"_s).asInteger();
    r.valorParcela = conta.restante;
    r.percJuros = RegrasBaixa::R2(m_dados.CalculaJuros(conta.vencimento));
    // Derived from the percentage kept in the receipt, not from the raw CalculaJuros() result, so
    // both fields rest on the same figure.
    r.juros = RegrasBaixa::valorDoPercentual(r.percJuros, r.valorParcela);
    return r;
}

Decimal BaixaReceber::taxaForma(int forma)
{
    Query q(m_dados.Conexao, u"SELECT TAXA FROM FORMA_PAGAMENTO WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, forma);
    return FieldValue::toDecimal(q.openScalar());
}

BaixaReceber::Somas BaixaReceber::somas(int receber)
{
    // A SUM without GROUP BY gives one row even when the receivable has no receipts; its sums are
    // then null.
    Query q(m_dados.Conexao, u"SELECT SUM(JUROS) AS JUROS, SUM(DESCONTO) AS DESCONTO, SUM(VALOR_RECEBIDO) AS RECEBIDO "
                             "FROM CRRECEBIMENTO WHERE FKRECEBER = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, receber);
    q.open();
    Somas s;
    if (!q.isEmpty()) {
        q.first();
        s.juros = FieldValue::toDecimal(q.value(u"JUROS"_s));
        s.desconto = FieldValue::toDecimal(q.value(u"DESCONTO"_s));
        s.recebido = FieldValue::toDecimal(q.value(u"RECEBIDO"_s));
    }
    return s;
}

int BaixaReceber::grava(const Conta &conta, const RegrasBaixa::Recebimento &r)
{
    if (const auto erro = RegrasBaixa::valida(r))
        throw ErroContasReceber(*erro);
    const int empresa = m_dados.codigoEmpresa();
    const int usuario = m_sessao.idUsuario;
    // The same choice gravaRecibo() makes for ID_SUBCAIXA, so the receipt and its cash entries
    // carry the same session or none.
    const std::optional<int> lote = m_dados.vLancamentoCaixa ? std::optional<int>(m_dados.vidLote) : std::nullopt;
    const int planoTaxa = m_dados.qryEmpresa.field(u"ID_PLANO_TAXA_CARTAO"_s).asInteger();
    const Decimal taxa = taxaForma(r.formaPagamento);
    LivroCaixa livro(m_dados);

    // The settings and the fee rate are read beforehand, so the transaction holds the new check
    // and the writes. An exception from here on leaves before commit().
    TransactionGuard transacao(m_dados.Conexao);
    // Another checkout may have settled it since the form opened.
    if (carrega(conta.codigo).situacao == u"T")
        throw ErroContasReceber(u"Conta já baixada!"_s);

    Recibo recibo;
    recibo.receber = conta.codigo;
    recibo.data = r.data;
    recibo.plano = r.plano;
    recibo.forma = r.formaPagamento;
    recibo.conta = r.conta;
    recibo.cheque = r.numeroCheque;
    recibo.parcela = r.valorParcela;
    recibo.percJuros = r.percJuros;
    recibo.juros = r.juros;
    recibo.percDesconto = r.percDesconto;
    recibo.desconto = r.desconto;
    recibo.recebido = r.valorRecebido;
    const int codigo = gravaRecibo(recibo);

    // A receipt settled by discount alone, with nothing received, makes no cash entry but still
    // counts in the totals below.
    if (r.valorRecebido.sign() > 0) {
        m_dados.LimpaCaixa(codigo);
        LivroCaixa::Lancamento l;
        l.emissao = r.data;
        // Receivable 15 with receipt 40 gives "REC.15/40".
        l.doc = u"REC.%1/%2"_s.arg(conta.codigo).arg(codigo);
        l.historico = conta.razao;
        l.tipoMovimento = u"RE"_s;
        l.ecartao = u"C"_s;
        l.usuario = usuario;
        l.conta = r.conta;
        l.fpg = r.formaPagamento;
        l.plano = r.plano;
        l.entrada = RegrasBaixa::R2(r.valorRecebido);
        l.receber = codigo;
        l.empresa = conta.empresa;
        l.subcaixa = lote;
        livro.lanca(l);
        // The fee is a percentage of the amount received: 200.00 at a rate of 3 gives 200 * 3 /
        // 100 = 6.00. A zero rate makes no fee entry.
        const Decimal tarifa = RegrasBaixa::R2((r.valorRecebido * taxa).divide(Decimal(100), 6));
        if (tarifa.sign() > 0) {
            // The same entry is reused, so date, document, account and receipt code carry over.
            // The amount moves from entrada to saida, and the fee goes to the current company
            // instead of the receivable's.
            l.empresa = empresa;
            l.historico = conta.razao + u" - TAXA CARTÃO"_s;
            l.entrada = Decimal();
            l.saida = tarifa;
            l.plano = planoTaxa;
            livro.lanca(l);
        }
    }

    // Must follow gravaRecibo(), since the totals are summed from the stored receipts, this one
    // included.
    atualizaConta(livro, conta.codigo, conta.valor, r.data);
    transacao.commit();
    return codigo;
}

int BaixaReceber::gravaRecibo(const Recibo &r)
{
    Query q(m_dados.Conexao, u"INSERT INTO CRRECEBIMENTO (CODIGO, FKRECEBER, FKCLIENTE, FKLOTE, DATA, FKPLANO, FK_FORMA_PGTO, "
                             "FKCONTA, FKKEMPRESA, FKUSUARIO, ID_SUBCAIXA, NUMERO_CHEQUE, VALOR_PARCELA, PERC_JUROS, JUROS, "
                             "PERC_DESCONTO, DESCONTO, VALOR_RECEBIDO) VALUES (:CODIGO, :RECEBER, :CLIENTE, :LOTE, :DATA, "
                             ":PLANO, :FPG, :CONTA, :EMPRESA, :USUARIO, :SUBCAIXA, :CHEQUE, :PARCELA, :PJUROS, :JUROS, "
                             ":PDESCONTO, :DESCONTO, :RECEBIDO)"_s);
    auto opcional = [&q](const QString &nome, const std::optional<int> &valor) {
        valor ? q.setParam(nome, *valor) : q.setParamNull(nome);
    };
    q.setParam(u"RECEBER"_s, r.receber);
    opcional(u"CLIENTE"_s, r.cliente);
    opcional(u"LOTE"_s, r.lote);
    q.setParam(u"DATA"_s, r.data);
    q.setParam(u"PLANO"_s, r.plano);
    q.setParam(u"FPG"_s, r.forma);
    q.setParam(u"CONTA"_s, r.conta);
    q.setParam(u"EMPRESA"_s, m_dados.codigoEmpresa());
    q.setParam(u"USUARIO"_s, m_sessao.idUsuario);
    // Receipts taken from the sale screen belong to its cash session.
    opcional(u"SUBCAIXA"_s, m_dados.vLancamentoCaixa ? std::optional<int>(m_dados.vidLote) : std::nullopt);
    opcional(u"CHEQUE"_s, r.cheque);
    q.setParam(u"PARCELA"_s, RegrasBaixa::R2(r.parcela));
    q.setParam(u"PJUROS"_s, RegrasBaixa::R2(r.percJuros));
    q.setParam(u"JUROS"_s, RegrasBaixa::R2(r.juros));
    q.setParam(u"PDESCONTO"_s, RegrasBaixa::R2(r.percDesconto));
    q.setParam(u"DESCONTO"_s, RegrasBaixa::R2(r.desconto));
    q.setParam(u"RECEBIDO"_s, RegrasBaixa::R2(r.recebido));
    // The code is known only inside insere(), so the other parameters are bound beforehand and the
    // callback adds the code and runs the insert.
    return m_dados.chaves().insere(u"CRRECEBIMENTO"_s, [&q](int codigo) {
        q.setParam(u"CODIGO"_s, codigo);
        q.exec();
    });
}

void BaixaReceber::atualizaConta(LivroCaixa &livro, int receber, const Decimal &valor, const QDate &data)
{
    // Summed afresh instead of added to the old totals: receipts of 60 and 30 give 90 received,
    // whatever the receivable held before.
    const Somas s = somas(receber);
    LivroCaixa::TotaisReceber t;
    t.dataRecebimento = data;
    t.desconto = s.desconto;
    t.juros = s.juros;
    t.recebido = s.recebido;
    t.restante = RegrasBaixa::restante(valor, s.recebido, s.juros, s.desconto);
    t.situacao = RegrasBaixa::situacao(t.restante);
    livro.gravaTotaisReceber(receber, t);
}

}  // namespace kivo
