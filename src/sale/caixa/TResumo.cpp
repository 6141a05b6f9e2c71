/*
 * Builds the cash summary of one session and operator in RESUMO_CAIXA and closes it. ExecutaSql
 * gathers the lines with LinhasSessao, clears the stored rows, and for each line lets GetResumo
 * fill the public row fields that InsereResumo then writes. Fechamento goes the same way with
 * FechaCaixa in place of GetResumo, and GeraCaixa posts the drawer's money to the cash book.
 * Dinheiro and SomasResumo read the stored rows, not the movements, so the summary has to be
 * rebuilt before a closing that should reflect new movements.
 */
#include "sale/caixa/TResumo.h"

#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/NumberFormat.h"
#include "sale/caixa/CaixaPDV.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/TransacaoUnica.h"

namespace kivo {

namespace {

// Binds the two keys used by the statements here. Some of them spell the parameters in lower case,
// so this relies on names matching regardless of case.
void sessao(Query &query, int lote, int usuario)
{
    query.setParam(QStringLiteral("LOTE"), lote);
    query.setParam(QStringLiteral("USUARIO"), usuario);
}

}  // namespace

// The three references are kept, here and for building m_caixa, so their objects must outlive this
// one.
TResumo::TResumo(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao)
    : m_dados(dados), m_configuracoes(configuracoes), m_sessao(sessao), m_caixa(dados, configuracoes, sessao)
{
}

// FKVENDA=0 marks movements without a sale: entries split into the opening and everything else,
// withdrawals grouped by their history. Sale payments come from VENDAS_FPG net of change, so
// 100.00 paid with 20.00 change counts as 80.00. The sales are picked with IN rather than a join,
// so a sale with several movements in the session is still counted once.
QList<TResumo::Linha> TResumo::LinhasSessao(int lote, int usuario)
{
    // The parts of the summary; each value cast so the union has one type per column.
    Query query(m_dados.Conexao, QStringLiteral(
        "SELECT CAST('ABERTURA DE CAIXA' AS VARCHAR(300)), CAST('D' AS CHAR(1)), "
        "       CAST(COALESCE(SUM(M.ENTRADA),0) AS NUMERIC(18,4)), CAST(0 AS NUMERIC(18,4)) "
        "  FROM CONTAS_MOVIMENTO M WHERE M.LOTE=:LOTE AND M.ID_USUARIO=:USUARIO AND M.FKVENDA=0 "
        "   AND M.HISTORICO='ABERTURA DE CAIXA' "
        "UNION ALL "
        "SELECT 'SUPRIMENTO DE CAIXA', 'D', COALESCE(SUM(M.ENTRADA),0), 0 "
        "  FROM CONTAS_MOVIMENTO M WHERE M.LOTE=:LOTE AND M.ID_USUARIO=:USUARIO AND M.FKVENDA=0 "
        "   AND COALESCE(M.HISTORICO,'')<>'ABERTURA DE CAIXA' "
        "UNION ALL "
        "SELECT M.HISTORICO, 'D', 0, COALESCE(SUM(M.SAIDA),0) "
        "  FROM CONTAS_MOVIMENTO M WHERE M.LOTE=:LOTE AND M.ID_USUARIO=:USUARIO AND M.FKVENDA=0 "
        " GROUP BY M.HISTORICO "
        "UNION ALL "
        "SELECT 'REC.' || COALESCE(P.RAZAO,'') || ' - ' || COALESCE(F.DESCRICAO,''), F.TIPO, COALESCE(SUM(R.VALOR_RECEBIDO),0), 0 "
        "  FROM CRRECEBIMENTO R LEFT JOIN PESSOA P ON P.CODIGO=R.FKCLIENTE "
        "  LEFT JOIN FORMA_PAGAMENTO F ON F.CODIGO=R.FK_FORMA_PGTO "
        " WHERE R.ID_SUBCAIXA=:LOTE AND R.FKUSUARIO=:USUARIO "
        " GROUP BY P.RAZAO, F.DESCRICAO, F.TIPO "
        "UNION ALL "
        "SELECT F.DESCRICAO, F.TIPO, COALESCE(SUM(V.VALOR - COALESCE(V.TROCO,0)),0), 0 "
        "  FROM VENDAS_FPG V JOIN FORMA_PAGAMENTO F ON F.CODIGO=V.ID_FORMA "
        " WHERE V.VALOR>0 AND V.SITUACAO='F' AND V.VENDAS_MASTER IN "
        "   (SELECT M.FKVENDA FROM CONTAS_MOVIMENTO M WHERE M.LOTE=:LOTE AND M.ID_USUARIO=:USUARIO AND M.FKVENDA>0) "
        " GROUP BY F.DESCRICAO, F.TIPO"));
    sessao(query, lote, usuario);
    query.open();
    QList<Linha> linhas;
    for (const QList<QVariant> &row : query.rows()) {
        Linha l;
        l.historico = FieldValue::toString(row.at(0));
        // Compared and stored as a single letter, so padding from a fixed-width column must go.
        l.tipo = FieldValue::toString(row.at(1)).trimmed();
        l.entrada = FieldValue::toDecimal(row.at(2));
        l.saida = FieldValue::toDecimal(row.at(3));
        l.flag = QStringLiteral("A");
        // The opening and supply parts are sums without GROUP BY and return a row even when
        // nothing moved; those zero rows are dropped here.
        if (l.entrada > Decimal() || l.saida > Decimal())
            linhas.append(l);
    }
    return linhas;
}

void TResumo::ExecutaSql(int lote, int usuario, bool reconstroi)
{
    if (!reconstroi)
        return;
    const QList<Linha> linhas = LinhasSessao(lote, usuario);
    // Covers the delete and all the inserts, so a failure halfway keeps the previous summary.
    TransacaoUnica transacao(m_dados.Conexao);
    // This removes the closing line too; after a rebuild the session has none until Fechamento
    // writes it again.
    LimpaResumo(lote, usuario);
    for (const Linha &l : linhas) {
        GetResumo(l, lote, usuario);
        InsereResumo();
    }
    transacao.commit();
}

void TResumo::LimpaResumo(int lote, int usuario)
{
    Query apaga(m_dados.Conexao, QStringLiteral("delete from resumo_caixa where lote=:lote and usuario=:usuario"));
    sessao(apaga, lote, usuario);
    apaga.exec();
}

// Only fills the fields; nothing is stored until InsereResumo. The flag is set to "A" whatever the
// line carries.
void TResumo::GetResumo(const Linha &linha, int lote, int usuario)
{
    Codigo = 0;  // drawn when the row is written
    Lote = lote;
    Usuario = usuario;
    Fpg = 0;
    Caixa = m_sessao.idCaixa;
    FkEmpresa = m_dados.codigoEmpresa();
    // The moment of the rebuild, not that of the movements summed in the line.
    Data = Clock::now();
    Flag = QStringLiteral("A");
    Historico = linha.historico;
    Tipo = linha.tipo;
    Entrada = linha.entrada;
    Saida = linha.saida;
}

// Since each call first removes the 'B' row, a session and operator never gather a second closing
// line through here. It also means that writing a summary line after the closing takes the closing
// line away.
void TResumo::InsereResumo()
{
    TransacaoUnica transacao(m_dados.Conexao);
    LimpaFechamento(Lote, Usuario);
    Query insere(m_dados.Conexao, QStringLiteral(
        "INSERT INTO RESUMO_CAIXA (CODIGO, LOTE, USUARIO, FPG, CAIXA, FKEMPRESA, DATA_HORA, HISTORICO, TIPO, FLAG, ENTRADA, SAIDA) "
        "VALUES (:CODIGO, :LOTE, :USUARIO, :FPG, :CAIXA, :FKEMPRESA, :DATA_HORA, :HISTORICO, :TIPO, :FLAG, :ENTRADA, :SAIDA)"));
    sessao(insere, Lote, Usuario);
    insere.setParam(QStringLiteral("FPG"), Fpg);
    insere.setParam(QStringLiteral("CAIXA"), Caixa);
    insere.setParam(QStringLiteral("FKEMPRESA"), FkEmpresa);
    insere.setParam(QStringLiteral("DATA_HORA"), Data);
    // The history can hold a customer's name plus a payment form, so it is fitted to the column
    // first.
    insere.setParam(QStringLiteral("HISTORICO"),
                    m_caixa.livro().corta(QStringLiteral("RESUMO_CAIXA"), QStringLiteral("HISTORICO"), Historico));
    // A line without a payment form has an empty kind and stays so; Dinheiro does not count it as
    // cash.
    insere.setParam(QStringLiteral("TIPO"), Tipo.left(1));
    insere.setParam(QStringLiteral("FLAG"), Flag);
    insere.setParam(QStringLiteral("ENTRADA"), Entrada);
    insere.setParam(QStringLiteral("SAIDA"), Saida);
    // The key is only known inside the callback, so it is bound and the insert is run there.
    Codigo = m_dados.chaves().insere(QStringLiteral("RESUMO_CAIXA"), [&insere](int codigo) {
        insere.setParam(QStringLiteral("CODIGO"), codigo);
        insere.exec();
    });
    transacao.commit();
}

void TResumo::LimpaFechamento(int lote, int usuario)
{
    Query apaga(m_dados.Conexao, QStringLiteral("delete from resumo_caixa where lote=:lote and usuario=:usuario and flag='B'"));
    sessao(apaga, lote, usuario);
    apaga.exec();
}

// Prepares the closing line for InsereResumo. Both amounts are zero because SomasResumo adds up
// rows of every flag, and the closing must not change those totals.
void TResumo::FechaCaixa(int lote, int usuario)
{
    Codigo = 0;  // drawn when the row is written
    Lote = lote;
    Usuario = usuario;
    Fpg = m_dados.buscafpg(QStringLiteral("D"));
    Caixa = m_sessao.idCaixa;
    FkEmpresa = m_dados.codigoEmpresa();
    Data = Clock::now();
    Flag = QStringLiteral("B");
    Historico = QStringLiteral("FECHAMENTO DE CAIXA");
    Tipo = QStringLiteral("D");
    Entrada = Decimal();
    Saida = Decimal();
}

Decimal TResumo::Dinheiro(int lote, int usuario)
{
    Query query(m_dados.Conexao, QStringLiteral(
        "SELECT COALESCE(SUM(COALESCE(ENTRADA,0) - COALESCE(SAIDA,0)),0) FROM RESUMO_CAIXA "
        "WHERE LOTE=:LOTE AND USUARIO=:USUARIO AND TIPO='D' AND FLAG='A'"));
    sessao(query, lote, usuario);
    query.open();
    return query.isEmpty() ? Decimal() : FieldValue::toDecimal(query.rows().first().first());
}

// Ordering by flag puts the 'A' lines first and the closing line last.
QList<TResumo::Linha> TResumo::OpenTabela(int lote, int usuario)
{
    Query query(m_dados.Conexao, QStringLiteral(
        "SELECT HISTORICO, TIPO, ENTRADA, SAIDA, FLAG FROM RESUMO_CAIXA WHERE LOTE=:LOTE AND USUARIO=:USUARIO "
        "ORDER BY FLAG, HISTORICO"));
    sessao(query, lote, usuario);
    query.open();
    // The braces fill Linha by position, so the order of the selected columns and of the struct's
    // fields must change together.
    QList<Linha> linhas;
    for (const QList<QVariant> &row : query.rows())
        linhas.append({FieldValue::toString(row.at(0)), FieldValue::toString(row.at(1)), FieldValue::toDecimal(row.at(2)),
                       FieldValue::toDecimal(row.at(3)), FieldValue::toString(row.at(4))});
    return linhas;
}

void TResumo::Fechamento(int lote, int usuario, const Decimal &contado, bool confirmar)
{
    // Both checks run before the transaction, so a refused closing leaves nothing written.
    const Decimal dinheiro = Dinheiro(lote, usuario);
    // Applies without `confirmar` too: a count of 50.00 against an empty drawer is refused either
    // way.
    if (dinheiro.isZero() && !contado.isZero())
        throw ErroVenda(QStringLiteral("Atenção! Total em dinheiro no caixa é zero!!"));
    // With 270.00 expected and nothing counted, only a confirmed closing is refused. When both are
    // zero it passes, and GeraCaixa then posts nothing.
    if (confirmar && !dinheiro.isZero() && contado.isZero())
        throw ErroVenda(QStringLiteral("Atenção! Informe o total em dinheiro no caixa!!"));
    TransacaoUnica transacao(m_dados.Conexao);
    // FechaCaixa must come first: InsereResumo writes whatever the row fields hold.
    FechaCaixa(lote, usuario);
    InsereResumo();
    if (confirmar)
        GeraCaixa(lote, usuario, contado);
    transacao.commit();
}

void TResumo::GeraCaixa(int lote, int usuario, const Decimal &contado)
{
    if (contado <= Decimal())
        return;
    const int planoVenda = m_configuracoes.empresaAtual().planoVenda;
    // Same value that Fechamento checked, since the closing line written in between has flag 'B'
    // and is not summed.
    const Decimal dinheiro = Dinheiro(lote, usuario);

    LivroCaixa::Lancamento linha;
    linha.doc = QStringLiteral("CX.") + QString::number(m_sessao.idCaixa);
    linha.historico = QStringLiteral("FECHAMENTO DO CX:") + m_sessao.vConta + u'-' + m_sessao.vUsuario + u'-' +
                      Clock::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // The count is kept beside the expected money, so a shortage or an overage stays on record.
    const QString contagem = QStringLiteral(" CONTADO:") + NumberFormat::money(contado) + QStringLiteral(" DIF:") +
                             NumberFormat::money(contado - dinheiro);
    const QString completo = linha.historico + contagem;
    // An unchanged result means the full text fits. Otherwise the history goes without the count,
    // rather than with a figure cut in the middle.
    if (m_caixa.livro().corta(QStringLiteral("CAIXA"), QStringLiteral("HISTORICO"), completo) == completo)
        linha.historico = completo;
    // The expected money is posted, not the count: with 270.00 expected and 265.00 counted the
    // entry is 270.00, and the difference of -5.00 appears only in the history.
    linha.entrada = dinheiro;
    linha.plano = planoVenda;
    linha.resumoCaixa = true;
    m_caixa.LancaCaixaGeral(linha);
}

// IS DISTINCT FROM also puts rows with a null TIPO among the other kinds; a plain <> would leave
// them out of both groups.
TResumo::Somas TResumo::SomasResumo(int lote, int usuario)
{
    Query query(m_dados.Conexao, QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN TIPO='D' THEN ENTRADA ELSE 0 END),0), COALESCE(SUM(CASE WHEN TIPO='D' THEN SAIDA ELSE 0 END),0), "
        "       COALESCE(SUM(CASE WHEN TIPO IS DISTINCT FROM 'D' THEN ENTRADA ELSE 0 END),0), "
        "       COALESCE(SUM(CASE WHEN TIPO IS DISTINCT FROM 'D' THEN SAIDA ELSE 0 END),0) "
        "  FROM RESUMO_CAIXA WHERE LOTE=:LOTE AND USUARIO=:USUARIO"));
    sessao(query, lote, usuario);
    query.open();
    Somas s;
    if (query.isEmpty())
        return s;
    const QList<QVariant> &r = query.rows().first();
    s.entradaDinheiro = FieldValue::toDecimal(r.at(0));
    s.saidaDinheiro = FieldValue::toDecimal(r.at(1));
    s.entradaOutros = FieldValue::toDecimal(r.at(2));
    s.saidaOutros = FieldValue::toDecimal(r.at(3));
    return s;
}

}  // namespace kivo
