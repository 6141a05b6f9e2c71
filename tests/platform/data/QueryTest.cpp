/*
 * Runs SQL through Query against a real Firebird database and checks what goes in and what comes
 * back: parameters, text fragments put at markers, exact decimals, WIN1252 text, dates and errors.
 * The usual path is to build a Query, set its parameters by name, then call exec() for a statement
 * that writes or open() for one that reads, and take values from the current row by column name.
 * Where exactness matters, the stored value is also read back as text or bytes produced by the
 * database, so a mistake in writing cannot be hidden by the same mistake in reading.
 */
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"
#include "support/TestDatabase.h"

#include "SaleTables.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::TestDatabase;

namespace {

Decimal decQuery(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

class QueryTest : public ::testing::Test {
protected:
    // The fixture object, and with it the database, is new for every test, so the counts and
    // explicit keys below start from empty sale tables and a TST_CIDADE with two rows.
    void SetUp() override { test::SaleTables::create(db.connection()); }

    QVariant scalar(const QString &sql) { return db.scalar(sql); }

    TestDatabase db;
};

}  // namespace

TEST_F(QueryTest, NamedParametersAreBoundNotPasted)
{
    Query insert(db.connection(), QStringLiteral(
        "INSERT INTO TST_ITEM (FKVENDA, DESCRICAO, QTD) VALUES (:VENDA, :DESCRICAO, :QTD)"));
    // Names are listed without the colon, in the order in which the SQL mentions them.
    EXPECT_EQ(insert.paramNames(), QStringList({"VENDA", "DESCRICAO", "QTD"}));
    // Parameter names ignore case: "venda" fills :VENDA.
    insert.setParam(QStringLiteral("venda"), 7);
    // Pasted into the SQL, this text would end the literal and add a DELETE. Bound, it is plain
    // data, so below it is read back unchanged and TST_CIDADE still has its two rows.
    insert.setParam(QStringLiteral("DESCRICAO"), QStringLiteral("x'); DELETE FROM TST_CIDADE; --"));
    insert.setParam(QStringLiteral("QTD"), decQuery("1.5"));
    EXPECT_EQ(insert.exec(), 1);
    EXPECT_THROW(insert.setParam(QStringLiteral("NOPE"), 1), DatabaseError);

    // The same name twice, and ':NAME' inside literals and comments is not a parameter.
    Query select(db.connection(), QStringLiteral(
        "SELECT DESCRICAO, ':NOT_A_PARAM' AS T FROM TST_ITEM /* :NOR_THIS */ "
        "WHERE FKVENDA = :VENDA OR FKVENDA = :VENDA + 0 -- :NEITHER\n"));
    // A repeated name is listed once, and a single setParam() fills both of its places.
    EXPECT_EQ(select.paramNames(), QStringList({"VENDA"}));
    select.setParam(QStringLiteral("VENDA"), qint64(7));
    select.open();
    ASSERT_EQ(select.recordCount(), 1);
    EXPECT_EQ(select.value(QStringLiteral("descricao")).toString(), QStringLiteral("x'); DELETE FROM TST_CIDADE; --"));
    EXPECT_EQ(select.value(QStringLiteral("T")).toString(), QStringLiteral(":NOT_A_PARAM"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TST_CIDADE")).toLongLong(), 2);
}

TEST_F(QueryTest, UnassignedParametersAreNull)
{
    Query insert(db.connection(), QStringLiteral("INSERT INTO TST_VENDA (CLIENTE, TOTAL) VALUES (:CLIENTE, :TOTAL)"));
    insert.setParam(QStringLiteral("CLIENTE"), QStringLiteral("A"));
    insert.exec();
    // The same Query is run again with one parameter changed. TOTAL was not assigned for either
    // run, so both rows have it null, while CLIENTE is null in the second alone.
    insert.setParamNull(QStringLiteral("CLIENTE"));
    insert.exec();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TST_VENDA WHERE TOTAL IS NULL")).toLongLong(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TST_VENDA WHERE CLIENTE IS NULL")).toLongLong(), 1);
}

