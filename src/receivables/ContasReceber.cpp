/*
 * Feeds the receivables browser with its lists, combos and column settings, and carries out its
 * changes to flags, receipts and receivables. Flags belong to an operator, known by
 * m_sessao.idUsuario: the rows marked here are the ones devedores and listaAtrasadas later pick
 * for overdue notices, whose text mensagemAtraso builds. The confere methods refuse by throwing
 * ErroContasReceber, and estorna and exclui call them again inside their own transactions, so a
 * refusal comes before anything is deleted. Query results leave through two local helpers, itensDe
 * for combos and linhasDe for grids. Both constructor arguments are held by reference and must
 * outlive the object.
 */
#include "receivables/ContasReceber.h"

#include "app/LivroCaixa.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "platform/money/NumberFormat.h"
#include "platform/system/PastaPrivada.h"
#include "receivables/BaixaReceber.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/RegrasBaixa.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

ContasReceber::ContasReceber(TDados &dados, SessaoCaixa &sessao) : m_dados(dados), m_sessao(sessao) {}

bool ContasReceber::alternaFlag(int receber)
{
    Query q(m_dados.Conexao, u"SELECT FLAG, FK_USUARIO, VL_RESTANTE FROM CRECEBER WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, receber);
    q.open();
    if (q.isEmpty())
        return false;
    q.first();
    if (FieldValue::toDecimal(q.value(u"VL_RESTANTE"_s)).sign() <= 0)
        return false;
    // Another operator's flag does not count as set, so the call then asks to mark the row rather
    // than clear it: FLAG 'S' with FK_USUARIO 3, seen by operator 5, gives minha false and a mark
    // for 5.
    const bool minha = FieldValue::toString(q.value(u"FLAG"_s)) == u"S"
        && FieldValue::toInt(q.value(u"FK_USUARIO"_s)) == m_sessao.idUsuario;
    return LivroCaixa(m_dados).marcaReceber(receber, m_sessao.idUsuario, !minha);
}

void ContasReceber::marcaTodas(const QList<int> &receber, bool marca)
{
    LivroCaixa livro(m_dados);
    // One commit covers the whole list, so an error halfway leaves no partial marking. The balance
    // is not tested here as it is in alternaFlag.
    TransactionGuard transacao(m_dados.Conexao);
    for (int codigo : receber)
        livro.marcaReceber(codigo, m_sessao.idUsuario, marca);
    transacao.commit();
}

void ContasReceber::limpaFlags(int cliente)
{
    m_dados.limpaFlagCR(cliente, m_sessao.idUsuario);
}

void ContasReceber::confereEstorno(int recebimento)
{
    Query q(m_dados.Conexao, u"SELECT ID_SUBCAIXA FROM CRRECEBIMENTO WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, recebimento);
    q.open();
    const int lote = q.isEmpty() ? 0 : FieldValue::toInt(q.rows().first().first());
    // A receipt that does not exist is refused even when no lot has to match; while
    // vLancamentoCaixa is set, the lot must equal vidLote.
    if ((m_dados.vLancamentoCaixa && lote != m_dados.vidLote) || q.isEmpty())
        throw ErroContasReceber(u"Recebimento não foi feita por este caixa!"_s);
}

void ContasReceber::estorna(int recebimento)
{
    LivroCaixa livro(m_dados);
    TransactionGuard transacao(m_dados.Conexao);
    confereEstorno(recebimento);
    Query r(m_dados.Conexao, u"SELECT FKRECEBER FROM CRRECEBIMENTO WHERE CODIGO = :CODIGO"_s);
    r.setParam(u"CODIGO"_s, recebimento);
    // The receivable's code has to be read now, since the row that holds it is deleted below.
    const int receber = FieldValue::toInt(r.openScalar());
    m_dados.LimpaCaixa(recebimento);
    Query apaga(m_dados.Conexao, u"DELETE FROM CRRECEBIMENTO WHERE CODIGO = :CODIGO"_s);
    apaga.setParam(u"CODIGO"_s, recebimento);
    apaga.exec();

    BaixaReceber baixa(m_dados, m_sessao);
    const BaixaReceber::Conta conta = baixa.carrega(receber);
    // Summed after the delete, so the undone receipt no longer counts in the new totals.
    const BaixaReceber::Somas s = baixa.somas(receber);
    LivroCaixa::TotaisReceber t;
    t.desconto = s.desconto;
    t.juros = s.juros;
    t.recebido = s.recebido;
    t.restante = RegrasBaixa::restante(conta.valor, s.recebido, s.juros, s.desconto);
    t.situacao = conta.situacao;
    // Undoing the only receipt gives 'A'; undoing one of two with a balance still open gives 'P'.
    // With something received and no balance left, the stored state stays.
    if (s.recebido.isZero())
        t.situacao = u"A"_s;
    else if (t.restante.sign() > 0 && s.recebido.sign() > 0)
        t.situacao = u"P"_s;
    livro.gravaTotaisReceber(receber, t);
    transacao.commit();
}

QString ContasReceber::descricaoRecebimento(int recebimento)
{
    Query q(m_dados.Conexao, u"SELECT R.DATA, R.VALOR_RECEBIDO, C.CODIGO, C.DOC FROM CRRECEBIMENTO R "
                             "JOIN CRECEBER C ON C.CODIGO = R.FKRECEBER WHERE R.CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, recebimento);
    q.open();
    if (q.isEmpty())
        return {};
    q.first();
    // Receivable 12 with document 345 gives "Conta 12 - 345"; a blank document leaves out the dash
    // as well.
    QString conta = u"Conta "_s + QString::number(FieldValue::toInt(q.value(u"CODIGO"_s)));
    const QString doc = FieldValue::toString(q.value(u"DOC"_s)).trimmed();
    if (!doc.isEmpty())
        conta += u" - "_s + doc;
    return conta + u"\r\nRecebido em "_s + FieldValue::toDate(q.value(u"DATA"_s)).toString(u"dd/MM/yyyy"_s) + u": "_s
        + NumberFormat::format(u"R$ ,0.00", FieldValue::toDecimal(q.value(u"VALOR_RECEBIDO"_s)));
}

void ContasReceber::confereExclusao(int receber)
{
    // Receipts are counted instead of trusting the state, so a receivable whose receipts were all
    // undone by estorna passes this test again.
    Query r(m_dados.Conexao, u"SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKRECEBER = :CODIGO"_s);
    r.setParam(u"CODIGO"_s, receber);
    if (FieldValue::toInt64(r.openScalar()) > 0)
        throw ErroContasReceber(u"Não é possivel excluir conta baixada!"_s);
    Query v(m_dados.Conexao, u"SELECT FK_VENDA FROM CRECEBER WHERE CODIGO = :CODIGO"_s);
    v.setParam(u"CODIGO"_s, receber);
    if (FieldValue::toInt64(v.openScalar()) >= 2)
        throw ErroContasReceber(u"Lançamento do Contas a Receber foi feito pela Venda!\r\nNão pode ser excluido por aqui!"_s);
}

void ContasReceber::exclui(int receber)
{
    TransactionGuard transacao(m_dados.Conexao);
    confereExclusao(receber);
    LivroCaixa(m_dados).excluiReceber(receber);
    transacao.commit();
}

QList<ContasReceber::ColunaGrid> ContasReceber::colunas(const QString &tela)
{
    Query q(m_dados.Conexao, u"SELECT CODIGO, NOME_CAMPO, SITUACAO FROM CONFIGURAR_GRID WHERE TELA = :TELA ORDER BY CODIGO"_s);
    q.setParam(u"TELA"_s, tela);
    q.open();
    QList<ColunaGrid> lista;
    for (q.first(); !q.eof(); q.next())
        lista.append({FieldValue::toInt(q.value(u"CODIGO"_s)), FieldValue::toString(q.value(u"NOME_CAMPO"_s)),
                      q.value(u"SITUACAO"_s).toBool()});
    return lista;
}

QHash<QString, bool> ContasReceber::colunasVisiveis(const QString &tela, const QStringList &titulos)
{
    QList<ColunaGrid> lista = colunas(tela);
    if (lista.isEmpty()) {
        // The titles go in together: a partly filled screen would no longer be empty, and the
        // missing titles would not be added on the next call.
        TransactionGuard transacao(m_dados.Conexao);
        for (const QString &titulo : titulos) {
            Query i(m_dados.Conexao, u"INSERT INTO CONFIGURAR_GRID (SELECAO, TELA, NOME_CAMPO, SITUACAO) "
                                     "VALUES (1, :TELA, :NOME, TRUE)"_s);
            i.setParam(u"TELA"_s, tela);
            // Names are cut to 50 characters, so a longer title is found in the result only under
            // its first 50.
            i.setParam(u"NOME"_s, titulo.left(50));
            i.exec();
        }
        transacao.commit();
        lista = colunas(tela);
    }
    QHash<QString, bool> visiveis;
    // The keys are the stored names, not the titles passed in; if a name is stored twice, the row
    // with the higher code wins.
    for (const ColunaGrid &c : lista)
        visiveis.insert(c.nome, c.visivel);
    return visiveis;
}

void ContasReceber::alternaColuna(int codigo)
{
    // In standard SQL both CASE expressions see SELECAO as it was before the update, so 1 and TRUE
    // become 0 and FALSE together, and the next call turns them back.
    Query q(m_dados.Conexao, u"UPDATE CONFIGURAR_GRID SET SELECAO = CASE WHEN SELECAO = 1 THEN 0 ELSE 1 END, "
                             "SITUACAO = CASE WHEN SELECAO = 1 THEN FALSE ELSE TRUE END WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, codigo);
    q.exec();
}

QList<ContasReceber::Devedor> ContasReceber::devedores(int cliente)
{
    // The strict < leaves out what is due today. DISTINCT gives one entry per customer however
    // many rows are flagged, and a null SITUACAO fails the <> test, which drops the row.
    QString sql = u"SELECT DISTINCT P.CODIGO, P.FANTASIA, P.WHATSAPP FROM CRECEBER CR JOIN PESSOA P ON P.CODIGO = CR.FKCLIENTE "
                  "WHERE CR.FLAG = 'S' AND CR.FK_USUARIO = :USUARIO AND CR.DTVENCIMENTO < :HOJE "
                  "AND CR.SITUACAO <> 'T' AND CR.VL_RESTANTE > 0 AND CR.FKEMPRESA = :EMPRESA"_s;
    if (cliente != 0)
        sql += u" AND CR.FKCLIENTE = :CLIENTE"_s;
    Query q(m_dados.Conexao, sql + u" ORDER BY P.CODIGO"_s);
    q.setParam(u"USUARIO"_s, m_sessao.idUsuario);
    q.setParam(u"HOJE"_s, Clock::today());
    q.setParam(u"EMPRESA"_s, m_dados.codigoEmpresa());
    // The placeholder is in the SQL only when a customer was chosen, so its value is bound under
    // the same condition.
    if (cliente != 0)
        q.setParam(u"CLIENTE"_s, cliente);
    q.open();
    QList<Devedor> lista;
    for (q.first(); !q.eof(); q.next())
        lista.append({FieldValue::toInt(q.value(u"CODIGO"_s)), FieldValue::toString(q.value(u"FANTASIA"_s)),
                      FieldValue::toString(q.value(u"WHATSAPP"_s))});
    return lista;
}

ContasReceber::Devedor ContasReceber::pessoa(int codigo)
{
    Query q(m_dados.Conexao, u"SELECT CODIGO, FANTASIA, WHATSAPP FROM PESSOA WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, codigo);
    q.open();
    // A missing person gives codigo 0 and empty texts, not the code asked for.
    if (q.isEmpty())
        return {};
    q.first();
    return {codigo, FieldValue::toString(q.value(u"FANTASIA"_s)), FieldValue::toString(q.value(u"WHATSAPP"_s))};
}

QString ContasReceber::listaAtrasadas(int cliente)
{
    Query q(m_dados.Conexao, u"SELECT DTVENCIMENTO, VL_RESTANTE FROM CRECEBER WHERE FKCLIENTE = :CLIENTE AND FLAG = 'S' "
                             "AND FK_USUARIO = :USUARIO AND DTVENCIMENTO < :HOJE AND SITUACAO <> 'T' "
                             "AND VL_RESTANTE > 0 ORDER BY DTVENCIMENTO, CODIGO"_s);
    q.setParam(u"CLIENTE"_s, cliente);
    q.setParam(u"HOJE"_s, Clock::today());
    q.setParam(u"USUARIO"_s, m_sessao.idUsuario);
    q.open();
    QStringList itens;
    for (q.first(); !q.eof(); q.next())
        itens << u"*_"_s + FieldValue::toDate(q.value(u"DTVENCIMENTO"_s)).toString(u"dd/MM/yyyy"_s) + u"  "_s
                + NumberFormat::format(u"R$ ,0.00", FieldValue::toDecimal(q.value(u"VL_RESTANTE"_s))) + u"_*"_s;
    // The separator is a backslash and the letter n, two characters rather than a line break,
    // matching mensagemAtraso. With nothing overdue the result is empty.
    return itens.join(u"\\n"_s);
}

// Expects lista as listaAtrasadas builds it. The asterisks are WhatsApp's bold marks and must stay
// in pairs around the text.
QString ContasReceber::mensagemAtraso(const QString &fantasia, const QString &lista)
{
    return u"*Aviso de Pagamento em Atraso*\\n\\nPrezado(a) *"_s + fantasia
        + u"*,\\nGostaríamos de informar que identificamos um atraso "_s
        + u"no pagamento referente à(s) fatura(s) com vencimento(s) e valor(es) descrito a baixo:\\n"_s + lista
        + u"\\n\\nPedimos, por gentileza, que regularize a situação o "_s
        + u"mais breve possível para evitar a aplicação de *encargos* adicionais por atraso e a *inclussão de seu CPF* "
          "nos orgãos de proteção de crédito."_s;
}

QString ContasReceber::arquivoTemp(const TDados &dados, const QString &nome)
{
    return PastaPrivada::arquivo(QDir(dados.pastaPrograma()).filePath(u"Temp"_s), nome);
}

QString ContasReceber::limpaNumero(const QString &numero)
{
    // "(12) 345-67.8" becomes "12345678"; a plus sign or letters stay. The expression is static so
    // that it is built once.
    static const QRegularExpression sinais(u"[ (),\\-./]"_s);
    return QString(numero).remove(sinais).trimmed();
}

namespace {

// Needs an open query. Position i in colunas names value i of each row, and the upper case lets
// callers look a column up without minding the case the database reports.
ContasReceber::Linhas linhasDe(Query &q)
{
    ContasReceber::Linhas l;
    for (const QueryColumn &c : q.columns())
        l.colunas << c.name.toUpper();
    l.linhas = q.takeRows();
    return l;
}

// Needs an open query with columns named CODIGO and TEXTO, which is why the combo queries rename
// DESCRICAO.
QList<ContasReceber::Item> itensDe(Query &q)
{
    QList<ContasReceber::Item> itens;
    for (q.first(); !q.eof(); q.next())
        itens.append({FieldValue::toInt(q.value(u"CODIGO"_s)), FieldValue::toString(q.value(u"TEXTO"_s))});
    return itens;
}

}  // namespace

QList<ContasReceber::Item> ContasReceber::clientes()
{
    // Without COALESCE a null CNPJ would make the whole text null, because || with a null gives
    // null in standard SQL. ORDER BY 2 sorts by the joined text.
    Query q(m_dados.Conexao, u"SELECT CODIGO, RAZAO || ' | ' || COALESCE(CNPJ, '') AS TEXTO FROM PESSOA WHERE CODIGO >= 0 "
                             "AND (CLI = 'S' OR PARC = 'S' OR ADM = 'S') ORDER BY 2"_s);
    q.open();
    // Added ahead of the query's rows, so the sort cannot move it; devedores likewise takes 0 as
    // no customer filter.
    QList<Item> itens{{0, u" <todos os clientes>"_s}};
    itens += itensDe(q);
    return itens;
}

QList<ContasReceber::Item> ContasReceber::planos()
{
    Query q(m_dados.Conexao, u"SELECT CODIGO, DESCRICAO AS TEXTO FROM PLANO WHERE DC = 'C' AND EMPRESA = :EMPRESA "
                             "ORDER BY DESCRICAO"_s);
    q.setParam(u"EMPRESA"_s, m_dados.codigoEmpresa());
    q.open();
    return itensDe(q);
}

QList<ContasReceber::Item> ContasReceber::formas()
{
    // A null TIPO fails NOT IN, so such a form is left out too. Unlike planos and contas, the list
    // does not depend on the company.
    Query q(m_dados.Conexao, u"SELECT CODIGO, DESCRICAO AS TEXTO FROM FORMA_PAGAMENTO WHERE TIPO NOT IN ('F', 'N') "
                             "ORDER BY DESCRICAO"_s);
    q.open();
    return itensDe(q);
}

QList<ContasReceber::Item> ContasReceber::contas()
{
    Query q(m_dados.Conexao, u"SELECT CODIGO, DESCRICAO AS TEXTO FROM CONTAS WHERE TIPO <> 'S' AND EMPRESA = :EMPRESA "
                             "ORDER BY DESCRICAO"_s);
    q.setParam(u"EMPRESA"_s, m_dados.codigoEmpresa());
    q.open();
    return itensDe(q);
}

// The SQL text runs as it stands, so values belong in parametros, whose keys are the placeholder
// names without the colon.
ContasReceber::Linhas ContasReceber::lista(const QString &sql, const QVariantMap &parametros)
{
    Query q(m_dados.Conexao, sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return linhasDe(q);
}

ContasReceber::Linhas ContasReceber::recebimentos(int receber)
{
    // CODIGO is the key that confereEstorno, estorna and descricaoRecebimento take for a row of
    // this list.
    Query q(m_dados.Conexao, u"SELECT CODIGO, DATA, VALOR_PARCELA, JUROS, DESCONTO, VALOR_RECEBIDO, NUMERO_CHEQUE, "
                             "ID_SUBCAIXA FROM CRRECEBIMENTO WHERE FKRECEBER = :CODIGO ORDER BY CODIGO"_s);
    q.setParam(u"CODIGO"_s, receber);
    q.open();
    return linhasDe(q);
}

ContasReceber::Linhas ContasReceber::empresa()
{
    // SELECT * lets a printout find any company column by name through colunas; linhas is empty
    // when the current company has no row.
    Query q(m_dados.Conexao, u"SELECT * FROM EMPRESA WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, m_dados.codigoEmpresa());
    q.open();
    return linhasDe(q);
}

}  // namespace kivo
