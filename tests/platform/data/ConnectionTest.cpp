/*
 * Runs a Connection against a real test database to check when work becomes durable, what a
 * failure leaves behind, and how generators and system tables answer. The tests write through
 * db.connection() and, where durability matters, count rows through a second connection, which
 * sees only committed work. Tests that touch the sale tables create them first. TransactionGuard
 * ties a transaction to a scope: leaving the scope without commit() rolls it back.
 */
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "support/TestDatabase.h"

#include "SaleTables.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kivo;
using kivo::test::TestDatabase;

namespace {

// COUNT(*) gives one row even for an empty table, so the value is read without checking for a
// record. The result depends on the connection passed in: inside a transaction it includes that
// connection's own uncommitted rows.
int countVendas(Connection &connection)
{
    Query query(connection, QStringLiteral("SELECT COUNT(*) AS N FROM TST_VENDA"));
    query.open();
    return int(query.value(QStringLiteral("N")).toLongLong());
}

void insertVenda(Connection &connection, const QString &cliente)
{
    Query query(connection, QStringLiteral("INSERT INTO TST_VENDA (CLIENTE) VALUES (:CLIENTE)"));
    query.setParam(QStringLiteral("CLIENTE"), cliente);
    query.exec();
}

}  // namespace

TEST(Connection, MissingDatabaseFileIsAClearError)
{
    QTemporaryDir dir;
    ConnectionSettings settings;
    // The directory exists but the file was never created, so the open fails on the file itself
    // and not on its path.
    settings.database = dir.filePath(QStringLiteral("missing.fdb"));
    Connection connection;
    try {
        connection.open(settings);
        FAIL() << "opened a database that does not exist";
    } catch (const DatabaseError &e) {
        EXPECT_FALSE(e.driverText().isEmpty());
        EXPECT_TRUE(e.message().contains(settings.database));
    }
    EXPECT_FALSE(connection.isOpen());
    // A query on a connection that failed to open must throw, not come back empty.
    EXPECT_THROW(Query(connection, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).open(), DatabaseError);
}

TEST(Connection, EachStatementIsCommittedAtOnceOutsideATransaction)
{
    TestDatabase db;
    test::SaleTables::create(db.connection());
    insertVenda(db.connection(), QStringLiteral("A"));
    // Another terminal's connection sees it without any commit call.
    auto other = db.openAnother();
    EXPECT_EQ(countVendas(*other), 1);
    db.connection().commitRetaining();  // harmless
    EXPECT_EQ(countVendas(*other), 1);
}

TEST(Connection, ExplicitTransactionIsAllOrNothing)
{
    TestDatabase db;
    test::SaleTables::create(db.connection());
    auto other = db.openAnother();

    db.connection().startTransaction();
    // A second start is refused, not nested, and leaves the first transaction running: the inserts
    // below are still undone by the one rollback.
    EXPECT_THROW(db.connection().startTransaction(), DatabaseError);
    insertVenda(db.connection(), QStringLiteral("A"));
    db.connection().commitRetaining();  // does not make half a group durable
    insertVenda(db.connection(), QStringLiteral("B"));
    EXPECT_EQ(countVendas(db.connection()), 2);
    // Would be 1 if commitRetaining() had really committed A in the middle of the group.
    EXPECT_EQ(countVendas(*other), 0);
    db.connection().rollback();
    EXPECT_EQ(countVendas(db.connection()), 0);
    EXPECT_FALSE(db.connection().inTransaction());

    db.connection().startTransaction();
    insertVenda(db.connection(), QStringLiteral("C"));
    db.connection().commit();
    EXPECT_EQ(countVendas(*other), 1);
}

