/*
 * Checks the financial routines of TDados: reversing what a sale booked, counting days late and
 * interest, numbering bank slips, listing instalments and clearing a cashier's selection. The
 * tests seed rows on their own attachment, call dados, and read the result on that attachment
 * again, so they see only what was committed. For the reversals, vendaComFinanceiro books a sale
 * and restantes counts what is left of it. The clock stands at 14/03/2026, on which the interest
 * figures depend.
 */
#include "DadosTeste.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/TransactionGuard.h"
#include "platform/money/Decimal.h"

#include <QDir>
#include <QFile>

namespace kivo::test {
namespace {

class FinanceiroTest : public DadosTest {
protected:
    FinanceiroTest()
    {
        // The folder must exist before criaArquivo can write into it. The same path goes into
        // DIRENVIA, the folder the reversal tests treat as the limit for deleting files, and 500
        // is the first slip number the numbering test expects.
        QDir(pasta.path()).mkpath(QStringLiteral("remessas"));
        executa(QStringLiteral("INSERT INTO CBR_CONFIG (ID_EMPRESA, NUMERO_BOLETO, DIRENVIA) VALUES (1, 500, :PASTA)"),
                {{QStringLiteral("PASTA"), pastaRemessas()}});
    }

    QString pastaRemessas() const { return pasta.path() + QStringLiteral("/remessas"); }

    static QString criaArquivo(const QString &caminho)
    {
        QFile arquivo(caminho);
        // ADD_FAILURE marks the test as failed but goes on, since a function that returns a value
        // cannot use a fatal assertion.
        if (!arquivo.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot create " << caminho.toStdString();
        arquivo.write("01REMESSA\r\n");
        return caminho;
    }

    // A sale on term with everything a sale books: two receivables in the remittance
    // `caminho`/`uuid`, cash-book rows, a customer-account entry, a cash movement and its payment.
    void vendaComFinanceiro(int venda, const QString &caminho, const QString &uuid)
    {
        // Keys are built from the sale: sale 77 gets 771 and 772, sale 78 gets 781 and 782, so
        // several sales can live in one test. The month is 3 + parcela, which gives due dates of
        // 10/04 and 10/05. An empty uuid is stored as NULL, for a sale that is in no remittance.
        for (int parcela = 1; parcela <= 2; ++parcela)
            executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, DTVENCIMENTO, VALOR, TIPO, "
                                   "REMESSA_ARQUIVO, ID_CBR_REMESSA_UUID) VALUES (:C, :V, 2, :D, 50, 'B', :A, :U)"),
                    {{QStringLiteral("C"), venda * 10 + parcela}, {QStringLiteral("V"), venda},
                     {QStringLiteral("D"), QDate(2026, 3 + parcela, 10)}, {QStringLiteral("A"), caminho},
                     {QStringLiteral("U"), uuid.isEmpty() ? QVariant() : QVariant(uuid)}});
        const QVariantMap v{{QStringLiteral("V"), venda}};
        for (int linha = 1; linha <= 2; ++linha)
            executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, FKVENDA, ENTRADA) VALUES (:C, :V, 50)"),
                    {{QStringLiteral("C"), venda * 10 + linha}, {QStringLiteral("V"), venda}});
        executa(QStringLiteral("INSERT INTO PESSOA_CONTA (CODIGO, FKVENDA) VALUES (:V, :V)"), v);
        // One row of 100 matches the two instalments and the two cash-book rows of 50 each.
        executa(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, FKVENDA, ENTRADA) VALUES (:V, :V, 100)"), v);
        executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (:V, :V, 3, 100)"), v);
    }

    // Rows of the sale left in each table the reversal touches, and its payments.
    QList<qint64> restantes(int venda)
    {
        const QVariantMap v{{QStringLiteral("V"), venda}};
        // The order of this list is what the expectations are written in: {2, 2, 1, 1, 1} is a
        // sale as booked, and {0, 0, 0, 0, 1} a reversed one with only its payment left.
        return {inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = :V"), v),
                inteiro(QStringLiteral("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = :V"), v),
                inteiro(QStringLiteral("SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA = :V"), v),
                inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA = :V"), v),
                inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = :V"), v)};
    }

    QString cancelada(const QString &uuid)
    {
        return texto(QStringLiteral("SELECT CANCELADA FROM CBR_REMESSA WHERE ID_CBR_REMESSA_UUID = :U"),
                     {{QStringLiteral("U"), uuid}});
    }
};

