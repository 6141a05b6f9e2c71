/*
 * Repeats the basic write and read of a sale through a Firebird server over TCP/IP, and is skipped
 * when no server is available. A Dataset posts a row with accented text and a large amount, then a
 * second connection to the same database reads it back by its key. This shows that the row was
 * committed and that text and money survive the network path unchanged.
 */
#include "platform/data/Dataset.h"
#include "platform/data/Query.h"
#include "platform/money/Decimal.h"
#include "support/TestDatabase.h"

#include "SaleTables.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::TestDatabase;

// Several checkouts share one database through the server: the same round trip over TCP/IP.
TEST(ServerConnection, RoundTripOverTcpIp)
{
    if (!TestDatabase::serverAvailable())
        GTEST_SKIP() << "KIVO_FB_SERVER is not set (scripts/test sets it when it can start the Firebird server)";
    TestDatabase db(TestDatabase::Template::Schema, TestDatabase::Access::Server);
    // Makes sure the test really goes through the network protocol; otherwise it could pass on a
    // local connection.
    EXPECT_EQ(db.settings().protocol, ConnectionSettings::Protocol::TCPIP);
    test::SaleTables::create(db.connection());

    Dataset vendas(db.connection(), QStringLiteral("SELECT * FROM TST_VENDA"));
    vendas.setUpdateTable(QStringLiteral("TST_VENDA"), QStringLiteral("CODIGO"));
    vendas.open();
    vendas.append();
    vendas.field(QStringLiteral("CLIENTE")).setValue(QString::fromUtf8("Conceição €"));
    vendas.field(QStringLiteral("TOTAL")).setValue(*Decimal::parse(QStringLiteral("12345678901234.56")));
    vendas.post();
    // The key was not set here: the database assigns it, and the dataset has it after post().
    const int codigo = vendas.field(QStringLiteral("CODIGO")).asInteger();
    EXPECT_GT(codigo, 0);

    // A second terminal on the same server sees the committed row.
    auto other = db.openAnother();
    Dataset check(*other, QStringLiteral("SELECT * FROM TST_VENDA WHERE CODIGO = :CODIGO"));
    check.setParam(QStringLiteral("CODIGO"), codigo);
    check.open();
    ASSERT_EQ(check.recordCount(), 1);
    EXPECT_EQ(check.field(QStringLiteral("CLIENTE")).asString(), QString::fromUtf8("Conceição €"));
    EXPECT_EQ(check.field(QStringLiteral("TOTAL")).asDecimal(), *Decimal::parse(QStringLiteral("12345678901234.56")));
    // No item has been inserted, so the generator's first value is 1.
    EXPECT_EQ(db.connection().nextGeneratorValue(QStringLiteral("GEN_TST_ITEM_ID")), 1);
}
