/*
 * Runs a cash session through its summary and closing, then checks the rows left in the database.
 * The fixture opens a drawer and books movements and sales; TResumo::ExecutaSql then builds the
 * RESUMO_CAIXA rows that OpenTabela lists, Dinheiro gives the cash in the drawer, and Fechamento
 * compares it with the counted amount. The session is shared through sessao, whose Lote and
 * idUsuario select the rows, so each test opens the session first, builds the summary next and
 * closes last.
 */
#include "CaixaTeste.h"

#include "sale/caixa/TResumo.h"
#include "sale/venda/ErroVenda.h"

namespace kivo::test {
namespace {

class ResumoTest : public CaixaTest {
protected:
    // Float 100, supply 50, withdrawal 30, a cash sale of 20 paid with 50 (change 30).
    void sessaoDoDia()
    {
        abre(QStringLiteral("100,00"));
        // Local to this method: a test that books further movements makes its own CaixaPDV on the
        // same sessao.
        CaixaPDV caixa(*dados, *configuracoes, sessao);
        caixa.LancaMovimento(CaixaPDV::Movimento::Suprimento, QStringLiteral("SUPRIMENTO DE CAIXA"), d("50"), 7);
        caixa.LancaMovimento(CaixaPDV::Movimento::SangriaCaixaGeral, QStringLiteral("SANGRIA P/ CAIXA GERAL"), d("30"), 6);
        // Form 1 is cash: 50.00 received less 30 of change leaves the 20.00 that the summary has
        // to show.
        venda(701, {{1, "50.00", "30"}});
    }
    // Flattens each summary row to flag|history|type|in|out, so a whole summary is compared at
    // once and a failure prints readable rows. The order of the rows counts in the comparison.
    QStringList linhas(TResumo &r)
    {
        QStringList l;
        for (const TResumo::Linha &x : r.OpenTabela(sessao.Lote, sessao.idUsuario))
            l << QStringLiteral("%1|%2|%3|%4|%5").arg(x.flag, x.historico, x.tipo, x.entrada.toString(2), x.saida.toString(2));
        return l;
    }
    // Gives the refusal's message, or an empty string when the closing went through. Only
    // ErroVenda is caught; another exception still fails the test.
    std::string recusa(TResumo &r, const char *contado, bool confirmar)
    {
        try {
            r.Fechamento(sessao.Lote, sessao.idUsuario, d(contado), confirmar);
        } catch (const ErroVenda &e) {
            return e.mensagem().toStdString();
        }
        return {};
    }
};

TEST_F(ResumoTest, TheSummaryGroupsTheSessionByKindAndCountsTheDrawersMoney)
{
    sessaoDoDia();
    CaixaPDV caixa(*dados, *configuracoes, sessao);
    // Same history as the 30 taken out in sessaoDoDia but another kind of movement: the two must
    // merge into one line of 35.00.
    caixa.LancaMovimento(CaixaPDV::Movimento::RetiradaDinheiro, QStringLiteral("SANGRIA P/ CAIXA GERAL"), d("5"), 11);
    caixa.LancaMovimento(CaixaPDV::Movimento::RetiradaDinheiro, QStringLiteral("PAGAMENTO FRETE"), d("2"), 11);
    // The 40.00 on form 2 is counted. The 10.00 in cash is turned to SITUACAO 'A' below and must
    // drop out, so DINHEIRO stays at 20.00 instead of 30.00.
    venda(702, {{2, "40.00", "0"}, {1, "10.00", "0"}});
    venda(703, {{1, "0", "0"}});                        // nothing paid: no line
    venda(704, {{1, "99.00", "0"}}, -1, 7);              // another operator's sale
    recebimento(1, "12.50", 2);
    recebimento(2, "8.00", 2);
    executa(QStringLiteral("UPDATE VENDAS_FPG SET SITUACAO='A' WHERE VENDAS_MASTER=702 AND ID_FORMA=1"));  // not finished

    TResumo resumo(*dados, *configuracoes, sessao);
    resumo.ExecutaSql(sessao.Lote, sessao.idUsuario, true);
    // Read from the database because receipts carry the customer's name in their history, and the
    // expected text must follow it.
    const QString razao = texto(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO=2"));
    // Cash lines have type D and debit card lines type E. The 40.00 and 8.00 on card are listed
    // here but stay out of the drawer's total below.
    EXPECT_EQ(linhas(resumo), (QStringList{
        QStringLiteral("A|ABERTURA DE CAIXA|D|100.00|0.00"),
        QStringLiteral("A|CARTÃO DE DÉBITO|E|40.00|0.00"),
        QStringLiteral("A|DINHEIRO|D|20.00|0.00"),
        QStringLiteral("A|PAGAMENTO FRETE|D|0.00|2.00"),
        QStringLiteral("A|REC.%1 - CARTÃO DE DÉBITO|E|8.00|0.00").arg(razao),
        QStringLiteral("A|REC.%1 - DINHEIRO|D|12.50|0.00").arg(razao),
        QStringLiteral("A|SANGRIA P/ CAIXA GERAL|D|0.00|35.00"),
        QStringLiteral("A|SUPRIMENTO DE CAIXA|D|50.00|0.00"),
    }));
    // 100 + 50 - 35 - 2 + 20 + 12,50: the drawer's money, and the same as the withdrawal limit.
    EXPECT_EQ(resumo.Dinheiro(sessao.Lote, sessao.idUsuario), d("145.50"));
    EXPECT_EQ(caixa.SaldoDinheiro(), d("145.50"));
    // Counts the rows that break a rule, so zero means each row has FPG 0, cash account 2, company
    // 1 and a time.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE FPG<>0 OR CAIXA<>2 OR FKEMPRESA<>1 OR DATA_HORA IS NULL")), 0);
}

TEST_F(ResumoTest, TheDayOfTheIssueLeaves140InTheDrawer)
{
    sessaoDoDia();
    TResumo resumo(*dados, *configuracoes, sessao);
    resumo.ExecutaSql(sessao.Lote, sessao.idUsuario, true);
    // 100 opening + 50 supply - 30 withdrawal + 20 net from the sale = 140.
    EXPECT_EQ(resumo.Dinheiro(sessao.Lote, sessao.idUsuario), d("140"));
}

TEST_F(ResumoTest, RebuildingGivesTheSameLinesWithNewKeysAndOneClosingLine)
{
    sessaoDoDia();
    TResumo resumo(*dados, *configuracoes, sessao);
    resumo.ExecutaSql(sessao.Lote, sessao.idUsuario, true);
    // A count of zero passes because the closing is not confirmed, so a closing line already
    // exists before the rebuild.
    resumo.Fechamento(sessao.Lote, sessao.idUsuario, d("0"), false);
    const QStringList primeira = linhas(resumo);
    // Moves the clock ten minutes on, so that a row surviving from the first build can be told
    // from a rebuilt one by its DATA_HORA.
    Clock::setFixed(agora().addSecs(600));
    resumo.ExecutaSql(sessao.Lote, sessao.idUsuario, true);
    resumo.Fechamento(sessao.Lote, sessao.idUsuario, d("140"), false);
    // Closing twice in a row must replace the closing line, not add a second one.
    resumo.Fechamento(sessao.Lote, sessao.idUsuario, d("140"), false);
    EXPECT_EQ(linhas(resumo), primeira);
    // Written again, not left over.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE DATA_HORA < :T"),
                      {{QStringLiteral("T"), agora().addSecs(600)}}), 0);
    // Distinct keys less rows is zero only when no CODIGO is repeated.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(DISTINCT CODIGO) - COUNT(*) FROM RESUMO_CAIXA")), 0);
    // One string holds the count and the fields: a single 'B' row, with form 1 and type D, after
    // three closings.
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) || '|' || MIN(HISTORICO) || '|' || MIN(FPG) || '|' || MIN(TIPO) FROM RESUMO_CAIXA WHERE FLAG='B'")),
              QStringLiteral("1|FECHAMENTO DE CAIXA|1|D"));
    // Without rebuilding nothing is written.
    resumo.ExecutaSql(sessao.Lote, sessao.idUsuario, false);
    EXPECT_EQ(linhas(resumo), primeira);
}