TEST_F(FinanceiroTest, ReversalOfASaleInARemittanceDeletesItsFinanceCancelsTheRemittanceAndItsFile)
{
    const QString arquivo = criaArquivo(pastaRemessas() + QStringLiteral("/CB140301.REM"));
    executa(QStringLiteral("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (1, 'U-1', 'N')"));
    vendaComFinanceiro(77, arquivo, QStringLiteral("U-1"));
    // A second sale, in no remittance, shows that the reversal keeps to the sale it is given.
    vendaComFinanceiro(78, QString(), QString());

    dados->EstornaFinanceiro(77);

    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(cancelada(QStringLiteral("U-1")), QStringLiteral("S"));
    EXPECT_EQ(restantes(77), (QList<qint64>{0, 0, 0, 0, 1}));  // the payments are the caller's
    EXPECT_EQ(restantes(78), (QList<qint64>{2, 2, 1, 1, 1}));
}

TEST_F(FinanceiroTest, ReversalOfASaleWithoutFinanceChangesNothing)
{
    vendaComFinanceiro(78, QString(), QString());
    // No row belongs to sale 99, and that is not an error: the call ends quietly.
    EXPECT_NO_THROW(dados->EstornaFinanceiro(99));
    EXPECT_EQ(restantes(78), (QList<qint64>{2, 2, 1, 1, 1}));
}

TEST_F(FinanceiroTest, ARemittancePathOutsideTheRemittanceFolderIsNeverDeleted)
{
    QDir(pasta.path()).mkpath(QStringLiteral("outros"));
    const QString fora = criaArquivo(pasta.path() + QStringLiteral("/outros/importante.txt"));
    // The link's own path lies inside the remittance folder while its target lies outside, so
    // comparing the beginning of the path is not enough to refuse it.
    const QString ligacao = pastaRemessas() + QStringLiteral("/ligacao.REM");
    ASSERT_TRUE(QFile::link(fora, ligacao));
    // Three ways to the same outside file: its plain path, a path that starts in the remittance
    // folder but climbs out through "..", and the link. They run as sales 81 to 83.
    const QString caminhos[] = {fora, pastaRemessas() + QStringLiteral("/../outros/importante.txt"), ligacao};
    int venda = 80;
    for (const QString &caminho : caminhos) {
        ++venda;
        const QString uuid = QStringLiteral("U-%1").arg(venda);
        executa(QStringLiteral("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (:V, :U, 'N')"),
                {{QStringLiteral("V"), venda}, {QStringLiteral("U"), uuid}});
        vendaComFinanceiro(venda, caminho, uuid);
        dados->EstornaFinanceiro(venda);
        // Only the target is looked at; what becomes of the link itself is left open. Refusing the
        // file must not stop the rest: the finance is still deleted and the remittance still
        // cancelled.
        EXPECT_TRUE(QFile::exists(fora)) << caminho.toStdString();
        EXPECT_EQ(restantes(venda), (QList<qint64>{0, 0, 0, 0, 1})) << caminho.toStdString();
        EXPECT_EQ(cancelada(uuid), QStringLiteral("S"));
    }
}

TEST_F(FinanceiroTest, AReversalThatFailsHalfwayLeavesEverythingAsItWas)
{
    const QString arquivo = criaArquivo(pastaRemessas() + QStringLiteral("/CB140302.REM"));
    executa(QStringLiteral("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (1, 'U-2', 'N')"));
    vendaComFinanceiro(77, arquivo, QStringLiteral("U-2"));
    // The trigger makes every delete from CONTAS_MOVIMENTO fail, which breaks the reversal partway
    // through. The exception is created first because the trigger refers to it by name.
    for (const char *ddl : {"CREATE EXCEPTION E_TESTE 'movimento bloqueado'",
                            "CREATE TRIGGER CONTAS_MOVIMENTO_BD FOR CONTAS_MOVIMENTO BEFORE DELETE AS "
                            "BEGIN EXCEPTION E_TESTE; END"}) {
        Query query(db.connection(), QString::fromLatin1(ddl));
        query.setParamCheck(false);
        query.exec();
    }

    EXPECT_THROW(dados->EstornaFinanceiro(77), DatabaseError);
    // The failed reversal has to close the transaction it started, or the next operation on this
    // connection would run inside it.
    EXPECT_FALSE(dados->Conexao.inTransaction());
    EXPECT_EQ(restantes(77), (QList<qint64>{2, 2, 1, 1, 1}));
    EXPECT_EQ(cancelada(QStringLiteral("U-2")), QStringLiteral("N"));
    // A rollback cannot bring back a deleted file, so the file may go only after the database work
    // has succeeded.
    EXPECT_TRUE(QFile::exists(arquivo));
}