TEST_F(QueryTest, ReplaceMarkerAddsTheProgramsOwnFragment)
{
    // The markers are SQL comments, so a statement whose marker is left alone is still valid, and
    // 1 = 1 lets a fragment start with AND.
    Query query(db.connection(), QStringLiteral("SELECT NOME FROM TST_CIDADE WHERE 1 = 1 /*where*/ /*ordem*/"));
    EXPECT_TRUE(query.replaceMarker(QStringLiteral("/*where*/"), QStringLiteral("AND UF = :UF")));
    EXPECT_TRUE(query.replaceMarker(QStringLiteral("/*ordem*/"), QStringLiteral("ORDER BY NOME")));
    // The first replacement used the marker up, so there is nothing to find and the SQL stays as
    // it was. Had this fragment gone in, the query would return no rows.
    EXPECT_FALSE(query.replaceMarker(QStringLiteral("/*where*/"), QStringLiteral("AND 1 = 0")));
    // The parameter list follows the replaced text: :UF came in with the fragment.
    EXPECT_EQ(query.paramNames(), QStringList({"UF"}));
    query.setParam(QStringLiteral("UF"), QStringLiteral("SP"));
    query.open();
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.value(QStringLiteral("NOME")).toString(), QString::fromUtf8("São Paulo"));

    Query twice(db.connection(), QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1=1 /*w*/ UNION ALL SELECT 2 FROM RDB$DATABASE WHERE 1=1 /*w*/"));
    // The last argument replaces every occurrence. With the first alone replaced, the second
    // SELECT would still return its row.
    twice.replaceMarker(QStringLiteral("/*w*/"), QStringLiteral("AND 1 = 0"), true);
    twice.open();
    EXPECT_TRUE(twice.isEmpty());
}

TEST_F(QueryTest, MoneyIsReadAndWrittenExactly)
{
    // A column, the number written to it, and the text expected back with the column's full count
    // of decimals.
    struct Case {
        const char *column;
        const char *value;
        const char *stored;
    };
    // VALOR keeps 2 places, PRECO 4 and QTD 3, so 0.0005 in QTD becomes 0.001 while -0.0001 in
    // PRECO stays as it is.
    const Case cases[] = {
        {"VALOR", "12345678901234.56", "12345678901234.56"},
        {"VALOR", "0.1", "0.10"},
        {"VALOR", "-0.01", "-0.01"},
        {"VALOR", "0.125", "0.13"},      // the database rounds half away from zero
        {"VALOR", "-0.125", "-0.13"},
        {"PRECO", "-0.0001", "-0.0001"},
        {"PRECO", "99999999999.9999", "99999999999.9999"},
        {"QTD", "1234567890.123", "1234567890.123"},
        {"QTD", "0.0005", "0.001"},
    };
    int id = 0;
    for (const Case &c : cases) {
        ++id;
        // A column name cannot be a bound parameter, so it is formatted into the SQL from the
        // fixed list above; the value itself is bound.
        Query insert(db.connection(), QStringLiteral("INSERT INTO TST_ITEM (CODIGO, FKVENDA, %1) VALUES (:ID, 1, :V)")
                                          .arg(QString::fromLatin1(c.column)));
        insert.setParam(QStringLiteral("ID"), id);
        insert.setParam(QStringLiteral("V"), decQuery(c.value));
        insert.exec();
        // T is the database's own rendering and shows what was stored; V is the same column as
        // Query converts it. Checking both tells a writing error from a reading error.
        Query read(db.connection(), QStringLiteral("SELECT %1 AS V, CAST(%1 AS VARCHAR(30)) AS T FROM TST_ITEM WHERE CODIGO = :ID")
                                        .arg(QString::fromLatin1(c.column)));
        read.setParam(QStringLiteral("ID"), id);
        read.open();
        ASSERT_EQ(read.recordCount(), 1);
        EXPECT_EQ(read.value(QStringLiteral("T")).toString(), QString::fromLatin1(c.stored)) << c.value;
        const QVariant v = read.value(QStringLiteral("V"));
        // The value must arrive as a Decimal, not as a double that happens to print the same.
        ASSERT_TRUE(FieldValue::isDecimal(v)) << c.value;
        // Formatting with the scale reported for the column restores trailing zeros, so 0.1
        // compares as "0.10".
        EXPECT_EQ(v.value<Decimal>().toString(read.columns().first().scale), QString::fromLatin1(c.stored)) << c.value;
    }
}