TEST_F(ResumoTest, TheClosingChecksCompareTheCountedAmountAsANumber)
{
    // comDinheiro chooses between the day's session, with 140 in the drawer, and one opened with
    // nothing. An empty mensagem means that the closing is accepted.
    struct Caso {
        bool comDinheiro;
        const char *contado;
        bool confirmar;
        const char *mensagem;
    };
    // A count is refused when the drawer holds no cash, confirmed or not, and a missing count is
    // refused only on confirming. A difference is no reason to refuse: 139.99 against 140 passes.
    const Caso casos[] = {
        {false, "0.01", false, "Atenção! Total em dinheiro no caixa é zero!!"},
        {false, "5", true, "Atenção! Total em dinheiro no caixa é zero!!"},
        {false, "0", true, ""},
        {true, "0", true, "Atenção! Informe o total em dinheiro no caixa!!"},
        {true, "0", false, ""},  // printing without a count is allowed
        {true, "139.99", true, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.contado) + (c.comDinheiro ? " with cash" : " empty"));
        // The loop opens a session in each round, so account 2 is put back to 'F' before the next
        // opening.
        executa(QStringLiteral("UPDATE CONTAS SET SITUACAO='F' WHERE CODIGO=2"));
        if (c.comDinheiro)
            sessaoDoDia();
        else
            abre(QStringLiteral("0"));
        TResumo resumo(*dados, *configuracoes, sessao);
        resumo.ExecutaSql(sessao.Lote, sessao.idUsuario, true);
        // Taken before the closing, because only the rows added by this case matter, not those
        // that earlier steps left in the cash book.
        const qint64 caixas = contaCaixa();
        EXPECT_EQ(recusa(resumo, c.contado, c.confirmar), c.mensagem);
        const bool passou = std::string(c.mensagem).empty();
        // A refused closing must leave no 'B' line behind; the LOTE filter keeps the check to this
        // session.
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE FLAG='B' AND LOTE=:L"), {{QStringLiteral("L"), sessao.Lote}}),
                  passou ? 1 : 0);
        // The cash book gets a row only for an accepted, confirmed closing with a count above
        // zero. The empty drawer confirmed with "0" passes but books nothing.
        EXPECT_EQ(contaCaixa() - caixas, passou && c.confirmar && d(c.contado) > Decimal() ? 1 : 0);
    }
}