// The cash close and the import reverse inside their own transaction: the file goes with its commit.
TEST_F(FinanceiroTest, ReversalInsideACallersTransactionRemovesTheFileOnlyWithItsCommit)
{
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "committed" : "rolled back");
        const int venda = confirma ? 91 : 90;
        const QString uuid = QStringLiteral("U-%1").arg(venda);
        const QString arquivo = criaArquivo(pastaRemessas() + QStringLiteral("/CB%1.REM").arg(venda));
        executa(QStringLiteral("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (:V, :U, 'N')"),
                {{QStringLiteral("V"), venda}, {QStringLiteral("U"), uuid}});
        vendaComFinanceiro(venda, arquivo, uuid);
        {
            // The inner braces set the guard's lifetime. When it leaves the scope without
            // commit(), the reversal is rolled back, and only after that are the file and the rows
            // checked.
            TransactionGuard transacao(dados->Conexao);
            // With a transaction already open, the reversal has to join it and leave both the
            // commit and the removal of the file to the caller's outcome.
            dados->EstornaFinanceiro(venda);
            EXPECT_TRUE(QFile::exists(arquivo));  // not before the caller's commit
            if (confirma)
                transacao.commit();
        }
        EXPECT_EQ(QFile::exists(arquivo), !confirma);
        EXPECT_EQ(restantes(venda), confirma ? (QList<qint64>{0, 0, 0, 0, 1}) : (QList<qint64>{2, 2, 1, 1, 1}));
        EXPECT_EQ(cancelada(uuid), confirma ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

TEST_F(FinanceiroTest, DiasAtrasoCountsFromTheDueDateOnceTheGracePeriodIsOver)
{
    struct Caso {
        int carencia;
        QDate hoje;
        int esperado;
    };
    const QDate vencimento(2026, 3, 10);
    // Grace decides whether the days count, but is not subtracted from them. With 3 days of grace,
    // 13/03 is 3 days late and gives 0, while 14/03 gives 4 and not 1. A date before the due date
    // gives 0, never a negative number, and 10/03 to 09/04 is 21 + 9 = 30 days across the month
    // end.
    const Caso casos[] = {{3, QDate(2026, 3, 13), 0}, {3, QDate(2026, 3, 14), 4}, {0, QDate(2026, 3, 10), 0},
                          {0, QDate(2026, 3, 11), 1}, {3, QDate(2026, 3, 1), 0}, {0, QDate(2026, 4, 9), 30}};
    for (const Caso &caso : casos)
        EXPECT_EQ(TDados::DiasAtraso(caso.carencia, caso.hoje, vencimento), caso.esperado)
            << caso.carencia << " " << caso.hoje.toString().toStdString();
}

TEST_F(FinanceiroTest, CalculaJurosIsTheDaysLateTimesTheDailyInterestOfTheCompany)
{
    // The demo company: 3 days of grace, 0.33 a day. Today is 14/03/2026.
    executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, DTVENCIMENTO, VALOR) VALUES (1, '2026-03-04', 100)"));
    executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, DTVENCIMENTO, VALOR) VALUES (2, '2026-03-11', 100)"));
    // The condition is put into the statement once; the loop then only changes the parameter,
    // closing the query first so that the next open reads the other receivable.
    dados->qryCR.replaceMarker(QStringLiteral("/*where*/"), QStringLiteral("WHERE CR.CODIGO = :COD"));
    // Receivable 1 is 10 days late, and 10 x 0.33 = 3.30, written as 330 with two decimals.
    // Receivable 2 is 3 days late, still within the grace period, and owes nothing.
    for (const auto &[codigo, juros] : {std::pair{1, Decimal::fromUnscaled(330, 2)}, std::pair{2, Decimal(0)}}) {
        dados->qryCR.close();
        dados->qryCR.setParam(QStringLiteral("COD"), codigo);
        dados->qryCR.open();
        EXPECT_EQ(dados->CalculaJuros(), juros) << codigo;
    }
    // The cursor is still on receivable 2, which owes nothing, so 3.30 can only come from the due
    // date passed in.
    EXPECT_EQ(dados->CalculaJuros(QDate(2026, 3, 4)), Decimal::fromUnscaled(330, 2));
}