// The tracing hook is told of each commit that makes changes durable, and of nothing else.
TEST(Connection, CommitObserverIsToldOfEachCommitThatMakesChangesDurable)
{
    TestDatabase db;
    test::SaleTables::create(db.connection());
    Connection &c = db.connection();
    QStringList told;
    QString step;
    // The observer belongs to the class, not to c, and its lambda holds references to locals of
    // this test, so it has to be removed before they go out of scope. It reads step when called,
    // so each entry names the step that caused the commit.
    Connection::setCommitObserver([&] { told << step; });

    step = QStringLiteral("insert on its own");
    insertVenda(c, QStringLiteral("A"));
    step = QStringLiteral("insert returning");
    // Run with open() because it returns a row, yet it writes, so it must be reported like a plain
    // insert.
    Query(c, QStringLiteral("INSERT INTO TST_VENDA (CLIENTE) VALUES ('B') RETURNING CODIGO")).open();
    step = QStringLiteral("reads");
    countVendas(c);
    // Leading blanks and a lower-case WITH must still count as a read.
    Query(c, QStringLiteral("  with v as (select codigo from tst_venda) select count(*) from v")).open();
    step = QStringLiteral("inside a transaction");
    c.startTransaction();
    insertVenda(c, QStringLiteral("C"));
    insertVenda(c, QStringLiteral("D"));
    step = QStringLiteral("commit");
    c.commit();
    step = QStringLiteral("rolled back");
    {
        // The guard ends without commit(), so E is rolled back and nothing is reported.
        TransactionGuard guard(c);
        insertVenda(c, QStringLiteral("E"));
    }
    step = QStringLiteral("failed statement");
    EXPECT_THROW(Query(c, QStringLiteral("UPDATE TST_NADA SET X = 1")).exec(), DatabaseError);
    step = QStringLiteral("after removal");
    Connection::setCommitObserver({});
    insertVenda(c, QStringLiteral("F"));

    EXPECT_EQ(told, (QStringList{QStringLiteral("insert on its own"), QStringLiteral("insert returning"),
                                 QStringLiteral("commit")}));
}

TEST(Connection, TransactionGuardRollsBackUnlessCommitted)
{
    TestDatabase db;
    test::SaleTables::create(db.connection());
    try {
        // Declared inside the try so that its destructor rolls back while the exception unwinds.
        // By the time the checks below run, the transaction is closed and the first insert is gone
        // too.
        TransactionGuard guard(db.connection());
        insertVenda(db.connection(), QStringLiteral("A"));
        insertVenda(db.connection(), QString::fromUtf8("漢字"));  // fails: not WIN1252
        guard.commit();
        FAIL() << "the second insert should have failed";
    } catch (const DatabaseError &) {
    }
    EXPECT_FALSE(db.connection().inTransaction());
    EXPECT_EQ(countVendas(db.connection()), 0);
    {
        TransactionGuard guard(db.connection());
        insertVenda(db.connection(), QStringLiteral("B"));
        guard.commit();
    }
    EXPECT_EQ(countVendas(db.connection()), 1);
}

TEST(Connection, GeneratorValuesAdvanceByStep)
{
    TestDatabase db;
    test::SaleTables::create(db.connection());
    EXPECT_EQ(db.connection().nextGeneratorValue(QStringLiteral("GEN_TST_ITEM_ID")), 1);
    // The name is matched whatever its case, so this advances the same generator from 1 to 2. A
    // step of 10 then gives 12, and a step of 0 reads 12 without advancing.
    EXPECT_EQ(db.connection().nextGeneratorValue(QStringLiteral("gen_tst_item_id")), 2);
    EXPECT_EQ(db.connection().nextGeneratorValue(QStringLiteral("GEN_TST_ITEM_ID"), 10), 12);
    EXPECT_EQ(db.connection().nextGeneratorValue(QStringLiteral("GEN_TST_ITEM_ID"), 0), 12);
    EXPECT_THROW(db.connection().nextGeneratorValue(QStringLiteral("NO_SUCH_GEN")), DatabaseError);
}

TEST(Connection, GeneratorNameMustBeAPlainIdentifier)
{
    TestDatabase db;
    // Covers text that would carry on the SQL statement, a blank inside the name, an empty name, a
    // leading digit and a quoted name.
    for (const char *name : {"GEN_TST_ITEM_ID, 1) FROM RDB$DATABASE --", "GEN TST_ITEM", "", "1GEN", "\"GEN\""})
        EXPECT_THROW(db.connection().nextGeneratorValue(QString::fromUtf8(name)), DatabaseError) << name;
}

TEST(Connection, TableColumnsComeFromTheSystemTables)
{
    TestDatabase db;
    test::SaleTables::create(db.connection());
    // A lower-case table name is found and the columns come back in upper case, in the order
    // listed here. An unknown table gives an empty list, not an exception.
    EXPECT_EQ(db.connection().tableColumns(QStringLiteral("tst_cidade")),
              QStringList({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("UF")}));
    EXPECT_TRUE(db.connection().tableColumns(QStringLiteral("NOPE")).isEmpty());
}