TEST_F(QueryTest, SumsOfMoneyColumnsAreExact)
{
    Query insert(db.connection(), QStringLiteral("INSERT INTO TST_ITEM (CODIGO, FKVENDA, VALOR) VALUES (:ID, 1, :V)"));
    const char *values[] = {"0.1", "0.2", "12345678901234.56", "0.07"};
    int id = 0;
    for (const char *v : values) {
        insert.setParam(QStringLiteral("ID"), ++id);
        // This time the values are bound as Currency rather than Decimal.
        insert.setParam(QStringLiteral("V"), Currency::parse(QString::fromLatin1(v)).value());
        insert.exec();
    }
    // The CASE has no ELSE, so rows 3 and 4 give NULL, which SUM skips, and S12 is 0.1 + 0.2. In
    // doubles that sum is not equal to 0.3.
    Query sum(db.connection(), QStringLiteral(
        "SELECT SUM(VALOR) AS S, SUM(CASE WHEN CODIGO <= 2 THEN VALOR END) AS S12 FROM TST_ITEM"));
    sum.open();
    EXPECT_EQ(FieldValue::toDecimal(sum.value(QStringLiteral("S12"))), decQuery("0.3"));
    // 0.1 + 0.2 + 12345678901234.56 + 0.07 = 12345678901234.93.
    EXPECT_EQ(FieldValue::toDecimal(sum.value(QStringLiteral("S"))), decQuery("12345678901234.93"));
    EXPECT_EQ(FieldValue::toString(sum.value(QStringLiteral("S12"))), QStringLiteral("0,3"));
}

TEST_F(QueryTest, NumbersBeyondExactReadingAreRefusedNotGuessed)
{
    // Stored exactly, but the driver would only hand over a rounded double.
    Query insert(db.connection(), QStringLiteral("INSERT INTO TST_ITEM (CODIGO, FKVENDA, VALOR) VALUES (1, 1, :V)"));
    // Doubles of this size are 0.25 apart, so .78 would arrive as .75. Near 12345678901234.56,
    // used in the tests above, they are about 0.002 apart and two decimals can still be recovered.
    insert.setParam(QStringLiteral("V"), decQuery("1234567890123456.78"));
    insert.exec();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(VALOR AS VARCHAR(30)) FROM TST_ITEM")).toString(),
              QStringLiteral("1234567890123456.78"));
    Query read(db.connection(), QStringLiteral("SELECT VALOR FROM TST_ITEM"));
    // The refusal comes from open() itself, before a caller can take a value from the row.
    EXPECT_THROW(read.open(), DatabaseError);
}

TEST_F(QueryTest, AccentedTextRoundTripsByteExactInWin1252)
{
    // The euro sign, curly quotes and dash have WIN1252 codes 80, 93, 94 and 96 (hex) but are not
    // in Latin-1, so a Latin-1 conversion would lose them while the accents still passed.
    const QString text = QString::fromUtf8("Ação é ç ã õ ü € “aspas” – ÿ");
    Query insert(db.connection(), QStringLiteral("INSERT INTO TST_VENDA (CLIENTE, OBS) VALUES (:T, :T)"));
    insert.setParam(QStringLiteral("T"), text);
    insert.exec();
    // Casting to OCTETS drops the character set, so BYTES comes back without the conversion that
    // the other two columns go through.
    Query read(db.connection(), QStringLiteral(
        "SELECT CLIENTE, OBS, CAST(CAST(CLIENTE AS VARCHAR(60) CHARACTER SET OCTETS) AS BLOB SUB_TYPE BINARY) AS BYTES "
        "FROM TST_VENDA"));
    read.open();
    EXPECT_EQ(read.value(QStringLiteral("CLIENTE")).toString(), text);
    EXPECT_EQ(read.value(QStringLiteral("OBS")).toString(), text);
    // What the back office reads: the text's WIN1252 bytes.
    const QByteArray expected = QByteArray::fromHex("41e7e36f20e920e720e320f520fc20802093617370617394209620ff");
    EXPECT_EQ(read.value(QStringLiteral("BYTES")).toByteArray(), expected);
}