TEST_F(ResumoTest, TheClosingCashBookRowBooksTheDrawersMoneyAndKeepsTheCount)
{
    sessaoDoDia();
    sessao.vConta = QStringLiteral("CAIXA 01");
    TResumo resumo(*dados, *configuracoes, sessao);
    resumo.ExecutaSql(sessao.Lote, sessao.idUsuario, true);
    // Counted 135.50 against 140.00: the row books 140.00 as ENTRADA, while the count and the
    // difference of -4,50 go only into the history.
    resumo.Fechamento(sessao.Lote, sessao.idUsuario, d("135.5"), true);
    EXPECT_EQ(texto(QStringLiteral("SELECT DOC || '|' || HISTORICO || '|' || ENTRADA || '|' || SAIDA || '|' || FKPLANO || '|' || FKCONTA "
                                   "|| '|' || RESUMO_CAIXA || '|' || TIPO_MOVIMENTO || '|' || FPG || '|' || FKVENDA || '|' || "
                                   "TRANSFERENCIA || '|' || ID_USUARIO FROM CAIXA WHERE DOC STARTING WITH 'CX.'")),
              QStringLiteral("CX.2|FECHAMENTO DO CX:CAIXA 01-OPERADOR-14/03/2026 10:30:00 CONTADO:135,50 DIF:-4,50|140.00|0.00|2|1|S|VA|1|0|0|1"));

    // A history that would not fit keeps the plain text, cut to the column.
    executa(QStringLiteral("DELETE FROM CAIXA WHERE DOC STARTING WITH 'CX.'"));
    // The fixed text takes 17 characters, the account 160 and the operator with the time 29: 206
    // in all. Cut to 200, the history loses ":30:00" and has no CONTADO part.
    sessao.vConta = QString(160, u'C');
    resumo.Fechamento(sessao.Lote, sessao.idUsuario, d("140"), true);
    const QString historico = texto(QStringLiteral("SELECT HISTORICO FROM CAIXA WHERE DOC STARTING WITH 'CX.'"));
    EXPECT_EQ(historico, (QStringLiteral("FECHAMENTO DO CX:") + sessao.vConta + QStringLiteral("-OPERADOR-14/03/2026 10:30:00")).left(200));
}

}  // namespace
}  // namespace kivo::test
