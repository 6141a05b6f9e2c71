#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "support/TestDatabase.h"

#include "ReleTcp.h"
#include "SaleTables.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kivo;
using kivo::test::ReleTcp;
using kivo::test::TestDatabase;

// The checkout's connection reaches the server through a relay the test cuts, as a restart of
// the server or a dropped network does; a second connection straight to the server checks
// what was written.
class ConexaoPerdida : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::serverAvailable())
            GTEST_SKIP() << "KIVO_FB_SERVER is not set (scripts/test sets it when it can start the Firebird server)";
        m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Schema, TestDatabase::Access::Server);
        test::SaleTables::create(m_db->connection());
        m_rele = std::make_unique<ReleTcp>(m_db->settings().server, m_db->settings().port);
        ConnectionSettings settings = m_db->settings();
        settings.port = m_rele->port();
        m_caixa.open(settings);
    }

    int cidades()
    {
        Query count(m_db->connection(), QStringLiteral("SELECT COUNT(*) FROM TST_CIDADE"));
        return count.openScalar().toInt();
    }

    void insere(int codigo)
    {
        Query insert(m_caixa, QStringLiteral("INSERT INTO TST_CIDADE (CODIGO, NOME, UF) VALUES (:C, 'Nova', 'RS')"));
        insert.setParam(QStringLiteral("C"), codigo);
        insert.exec();
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ReleTcp> m_rele;
    Connection m_caixa;
};

TEST_F(ConexaoPerdida, NextStatementReconnectsAndRuns)
{
    Query nome(m_caixa, QStringLiteral("SELECT NOME FROM TST_CIDADE WHERE CODIGO = 3550308"));
    EXPECT_EQ(nome.openScalar().toString(), QString::fromUtf8("São Paulo"));

    m_rele->cut();
    EXPECT_EQ(nome.openScalar().toString(), QString::fromUtf8("São Paulo"));

    // A write after a lost link runs too: it failed before it started.
    m_rele->cut();
    insere(4314902);
    EXPECT_EQ(cidades(), 3);
    // The reconnected link is a working one: a transaction starts and commits on it.
    m_rele->cut();
    TransactionGuard guard(m_caixa);
    insere(4305108);
    guard.commit();
    EXPECT_EQ(cidades(), 4);
}

TEST_F(ConexaoPerdida, OpenTransactionFailsAndLeavesNothing)
{
    m_caixa.startTransaction();
    insere(4314902);
    m_rele->cut();
    try {
        insere(4305108);
        FAIL() << "the statement after the lost link ran inside a transaction the server had dropped";
    } catch (const DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("nada dela foi gravado"))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("Repita a operação"))) << error.what();
    }
    EXPECT_FALSE(m_caixa.inTransaction());
    m_caixa.rollback();  // what a caller's guard does next: nothing to undo, no error
    EXPECT_EQ(cidades(), 2);

    // The connection works again for the operator's next try.
    Query count(m_caixa, QStringLiteral("SELECT COUNT(*) FROM TST_CIDADE"));
    EXPECT_EQ(count.openScalar().toInt(), 2);
}

TEST_F(ConexaoPerdida, CommitAfterLostLinkFailsAndLeavesNothing)
{
    {
        TransactionGuard guard(m_caixa);
        insere(4314902);
        m_rele->cut();
        EXPECT_THROW(guard.commit(), DatabaseError);
    }
    // A commit whose answer was lost may have been written: the operator is not told to repeat it blindly.
    {
        TransactionGuard guard(m_caixa);
        m_rele->cut();
        try {
            guard.commit();
        } catch (const DatabaseError &error) {
            EXPECT_FALSE(error.message().contains(QStringLiteral("Repita a operação"))) << error.what();
        }
    }
    EXPECT_FALSE(m_caixa.inTransaction());
    EXPECT_EQ(cidades(), 2);
    insere(4305108);
    EXPECT_EQ(cidades(), 3);
}

TEST_F(ConexaoPerdida, ServerStillDownFailsUntilItIsBack)
{
    m_rele->refuse(true);
    m_rele->cut();
    Query count(m_caixa, QStringLiteral("SELECT COUNT(*) FROM TST_CIDADE"));
    EXPECT_THROW(count.open(), DatabaseError);
    EXPECT_THROW(count.open(), DatabaseError);
    m_rele->refuse(false);
    EXPECT_EQ(count.openScalar().toInt(), 2);
    EXPECT_EQ(m_caixa.nextGeneratorValue(QStringLiteral("GEN_TST_ITEM_ID")), 1);
}