TEST_F(QueryTest, TextOutsideWin1252IsRefusedAndNothingWritten)
{
    // The second text is partly convertible: "Olá" fits WIN1252 and the emoji does not. The whole
    // value must be refused, not cut short or stored with a substitute.
    for (const char *text : {"漢字", "Olá 😀", "Ω"}) {
        Query insert(db.connection(), QStringLiteral("INSERT INTO TST_VENDA (CLIENTE) VALUES (:T)"));
        insert.setParam(QStringLiteral("T"), QString::fromUtf8(text));
        try {
            insert.exec();
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted " << text;
        } catch (const DatabaseError &e) {
            // driverText() keeps the database's own wording, while message() names the character
            // set for the user.
            EXPECT_TRUE(e.driverText().contains(QStringLiteral("transliterate"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("WIN1252"))) << e.what();
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TST_VENDA")).toLongLong(), 0);
}

TEST_F(QueryTest, DatesTimesAndFixedCharsComeBackAsWritten)
{
    Query insert(db.connection(), QStringLiteral(
        "INSERT INTO TST_VENDA (DATA_EMISSAO, HORA_EMISSAO, MOMENTO, SITUACAO) VALUES (:D, :H, :M, :S)"));
    insert.setParam(QStringLiteral("D"), QDate(2026, 12, 17));
    insert.setParam(QStringLiteral("H"), QTime(23, 59, 58));
    insert.setParam(QStringLiteral("M"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // A true flag is written as the letter S, which is what the read below expects.
    insert.setParamBool(QStringLiteral("S"), true);
    insert.exec();
    Query read(db.connection(), QStringLiteral("SELECT DATA_EMISSAO, HORA_EMISSAO, MOMENTO, SITUACAO FROM TST_VENDA"));
    read.open();
    EXPECT_EQ(read.value(QStringLiteral("DATA_EMISSAO")).toDate(), QDate(2026, 12, 17));
    EXPECT_EQ(read.value(QStringLiteral("HORA_EMISSAO")).toTime(), QTime(23, 59, 58));
    EXPECT_EQ(read.value(QStringLiteral("MOMENTO")).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(read.value(QStringLiteral("SITUACAO")).toString(), QStringLiteral("S"));
    // The three kinds stay distinct in the column description: a date is not reported as a date
    // with a midnight time.
    EXPECT_EQ(read.columns().at(0).type, FieldType::Date);
    EXPECT_EQ(read.columns().at(1).type, FieldType::Time);
    EXPECT_EQ(read.columns().at(2).type, FieldType::DateTime);
}

TEST_F(QueryTest, SqlErrorsCarryTheDatabaseText)
{
    // Built outside the try block, so a bad column name must not raise before open().
    Query query(db.connection(), QStringLiteral("SELECT NO_SUCH_COLUMN FROM TST_VENDA"));
    try {
        query.open();
        FAIL();
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.driverText().contains(QStringLiteral("NO_SUCH_COLUMN"))) << e.what();
    }
}

TEST_F(QueryTest, AnErrorWhileFetchingIsRaisedNotTakenForTheEndOfTheRows)
{
    // The first row converts, the second fails only when the cursor reaches it.
    Query insert(db.connection(), QStringLiteral("INSERT INTO TST_VENDA (CODIGO, CLIENTE) VALUES (:C, :N)"));
    insert.setParam(QStringLiteral("C"), 1);
    insert.setParam(QStringLiteral("N"), QStringLiteral("12"));
    insert.exec();
    insert.setParam(QStringLiteral("C"), 2);
    // Not a number, so the CAST in the query below fails on this row. ORDER BY CODIGO puts the
    // good row "12" ahead of it.
    insert.setParam(QStringLiteral("N"), QStringLiteral("doze"));
    insert.exec();

    Query fetch(db.connection(), QStringLiteral("SELECT CAST(CLIENTE AS INTEGER) FROM TST_VENDA ORDER BY CODIGO"));
    // open() has to read past the first row to meet the error. Taken for the end of the data, it
    // would leave a one-row result that looks complete.
    EXPECT_THROW(fetch.open(), DatabaseError);
}
