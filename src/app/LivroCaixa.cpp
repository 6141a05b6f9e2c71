/*
 * Writes the cash book (CAIXA), the account movements (CONTAS_MOVIMENTO) and the receivables
 * (CRECEBER). Each method binds a plain structure to one statement on m_dados.Conexao; new rows
 * then pass through insere(), which obtains the key and runs the statement. Texts such as DOC and
 * HISTORICO are first cut to their column's width by corta(). The methods here neither start nor
 * end a transaction themselves, so grouping several writes into one unit is up to the caller.
 */
#include "app/LivroCaixa.h"

#include "app/PlanoParcelas.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

#include <QStringList>

namespace kivo {

LivroCaixa::LivroCaixa(TDados &dados) : m_dados(dados) {}

// Cuts the text to the column's declared width, so that a long text does not make the statement
// fail. The width is read from the database catalogue once per table and column and then kept in
// m_tamanhos; a column altered later is not noticed by this object. A width that is not above zero
// leaves the text whole.
QString LivroCaixa::corta(const QString &tabela, const QString &coluna, const QString &texto)
{
    const QString chave = tabela.toUpper() + u'.' + coluna.toUpper();
    auto it = m_tamanhos.constFind(chave);
    if (it == m_tamanhos.constEnd()) {
        Query query(m_dados.Conexao, QStringLiteral(
            "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C"));
        // Firebird stores unquoted names in upper case in its catalogue, and the comparison is
        // exact.
        query.setParam(QStringLiteral("T"), tabela.toUpper());
        query.setParam(QStringLiteral("C"), coluna.toUpper());
        it = m_tamanhos.insert(chave, FieldValue::toInt(query.openScalar()));
    }
    return *it > 0 ? texto.left(*it) : texto;
}

// Everything except CODIGO must be bound before the call. The lambda may run more than once: when
// a key clashes, the key generator calls it again with a new one, and the same query is executed
// with only CODIGO replaced.
int LivroCaixa::insere(const QString &tabela, Query &q)
{
    return m_dados.chaves().insere(tabela, [&q](int codigo) {
        q.setParam(QStringLiteral("CODIGO"), codigo);
        q.exec();
    });
}

// Adds one row to CAIXA and returns its key. The binding order does not matter, but the insert
// comes last because insere() executes the query.
int LivroCaixa::lanca(const Lancamento &l)
{
    Query q(m_dados.Conexao, QStringLiteral(
        "INSERT INTO CAIXA (CODIGO, DT_CADASTRO, EMISSAO, HORA_EMISSAO, EMPRESA, DOC, HISTORICO, TIPO_MOVIMENTO, "
        "ENTRADA, SAIDA, FKPLANO, FKCONTA, ECARTAO, ID_USUARIO, FKVENDA, FKRECEBER, TRANSFERENCIA, FPG, FK_CARTAO, "
        "RESUMO_CAIXA, ID_SUBCAIXA) VALUES (:CODIGO, :DT_CADASTRO, :EMISSAO, :HORA, :EMPRESA, :DOC, :HISTORICO, :TIPO_MOVIMENTO, "
        ":ENTRADA, :SAIDA, :FKPLANO, :FKCONTA, :ECARTAO, :ID_USUARIO, :FKVENDA, :FKRECEBER, :TRANSFERENCIA, :FPG, "
        ":FK_CARTAO, :RESUMO, :SUBCAIXA)"));
    // An absent link is written as NULL, so it stays distinct from a stored 0.
    auto opcional = [&q](const QString &nome, const std::optional<int> &valor) {
        if (valor)
            q.setParam(nome, *valor);
        else
            q.setParamNull(nome);
    };
    // The clock is read once, so the registration date, the default issue date and the time agree
    // even when the call runs across midnight.
    const QDateTime agora = Clock::now();
    // DT_CADASTRO takes one of three forms: NULL, the full moment, or the day alone. In the last
    // case 14:35 becomes 00:00 of the same day, in the same time zone. semCadastro wins over
    // cadastroComHora.
    if (l.semCadastro)
        q.setParamNull(QStringLiteral("DT_CADASTRO"));
    else
        q.setParam(QStringLiteral("DT_CADASTRO"),
                   l.cadastroComHora ? agora : QDateTime(agora.date(), QTime(0, 0), agora.timeZone()));
    // Without a valid issue date the row gets today's. HORA is the current time in either case,
    // even beside an issue date of another day.
    q.setParam(QStringLiteral("EMISSAO"), l.emissao.isValid() ? l.emissao : agora.date());
    q.setParam(QStringLiteral("HORA"), agora.time());
    q.setParam(QStringLiteral("EMPRESA"), l.empresa);
    q.setParam(QStringLiteral("DOC"), corta(QStringLiteral("CAIXA"), QStringLiteral("DOC"), l.doc));
    q.setParam(QStringLiteral("HISTORICO"), corta(QStringLiteral("CAIXA"), QStringLiteral("HISTORICO"), l.historico));
    q.setParam(QStringLiteral("TIPO_MOVIMENTO"), l.tipoMovimento);
    q.setParam(QStringLiteral("ENTRADA"), l.entrada);
    q.setParam(QStringLiteral("SAIDA"), l.saida);
    q.setParam(QStringLiteral("FKPLANO"), l.plano);
    q.setParam(QStringLiteral("FKCONTA"), l.conta);
    if (l.ecartao.isEmpty())
        q.setParamNull(QStringLiteral("ECARTAO"));
    else
        q.setParam(QStringLiteral("ECARTAO"), l.ecartao);
    q.setParam(QStringLiteral("ID_USUARIO"), l.usuario);
    opcional(QStringLiteral("FKVENDA"), l.venda);
    opcional(QStringLiteral("FKRECEBER"), l.receber);
    // A negative number stands for "none" and becomes NULL; 0 is stored as a value.
    if (l.transferencia < 0)
        q.setParamNull(QStringLiteral("TRANSFERENCIA"));
    else
        q.setParam(QStringLiteral("TRANSFERENCIA"), l.transferencia);
    q.setParam(QStringLiteral("FPG"), l.fpg);
    opcional(QStringLiteral("FK_CARTAO"), l.cartao);
    opcional(QStringLiteral("SUBCAIXA"), l.subcaixa);
    // The column gets 'S' or NULL, not 'N', so a condition on 'N' does not match rows written
    // here.
    if (l.resumoCaixa)
        q.setParam(QStringLiteral("RESUMO"), QStringLiteral("S"));
    else
        q.setParamNull(QStringLiteral("RESUMO"));
    return insere(QStringLiteral("CAIXA"), q);
}

namespace {

// Binds what the INSERT of movimenta() and the UPDATE of movimentaVenda() have in common. Both
// statements must therefore keep the same parameter names, and a new column has to be added to
// both and here. CODIGO is left out because each caller sets it in its own way.
void parametrosMovimento(Query &q, LivroCaixa &livro, const LivroCaixa::Movimento &m)
{
    q.setParam(QStringLiteral("CONTA"), m.conta);
    q.setParam(QStringLiteral("USUARIO"), m.usuario);
    q.setParam(QStringLiteral("HISTORICO"), livro.corta(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("HISTORICO"), m.historico));
    q.setParam(QStringLiteral("DATA"), Clock::today());
    q.setParam(QStringLiteral("HORA"), Clock::time());
    q.setParam(QStringLiteral("ENTRADA"), m.entrada);
    q.setParam(QStringLiteral("SAIDA"), m.saida);
    if (m.troca)
        q.setParam(QStringLiteral("TROCA"), *m.troca);
    else
        q.setParamNull(QStringLiteral("TROCA"));
    q.setParam(QStringLiteral("FKVENDA"), m.venda);
    q.setParam(QStringLiteral("LOTE"), m.lote);
}

}  // namespace

int LivroCaixa::movimenta(const Movimento &m)
{
    Query q(m_dados.Conexao, QStringLiteral(
        "INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, ENTRADA, SAIDA, "
        "TROCA, FKVENDA, LOTE) VALUES (:CODIGO, :CONTA, :USUARIO, :HISTORICO, :DATA, :HORA, :ENTRADA, :SAIDA, "
        ":TROCA, :FKVENDA, :LOTE)"));
    parametrosMovimento(q, *this, m);
    return insere(QStringLiteral("CONTAS_MOVIMENTO"), q);
}

// Keeps one movement per sale: the first call inserts it, later calls overwrite that row and
// return the same key. The date and time are overwritten as well, so the row shows the latest
// save. Should a sale have several rows, the one with the lowest CODIGO is updated and the others
// stay as they are.
int LivroCaixa::movimentaVenda(const Movimento &m)
{
    Query existente(m_dados.Conexao,
                    QStringLiteral("SELECT FIRST 1 CODIGO FROM CONTAS_MOVIMENTO WHERE FKVENDA = :V ORDER BY CODIGO"));
    existente.setParam(QStringLiteral("V"), m.venda);
    existente.open();
    if (existente.isEmpty())
        return movimenta(m);
    const int codigo = FieldValue::toInt(existente.value(QStringLiteral("CODIGO")));
    Query q(m_dados.Conexao, QStringLiteral(
        "UPDATE CONTAS_MOVIMENTO SET ID_CONTA_CAIXA=:CONTA, ID_USUARIO=:USUARIO, HISTORICO=:HISTORICO, DATA=:DATA, "
        "HORA=:HORA, ENTRADA=:ENTRADA, SAIDA=:SAIDA, TROCA=:TROCA, FKVENDA=:FKVENDA, LOTE=:LOTE WHERE CODIGO=:CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigo);
    parametrosMovimento(q, *this, m);
    q.exec();
    return codigo;
}

// Deletes the installments of one sale and one kind, after handing their remittances to
// DeletaRemessa(). This order is needed because the file names and ids are read from the very rows
// that are deleted.
void LivroCaixa::excluiParcelas(int venda, const QString &opcao)
{
    Query q(m_dados.Conexao, QStringLiteral(
        "SELECT REMESSA_ARQUIVO, ID_CBR_REMESSA_UUID FROM CRECEBER WHERE FK_VENDA = :ID AND CARTAO = :CARTAO "
        "ORDER BY CODIGO"));
    q.setParam(QStringLiteral("ID"), venda);
    q.setParam(QStringLiteral("CARTAO"), opcao);
    q.open();
    // Installments may share a remittance, so each id is handled once, with the file name of its
    // first row. Ids A, A, empty, B lead to two calls, for A and for B.
    QStringList feitas;
    for (q.first(); !q.eof(); q.next()) {
        const QString id = q.value(QStringLiteral("ID_CBR_REMESSA_UUID")).toString();
        if (id.isEmpty() || feitas.contains(id))
            continue;
        feitas.append(id);
        m_dados.DeletaRemessa(q.value(QStringLiteral("REMESSA_ARQUIVO")).toString(), id);
    }
    // The condition repeats that of the SELECT above; the two must change together, or rows would
    // go without their remittance being handled.
    Query apaga(m_dados.Conexao, QStringLiteral("DELETE FROM CRECEBER WHERE FK_VENDA = :ID AND CARTAO = :CARTAO"));
    apaga.setParam(QStringLiteral("ID"), venda);
    apaga.setParam(QStringLiteral("CARTAO"), opcao);
    apaga.exec();
}

void LivroCaixa::gravaParcelas(const QList<PlanoParcelas> &planos)
{
    // Each kind is cleared once, before any plan is written: a second plan of the same kind
    // must not take away the first one's rows.
    QList<std::pair<int, QString>> limpas;
    for (const PlanoParcelas &plano : planos) {
        // A kind is the sale together with the option. Plans (10, X), (10, X) and (10, Y) cause
        // two clearings and three writes. A plan without installments still clears its kind, which
        // leaves the sale with none of it.
        const std::pair<int, QString> chave{plano.idVenda, plano.opcao};
        if (limpas.contains(chave))
            continue;
        limpas.append(chave);
        excluiParcelas(plano.idVenda, plano.opcao);
    }
    for (const PlanoParcelas &plano : planos)
        gravaPlano(plano);
}

// Goes through the list version so that a single plan also replaces the old rows instead of adding
// to them.
void LivroCaixa::gravaParcelas(const PlanoParcelas &plano) { gravaParcelas(QList<PlanoParcelas>{plano}); }

// Only adds rows; gravaParcelas() must have cleared the kind before, or saving a sale twice would
// double its installments.
void LivroCaixa::gravaPlano(const PlanoParcelas &plano)
{
    // The day, company and description are fetched once, so all rows of the plan carry the same
    // ones.
    const QDate hoje = Clock::today();
    const int empresa = m_dados.codigoEmpresa();
    const QString historico = corta(QStringLiteral("CRECEBER"), QStringLiteral("HISTORICO"),
                                    QStringLiteral("REF.VENDA Nº%1").arg(plano.idVenda));
    for (const PlanoParcelas::Parcela &p : plano.parcelas) {
        // VALOR fills both the amount and VL_RESTANTE: a new installment starts open, with nothing
        // received and its whole value outstanding.
        Query q(m_dados.Conexao, QStringLiteral(
            "INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, VALOR, DTVENCIMENTO, HISTORICO, DESCONTO, JUROS, "
            "VRECEBIDO, VL_RESTANTE, FPG_VENDA, ID_VENDEDOR, SITUACAO, REMESSA, REMESSA_REENVIAR, TIPO, CARTAO, "
            "FKEMPRESA, FK_VENDA, NBOLETO) VALUES (:CODIGO, :DATA, :CLIENTE, :DOC, :VALOR, :VENCIMENTO, :HISTORICO, 0, 0, "
            "0, :VALOR, :FPG, :VENDEDOR, 'A', 'N', 'S', :TIPO, :CARTAO, :EMPRESA, :VENDA, :NBOLETO)"));
        q.setParam(QStringLiteral("DATA"), hoje);
        q.setParam(QStringLiteral("CLIENTE"), plano.idCliente);
        q.setParam(QStringLiteral("DOC"), corta(QStringLiteral("CRECEBER"), QStringLiteral("DOC"), p.doc));
        q.setParam(QStringLiteral("VALOR"), p.valor);
        q.setParam(QStringLiteral("VENCIMENTO"), p.vencimento);
        q.setParam(QStringLiteral("HISTORICO"), historico);
        q.setParam(QStringLiteral("FPG"), plano.idForma);
        q.setParam(QStringLiteral("VENDEDOR"), plano.idVendedor);
        // Decided per installment: one with a boleto number is of type 'B', the others take the
        // plan's type, so one plan may hold both.
        q.setParam(QStringLiteral("TIPO"), p.boleto ? QStringLiteral("B") : plano.tipo());
        if (p.boleto)
            q.setParam(QStringLiteral("NBOLETO"), *p.boleto);
        else
            q.setParamNull(QStringLiteral("NBOLETO"));
        q.setParam(QStringLiteral("CARTAO"), plano.opcao);
        q.setParam(QStringLiteral("EMPRESA"), empresa);
        q.setParam(QStringLiteral("VENDA"), plano.idVenda);
        insere(QStringLiteral("CRECEBER"), q);
    }
}

// Stores the totals exactly as given and calculates nothing: the caller must make sure that the
// received and remaining amounts and the situation agree.
void LivroCaixa::gravaTotaisReceber(int receber, const TotaisReceber &t)
{
    Query q(m_dados.Conexao, QStringLiteral(
        "UPDATE CRECEBER SET DATA_RECEBIMENTO = :DATA, DESCONTO = :DESCONTO, JUROS = :JUROS, VRECEBIDO = :RECEBIDO, "
        "VL_RESTANTE = :RESTANTE, SITUACAO = :SITUACAO WHERE CODIGO = :CODIGO"));
    // An invalid date erases a receipt date stored earlier.
    if (t.dataRecebimento.isValid())
        q.setParam(QStringLiteral("DATA"), t.dataRecebimento);
    else
        q.setParamNull(QStringLiteral("DATA"));
    q.setParam(QStringLiteral("DESCONTO"), t.desconto);
    q.setParam(QStringLiteral("JUROS"), t.juros);
    q.setParam(QStringLiteral("RECEBIDO"), t.recebido);
    q.setParam(QStringLiteral("RESTANTE"), t.restante);
    q.setParam(QStringLiteral("SITUACAO"), t.situacao);
    q.setParam(QStringLiteral("CODIGO"), receber);
    q.exec();
}

// The WHERE clause does the check and the update in one statement, with no separate read before
// it. Marking needs an amount still outstanding; unmarking works only for the user recorded in the
// row. False means that no row met the condition. Both texts use the same two parameters, so the
// binding below serves either.
bool LivroCaixa::marcaReceber(int receber, int usuario, bool marca)
{
    Query q(m_dados.Conexao, marca
        ? QStringLiteral("UPDATE CRECEBER SET FLAG = 'S', FK_USUARIO = :USUARIO WHERE CODIGO = :CODIGO AND VL_RESTANTE > 0")
        : QStringLiteral("UPDATE CRECEBER SET FLAG = 'N', FK_USUARIO = NULL WHERE CODIGO = :CODIGO AND FK_USUARIO = :USUARIO"));
    q.setParam(QStringLiteral("USUARIO"), usuario);
    q.setParam(QStringLiteral("CODIGO"), receber);
    return q.exec() > 0;
}

namespace {

// Binds what the INSERT of insereReceber() and the UPDATE of alteraReceber() share, so their
// parameter names must match. The company and the key stay with the callers: the UPDATE has no
// EMPRESA parameter.
void parametrosReceber(Query &q, LivroCaixa &livro, const LivroCaixa::Receber &r)
{
    q.setParam(QStringLiteral("DATA"), r.data);
    q.setParam(QStringLiteral("CLIENTE"), r.cliente);
    q.setParam(QStringLiteral("DOC"), livro.corta(QStringLiteral("CRECEBER"), QStringLiteral("DOC"), r.doc));
    q.setParam(QStringLiteral("VENCIMENTO"), r.vencimento);
    q.setParam(QStringLiteral("HISTORICO"), livro.corta(QStringLiteral("CRECEBER"), QStringLiteral("HISTORICO"), r.historico));
    if (r.tipo.isEmpty())
        q.setParamNull(QStringLiteral("TIPO"));
    else
        q.setParam(QStringLiteral("TIPO"), r.tipo);
    q.setParam(QStringLiteral("VALOR"), r.valor);
    // The balance is derived here: a value of 100.00 with 30.00 received leaves 70.00.
    q.setParam(QStringLiteral("RESTANTE"), r.valor - r.recebido);
    if (r.boleto)
        q.setParam(QStringLiteral("NBOLETO"), *r.boleto);
    else
        q.setParamNull(QStringLiteral("NBOLETO"));
}

}  // namespace

// Adds an open receivable and returns its key. VRECEBIDO is a literal 0 while the balance still
// subtracts r.recebido, so the row adds up only when that amount is zero.
int LivroCaixa::insereReceber(const Receber &r)
{
    Query q(m_dados.Conexao, QStringLiteral(
        "INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, HISTORICO, SITUACAO, FKEMPRESA, FKCONTA, TIPO, "
        "VALOR, DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, NBOLETO, REMESSA, REMESSA_REENVIAR) VALUES (:CODIGO, :DATA, "
        ":CLIENTE, :DOC, :VENCIMENTO, :HISTORICO, 'A', :EMPRESA, 0, :TIPO, :VALOR, 0, 0, 0, :RESTANTE, :NBOLETO, 'N', 'S')"));
    q.setParam(QStringLiteral("EMPRESA"), r.empresa);
    parametrosReceber(q, *this, r);
    return insere(QStringLiteral("CRECEBER"), q);
}

// Changes the descriptive fields, the value and the balance; the situation, discount, interest and
// received amount keep what they had. The caller has to fill r.recebido with the amount already
// received, or the balance would be wrong.
void LivroCaixa::alteraReceber(int codigo, const Receber &r)
{
    QString sql = QStringLiteral(
        "UPDATE CRECEBER SET DATA = :DATA, FKCLIENTE = :CLIENTE, DOC = :DOC, DTVENCIMENTO = :VENCIMENTO, "
        "HISTORICO = :HISTORICO, TIPO = :TIPO, VALOR = :VALOR, VL_RESTANTE = :RESTANTE, NBOLETO = :NBOLETO");
    // Puts the remittance columns back to what a new row starts with and drops the link to the old
    // remittance. Without the flag they stay untouched.
    if (r.reenviarRemessa)
        sql += QStringLiteral(", REMESSA = 'N', REMESSA_REENVIAR = 'S', ID_CBR_REMESSA_UUID = NULL");
    // Added last because the optional piece still belongs to the SET list.
    sql += QStringLiteral(" WHERE CODIGO = :CODIGO");
    Query q(m_dados.Conexao, sql);
    q.setParam(QStringLiteral("CODIGO"), codigo);
    parametrosReceber(q, *this, r);
    q.exec();
}

// Removes the row alone, without the DeletaRemessa() step of excluiParcelas(). A key that matches
// no row is not reported.
void LivroCaixa::excluiReceber(int codigo)
{
    Query q(m_dados.Conexao, QStringLiteral("DELETE FROM CRECEBER WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.exec();
}

}  // namespace kivo