TEST_F(FinanceiroTest, SlipNumbersStartAtTheInstallationsFirstNumberAndAreGivenOnce)
{
    executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, VALOR) VALUES (1, 10)"));
    executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, VALOR) VALUES (2, 10)"));
    // Asking for the number does not use it up: the first slip below still gets 500.
    EXPECT_EQ(dados->RetornoNumeroBoleto(), 500);

    dados->UpdateTipoBoleto(1);
    // Repeated on purpose: a receivable that already has a number keeps it, so it stays at 500 and
    // the next free number is 501, not 502.
    dados->UpdateTipoBoleto(1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = 1")), 500);
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO FROM CRECEBER WHERE CODIGO = 1")), QStringLiteral("B"));
    EXPECT_EQ(dados->RetornoNumeroBoleto(), 501);
    dados->UpdateTipoBoleto(2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = 2")), 501);
    EXPECT_FALSE(dados->Conexao.inTransaction());

    // With no receivables left, the configured first number alone decides the result.
    executa(QStringLiteral("DELETE FROM CRECEBER"));
    // Zero, a negative number and NULL are no valid start, and the numbering falls back to 1.
    for (const auto &[inicial, esperado] : {std::pair{QVariant(0), 1}, std::pair{QVariant(-5), 1}, std::pair{QVariant(), 1}}) {
        executa(QStringLiteral("UPDATE CBR_CONFIG SET NUMERO_BOLETO = :N"), {{QStringLiteral("N"), inicial}});
        EXPECT_EQ(dados->RetornoNumeroBoleto(), esperado) << inicial.toString().toStdString();
    }
    executa(QStringLiteral("DELETE FROM CBR_CONFIG"));
    EXPECT_EQ(dados->RetornoNumeroBoleto(), 1);
}

TEST_F(FinanceiroTest, GetParcelasListsEachInstalmentWithItsDateAndValue)
{
    vendaComFinanceiro(77, QString(), QString());
    // Each instalment is preceded by a space, the first one too, and uses the Brazilian forms: day
    // first and a decimal comma. A sale without receivables gives an empty text.
    EXPECT_EQ(dados->GetParcelas(77), QStringLiteral(" 10/04/2026 50,00 10/05/2026 50,00"));
    EXPECT_EQ(dados->GetParcelas(78), QString());
}

TEST_F(FinanceiroTest, BuscafpgGivesTheFirstPaymentFormOfAType)
{
    EXPECT_EQ(dados->buscafpg(QStringLiteral("C")), 4);
    EXPECT_EQ(dados->buscafpg(QStringLiteral("D")), 1);
    // 0 stands for "no payment form of this type", so callers have to test for it before using it
    // as a key.
    EXPECT_EQ(dados->buscafpg(QStringLiteral("Z")), 0);
}

// limpaFlagCR clears one cashier's selection: another cashier choosing the same customer's
// receivables at the same time keeps the rows chosen.
TEST_F(FinanceiroTest, LimpaCaixaAndLimpaFlagCRTouchOnlyTheirRows)
{
    executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, FKRECEBER) VALUES (1, 5)"));
    executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, FKRECEBER) VALUES (2, 6)"));
    executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, VALOR, FLAG, FK_USUARIO) VALUES (5, 2, 1, 'S', 1)"));
    executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, VALOR, FLAG, FK_USUARIO) VALUES (6, 3, 1, 'S', 1)"));
    executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, VALOR, FLAG, FK_USUARIO) VALUES (7, 2, 1, 'S', 9)"));
    dados->LimpaCaixa(5);
    // Customer 2 and cashier 1 must both match. Receivable 6 has the right cashier but another
    // customer, and receivable 7 the right customer but another cashier, so only receivable 5 is
    // cleared.
    dados->limpaFlagCR(2, 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE FKRECEBER = 5")), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE FKRECEBER = 6")), 1);
    // The rows are joined into one text, sorted by the inner query. COALESCE shows a NULL cashier
    // as '-', so "5:N:-" means that both the flag and its owner were cleared; without it the NULL
    // would make the whole entry vanish from the list.
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(CODIGO || ':' || FLAG || ':' || COALESCE(FK_USUARIO, '-')) FROM "
                                   "(SELECT * FROM CRECEBER ORDER BY CODIGO)")),
              QStringLiteral("5:N:-,6:S:1,7:S:9"));
}

}  // namespace
}  // namespace kivo::test
