/*
 * Checks that fiscal numbers drawn through Numerador::sorteia stay unique and without gaps when
 * two connections draw at once. sorteia hands the number to a callback that writes the record, so
 * drawing and writing succeed or fail together. The concurrent tests run two threads with a
 * connection each and compare what they drew with the stored rows. The last two cover a callback
 * that throws and a company with no row to lock.
 */
#include "app/Numerador.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace kivo::test {
namespace {

// A fiscal number of series 9 and its record, written under the lock as the emission does.
void gravaNota(Connection &connection, int numero)
{
    Query insert(connection, QStringLiteral(
        "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, SITUACAO) VALUES (:C, :N, '9', 1, 'O')"));
    // The record's own key is drawn inside the same callback, so the concurrent tests check it for
    // duplicates as well.
    insert.setParam(QStringLiteral("C"), Numerador::proximo(connection, QStringLiteral("NFCE_MASTER"), QStringLiteral("CODIGO")));
    insert.setParam(QStringLiteral("N"), numero);
    insert.exec();
}

// Draws the next number of series 9 for company 1 and returns it once gravaNota has stored the
// record.
int sorteiaNota(Connection &connection)
{
    return Numerador::sorteia(connection, 1, QStringLiteral("NFCE_MASTER"), QStringLiteral("NUMERO"), QStringLiteral("9"),
                              QStringLiteral("SERIE"), QStringLiteral("S"), [&](int n) { gravaNota(connection, n); });
}

// Two terminals, each with its own connection on its own thread, drawing at the same time.
void doisTerminaisSorteiam(TestDatabase::Access acesso, int sorteiosPorTerminal)
{
    TestDatabase db(TestDatabase::Template::Demo, acesso);
    QList<int> numeros[2];
    std::string erros[2];
    std::atomic<int> prontos{0};
    // Each thread writes only to its own slot of numeros and erros, so these need no lock.
    // Exceptions are kept as text because one leaving a thread function would end the whole
    // process.
    auto terminal = [&](int t) {
        try {
            Connection connection;
            connection.open(db.settings());
            ++prontos;
            // Waits until both connections are open; otherwise the first thread could finish its
            // draws before the second begins.
            while (prontos < 2)
                std::this_thread::yield();
            for (int i = 0; i < sorteiosPorTerminal; ++i)
                numeros[t] << sorteiaNota(connection);
            connection.close();
        } catch (const std::exception &e) {
            erros[t] = e.what();
            // Releases the other thread if this one failed before reporting ready. A failure after
            // that point lifts the count above two, which the less-than test tolerates.
            ++prontos;
        }
    };
    std::thread a(terminal, 0);
    std::thread b(terminal, 1);
    a.join();
    b.join();
    ASSERT_EQ(erros[0], "");
    ASSERT_EQ(erros[1], "");

    QList<int> todos = numeros[0] + numeros[1];
    std::sort(todos.begin(), todos.end());
    QList<int> esperados;
    // With 300 draws per terminal the sorted list must be exactly 1 to 600, which rules out
    // repeats and gaps in one comparison.
    for (int n = 1; n <= 2 * sorteiosPorTerminal; ++n)
        esperados << n;
    EXPECT_EQ(todos, esperados);  // no number twice, none skipped
    // Both terminals really drew while the other did.
    EXPECT_EQ(numeros[0].size(), sorteiosPorTerminal);
    EXPECT_EQ(numeros[1].size(), sorteiosPorTerminal);

    // Looks at the table itself: the row count and both distinct counts must agree, so no draw
    // went unrecorded and no key was reused.
    Query check(db.connection(), QStringLiteral(
        "SELECT COUNT(*), COUNT(DISTINCT NUMERO), COUNT(DISTINCT CODIGO) FROM NFCE_MASTER WHERE SERIE = '9'"));
    check.open();
    for (int coluna = 0; coluna < 3; ++coluna)
        EXPECT_EQ(FieldValue::toInt64(check.rows().first().at(coluna)), 2 * sorteiosPorTerminal) << coluna;
}

TEST(NumeradorExclusivoTest, TwoTerminalsOnTheServerNeverDrawTheSameNumber)
{
    if (!TestDatabase::serverAvailable())
        GTEST_SKIP() << "KIVO_FB_SERVER is not set: no Firebird server to share between two terminals";
    doisTerminaisSorteiam(TestDatabase::Access::Server, 300);
}

TEST(NumeradorExclusivoTest, TwoConnectionsOfTheEmbeddedEngineNeverDrawTheSameNumber)
{
    doisTerminaisSorteiam(TestDatabase::Access::Embedded, 100);
}

TEST(NumeradorExclusivoTest, AFailedWriteGivesTheNumberBackAndLetsTheLockGo)
{
    TestDatabase db(TestDatabase::Template::Demo);
    Connection &connection = db.connection();
    EXPECT_EQ(sorteiaNota(connection), 1);
    EXPECT_THROW(Numerador::sorteia(connection, 1, QStringLiteral("NFCE_MASTER"), QStringLiteral("NUMERO"),
                                    QStringLiteral("9"), QStringLiteral("SERIE"), QStringLiteral("S"),
                                    [&](int n) {
                                        gravaNota(connection, n);
                                        // Thrown after the insert, so number 2 has already been
                                        // written and must be undone with the transaction.
                                        throw std::runtime_error("impressora desligada");
                                    }),
                 std::runtime_error);
    EXPECT_FALSE(connection.inTransaction());
    auto outra = db.openAnother();
    // The other connection can draw only if the lock was released, and it gets the 2 that the
    // failed write gave back.
    EXPECT_EQ(sorteiaNota(*outra), 2);
    EXPECT_EQ(sorteiaNota(connection), 3);
}

TEST(NumeradorExclusivoTest, WithoutTheCompanyRowThereIsNothingToLockAndNothingIsDrawn)
{
    TestDatabase db(TestDatabase::Template::Demo);
    bool gravou = false;
    // The demo data has no company 2. The draw fails before the callback runs, so no record is
    // written without a lock.
    EXPECT_THROW(Numerador::sorteia(db.connection(), 2, QStringLiteral("NFCE_MASTER"), QStringLiteral("NUMERO"),
                                    QStringLiteral("9"), QStringLiteral("SERIE"), QStringLiteral("S"),
                                    [&](int) { gravou = true; }),
                 DatabaseError);
    EXPECT_FALSE(gravou);
    EXPECT_FALSE(db.connection().inTransaction());
}

}  // namespace
}  // namespace kivo::test
