/*
 * Exercises Dataset against a real database: loading, editing and posting records, events, derived
 * fields, master and detail, exact money, and the state left by an abort or a failed write. The
 * fixture creates the sale tables on one connection, where the datasets also work. run() changes
 * rows there without the dataset knowing, and otherScalar() reads through a second connection, so
 * what it returns has been committed. Record edits follow one path: append() or edit(), setValue()
 * on fields, then post() to write or cancel() to drop them.
 */
#include "platform/data/Abort.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"
#include "support/TestDatabase.h"

#include "SaleTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;
using kivo::test::TestDatabase;

namespace {

// Dereferences the parse result unchecked, so the text must be a valid number with a decimal
// point, not a comma.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override { test::SaleTables::create(db.connection()); }

    // Reads through a second connection: what another terminal would see.
    QVariant otherScalar(const QString &sql)
    {
        // Opened on first use and then kept. A test that wants to use other directly has to call
        // otherScalar() once before.
        if (!other)
            other = db.openAnother();
        Query query(*other, sql);
        query.open();
        return query.rows().value(0).value(0);
    }

    void run(const QString &sql)
    {
        Query query(db.connection(), sql);
        query.exec();
    }

    // setUpdateTable names the table and key that posts write to; without it post() throws. The
    // dataset is returned closed, so a test can still add fields and handlers before open().
    std::unique_ptr<Dataset> vendas(const QString &sql = QStringLiteral("SELECT * FROM TST_VENDA ORDER BY CODIGO"))
    {
        auto ds = std::make_unique<Dataset>(db.connection(), sql);
        ds->setUpdateTable(QStringLiteral("TST_VENDA"), QStringLiteral("CODIGO"));
        return ds;
    }

    TestDatabase db;
    // Declared after db so that this connection is closed before the test database goes away.
    std::unique_ptr<Connection> other;
};

}  // namespace

TEST_F(DatasetTest, RoundTripWithDatabaseAssignedKey)
{
    auto ds = vendas();
    ds->open();
    EXPECT_TRUE(ds->isEmpty());
    ds->append();
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    // Field names are found whatever their case. The accents and the euro sign check the
    // conversion to the database's character set and back.
    ds->field(QStringLiteral("cliente")).setValue(QString::fromUtf8("José da Conceição €"));
    ds->field(QStringLiteral("DATA_EMISSAO")).setValue(QDate(2026, 12, 17));
    ds->field(QStringLiteral("HORA_EMISSAO")).setValue(QTime(8, 30, 0));
    ds->field(QStringLiteral("MOMENTO")).setValue(QDateTime(QDate(2026, 12, 17), QTime(8, 30, 15)));
    // Sixteen digits, one more than a double is sure to keep, so a detour through floating point
    // could show up here.
    ds->field(QStringLiteral("TOTAL")).setValue(dec("12345678901234.56"));
    ds->field(QStringLiteral("OBS")).setValue(QString::fromUtf8("linha 1\nlinha 2 ação"));
    EXPECT_TRUE(ds->field(QStringLiteral("CODIGO")).isNull());
    ds->post();
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    // The key was null before the post; the one assigned by the database must be in the record
    // without reopening the dataset.
    const int codigo = ds->field(QStringLiteral("CODIGO")).asInteger();
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT COUNT(*) FROM TST_VENDA")).toLongLong(), 1);

    // A second dataset, so the values below come from the database and not from what the first one
    // holds in memory.
    auto again = vendas();
    again->open();
    ASSERT_EQ(again->recordCount(), 1);
    EXPECT_EQ(again->field(QStringLiteral("CODIGO")).asInteger(), codigo);
    EXPECT_EQ(again->field(QStringLiteral("CLIENTE")).asString(), QString::fromUtf8("José da Conceição €"));
    EXPECT_EQ(again->field(QStringLiteral("DATA_EMISSAO")).asDate(), QDate(2026, 12, 17));
    // asString() gives the display form: day first for dates, and a decimal comma for numbers as
    // in the TOTAL check below.
    EXPECT_EQ(again->field(QStringLiteral("DATA_EMISSAO")).asString(), QStringLiteral("17/12/2026"));
    EXPECT_EQ(again->field(QStringLiteral("HORA_EMISSAO")).asTime(), QTime(8, 30, 0));
    EXPECT_EQ(again->field(QStringLiteral("MOMENTO")).asDateTime(), QDateTime(QDate(2026, 12, 17), QTime(8, 30, 15)));
    EXPECT_EQ(again->field(QStringLiteral("TOTAL")).asDecimal(), dec("12345678901234.56"));
    EXPECT_EQ(again->field(QStringLiteral("TOTAL")).asString(), QStringLiteral("12345678901234,56"));
    EXPECT_EQ(again->field(QStringLiteral("OBS")).asString(), QString::fromUtf8("linha 1\nlinha 2 ação"));
    EXPECT_EQ(again->field(QStringLiteral("SITUACAO")).asString(), QStringLiteral("A"));  // the table's default
    EXPECT_TRUE(again->field(QStringLiteral("ID_CIDADE")).isNull());

    again->edit();
    again->field(QStringLiteral("TOTAL")).setValue(Currency::parse(QStringLiteral("0.3")).value());
    again->post();
    // The cast makes the database itself write out the number, showing that 0.3 was stored as 0.30
    // in a column of two places.
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT CAST(TOTAL AS VARCHAR(30)) FROM TST_VENDA")).toString(), QStringLiteral("0.30"));

    again->deleteRecord();
    EXPECT_TRUE(again->isEmpty());
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT COUNT(*) FROM TST_VENDA")).toLongLong(), 0);
}

TEST_F(DatasetTest, KeyFromGeneratorTriggerComesBackOnPost)
{
    Dataset itens(db.connection(), QStringLiteral("SELECT * FROM TST_ITEM"));
    itens.setUpdateTable(QStringLiteral("TST_ITEM"), QStringLiteral("CODIGO"));
    itens.open();
    for (int i = 0; i < 2; ++i) {
        itens.append();
        itens.field(QStringLiteral("FKVENDA")).setValue(1);
        itens.post();
        // The table starts empty and its generator at 0, so the two posts bring back 1 and 2.
        EXPECT_EQ(itens.field(QStringLiteral("CODIGO")).asInteger(), i + 1);
    }
    // A key the program assigns itself is written as given.
    itens.append();
    itens.field(QStringLiteral("CODIGO")).setValue(100);
    itens.field(QStringLiteral("FKVENDA")).setValue(1);
    itens.post();
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT MAX(CODIGO) FROM TST_ITEM")).toLongLong(), 100);
}

TEST_F(DatasetTest, EventsComeInTheClassicOrder)
{
    // One record is there from the start, so open() lands on it and the posted B makes a second
    // for the navigation steps.
    run(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE) VALUES ('A')"));
    auto ds = vendas();
    std::vector<std::string> log;
    // Builds a handler for each event. The name is copied into it while the log is shared by
    // reference, so entries from different events keep their true order.
    auto record = [&log](const char *name) { return [&log, name](DatasetBase &) { log.push_back(name); }; };
    ds->beforeOpen = record("BeforeOpen");
    ds->afterOpen = record("AfterOpen");
    ds->beforeClose = record("BeforeClose");
    ds->afterClose = record("AfterClose");
    ds->beforeInsert = record("BeforeInsert");
    ds->onNewRecord = record("OnNewRecord");
    ds->afterInsert = record("AfterInsert");
    ds->beforeEdit = record("BeforeEdit");
    ds->afterEdit = record("AfterEdit");
    ds->beforePost = record("BeforePost");
    ds->afterPost = record("AfterPost");
    ds->beforeCancel = record("BeforeCancel");
    ds->afterCancel = record("AfterCancel");
    ds->beforeDelete = record("BeforeDelete");
    ds->afterDelete = record("AfterDelete");
    ds->beforeScroll = record("BeforeScroll");
    ds->afterScroll = record("AfterScroll");

    // Puts a marker in the same log, so that each event can be tied to the call that raised it.
    auto step = [&log](const char *name) { log.push_back(std::string("-- ") + name); };
    step("open");
    ds->open();
    step("append");
    ds->append();
    ds->field(QStringLiteral("CLIENTE")).setValue(QStringLiteral("B"));
    step("post");
    ds->post();
    step("edit");
    ds->edit();
    step("cancel");
    ds->cancel();
    step("first");
    ds->first();
    step("next");
    ds->next();
    step("next at the end");
    // Already on the last of two records: this call moves to the end of the data and still raises
    // AfterScroll. The next call cannot move at all and raises only BeforeScroll.
    ds->next();
    step("next past the end");
    ds->next();
    step("insert");
    ds->insert();
    step("cancel insert");
    ds->cancel();
    step("delete");
    ds->deleteRecord();
    step("close");
    ds->close();

    // OnNewRecord comes between BeforeInsert and AfterInsert, so defaults set there are in place
    // when AfterInsert runs. Cancelling an insert scrolls, because the new record disappears and
    // the dataset goes back to another one; cancelling an edit stays on its record and does not
    // scroll. The order is a contract for the handlers, so a change here can break rules that
    // count on it.
    const std::vector<std::string> expected = {
        "-- open", "BeforeOpen", "AfterOpen", "AfterScroll",
        "-- append", "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
        "-- post", "BeforePost", "AfterPost",
        "-- edit", "BeforeEdit", "AfterEdit",
        "-- cancel", "BeforeCancel", "AfterCancel",
        "-- first", "BeforeScroll", "AfterScroll",
        "-- next", "BeforeScroll", "AfterScroll",
        "-- next at the end", "BeforeScroll", "AfterScroll",
        "-- next past the end", "BeforeScroll",
        "-- insert", "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
        "-- cancel insert", "BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll",
        "-- delete", "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll",
        "-- close", "BeforeClose", "AfterClose",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(DatasetTest, FieldValidateAndChangeEvents)
{
    auto ds = vendas();
    ds->open();
    Field &cliente = ds->field(QStringLiteral("CLIENTE"));
    // The dataset is only browsing, and a field takes values only after append(), insert() or
    // edit().
    EXPECT_THROW(cliente.setValue(QStringLiteral("fora de edição")), DatabaseError);

    std::vector<std::string> log;
    // Runs before the value is accepted, with the new value already in the field. Throwing from
    // here brings the old value back and keeps onChange from running.
    cliente.onValidate = [&log](Field &f) {
        log.push_back("validate " + f.asString().toStdString());  // sees the new value
        if (f.asString().trimmed().isEmpty())
            throw DatabaseError(QStringLiteral("Informe o cliente"));
    };
    cliente.onChange = [&log, &ds](Field &f) {
        log.push_back("change " + f.asString().toStdString());
        // Setting another field from inside a change handler must work while the first setValue()
        // is still in progress.
        ds->field(QStringLiteral("SITUACAO")).setValue(QStringLiteral("F"));  // a rule reacting to the change
    };
    ds->append();
    cliente.setValue(QStringLiteral("Maria"));
    EXPECT_THROW(cliente.setValue(QStringLiteral("  ")), DatabaseError);
    EXPECT_EQ(cliente.asString(), QStringLiteral("Maria"));  // refused value not kept
    EXPECT_EQ(ds->field(QStringLiteral("SITUACAO")).asString(), QStringLiteral("F"));
    // The last entry is "validate " followed by the two blanks that were refused. No "change"
    // entry comes after it.
    const std::vector<std::string> expected = {"validate Maria", "change Maria", "validate   "};
    EXPECT_EQ(log, expected);
    ds->post();
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT CLIENTE || SITUACAO FROM TST_VENDA")).toString(), QStringLiteral("MariaF"));
}

TEST_F(DatasetTest, CalculatedAndJoinedFieldsAreShownButNeverWritten)
{
    run(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE, SITUACAO, ID_CIDADE) VALUES ('A', 'A', 3550308)"));
    run(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE, SITUACAO, ID_CIDADE) VALUES ('B', 'F', 1505502)"));
    // V.* gives the columns of the table being updated; the two aliased columns come from the
    // joined city and must not reach the UPDATE.
    auto ds = vendas(QStringLiteral("SELECT V.*, C.NOME AS VIRTUAL_CIDADE, C.CODIGO AS VIRTUAL_ID "
                                    "FROM TST_VENDA V LEFT JOIN TST_CIDADE C ON C.CODIGO = V.ID_CIDADE ORDER BY V.CODIGO"));
    ds->addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), FieldType::String);
    int calculations = 0;
    ds->onCalcFields = [&calculations](DatasetBase &d) {
        // Counts the calls to show that open() calculates each of the two records once.
        ++calculations;
        const QString s = d.field(QStringLiteral("SITUACAO")).asString();
        d.field(QStringLiteral("VIRTUAL_SITUACAO")).setValue(s == QLatin1String("A") ? QStringLiteral("ABERTO")
                                                             : s == QLatin1String("F") ? QStringLiteral("FECHADO") : QString());
    };
    ds->open();
    EXPECT_EQ(calculations, 2);
    EXPECT_EQ(ds->field(QStringLiteral("VIRTUAL_SITUACAO")).asString(), QStringLiteral("ABERTO"));
    EXPECT_EQ(ds->field(QStringLiteral("VIRTUAL_CIDADE")).asString(), QString::fromUtf8("São Paulo"));
    EXPECT_TRUE(ds->field(QStringLiteral("CLIENTE")).isWritable());
    // isWritable() tells whether the field goes to the update table, not whether setValue()
    // accepts a value: this field takes one further down, and it is simply left out of the post.
    EXPECT_FALSE(ds->field(QStringLiteral("VIRTUAL_CIDADE")).isWritable());
    EXPECT_FALSE(ds->field(QStringLiteral("VIRTUAL_ID")).isWritable());
    EXPECT_FALSE(ds->field(QStringLiteral("VIRTUAL_SITUACAO")).isWritable());
    ds->next();
    EXPECT_EQ(ds->field(QStringLiteral("VIRTUAL_SITUACAO")).asString(), QStringLiteral("FECHADO"));

    ds->edit();
    ds->field(QStringLiteral("SITUACAO")).setValue(QStringLiteral("A"));
    EXPECT_EQ(ds->field(QStringLiteral("VIRTUAL_SITUACAO")).asString(), QStringLiteral("ABERTO"));  // at once
    // Outside onCalcFields a calculated field refuses assignment, while the handler above sets the
    // same field freely.
    EXPECT_THROW(ds->field(QStringLiteral("VIRTUAL_SITUACAO")).setValue(QStringLiteral("X")), DatabaseError);
    ds->field(QStringLiteral("VIRTUAL_CIDADE")).setValue(QStringLiteral("Outra"));
    ds->post();
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT SITUACAO FROM TST_VENDA WHERE CLIENTE = 'B'")).toString(), QStringLiteral("A"));
    // The city keeps its name: "Outra" lived only in the dataset.
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT NOME FROM TST_CIDADE WHERE CODIGO = 1505502")).toString(),
              QStringLiteral("Paragominas"));
}

TEST_F(DatasetTest, LookupFieldFollowsItsKey)
{
    // Declared before ds, which looks names up in it and so must be destroyed first. It is also
    // opened first, so the rows to search are there when ds loads.
    Dataset cidades(db.connection(), QStringLiteral("SELECT * FROM TST_CIDADE"));
    cidades.open();
    run(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE, ID_CIDADE) VALUES ('A', 3550308)"));
    auto ds = vendas();
    // Takes ID_CIDADE of the current record, finds the city whose CODIGO equals it and shows that
    // city's NOME. For 3550308 that is São Paulo.
    ds->addLookupField(QStringLiteral("NOME_CIDADE"), FieldType::String, -1, QStringLiteral("ID_CIDADE"), cidades,
                       QStringLiteral("CODIGO"), QStringLiteral("NOME"));
    ds->open();
    EXPECT_EQ(ds->field(QStringLiteral("NOME_CIDADE")).asString(), QString::fromUtf8("São Paulo"));
    ds->edit();
    ds->field(QStringLiteral("ID_CIDADE")).setValue(1505502);
    // The name follows as soon as the key is assigned, before any post.
    EXPECT_EQ(ds->field(QStringLiteral("NOME_CIDADE")).asString(), QStringLiteral("Paragominas"));
    ds->field(QStringLiteral("ID_CIDADE")).setNull();
    EXPECT_TRUE(ds->field(QStringLiteral("NOME_CIDADE")).isNull());
    ds->post();
    EXPECT_EQ(cidades.lookup(QStringLiteral("CODIGO"), 1505502, QStringLiteral("UF")).toString(), QStringLiteral("PA"));
    // A key that is not found gives an invalid value, not an exception.
    EXPECT_FALSE(cidades.lookup(QStringLiteral("CODIGO"), 1, QStringLiteral("UF")).isValid());
}

TEST_F(DatasetTest, DetailFollowsItsMaster)
{
    run(QStringLiteral("INSERT INTO TST_VENDA (CODIGO, CLIENTE) VALUES (1, 'A')"));
    run(QStringLiteral("INSERT INTO TST_VENDA (CODIGO, CLIENTE) VALUES (2, 'B')"));
    run(QStringLiteral("INSERT INTO TST_ITEM (FKVENDA, DESCRICAO) VALUES (1, 'A1')"));
    run(QStringLiteral("INSERT INTO TST_ITEM (FKVENDA, DESCRICAO) VALUES (1, 'A2')"));
    run(QStringLiteral("INSERT INTO TST_ITEM (FKVENDA, DESCRICAO) VALUES (2, 'B1')"));
    // Codes 1 and 2 were given by hand and did not advance the column's counter. Moving it on
    // keeps the key of the sale posted later from colliding with them.
    run(QStringLiteral("ALTER TABLE TST_VENDA ALTER CODIGO RESTART WITH 10"));

    auto master = vendas();
    // The :CODIGO parameter is filled from the master's field of the same name, so the name has to
    // match.
    Dataset detail(db.connection(), QStringLiteral("SELECT * FROM TST_ITEM WHERE FKVENDA = :CODIGO ORDER BY CODIGO"));
    detail.setUpdateTable(QStringLiteral("TST_ITEM"), QStringLiteral("CODIGO"));
    detail.setMasterSource(master.get());
    std::vector<int> seenInAfterScroll;
    master->afterScroll = [&detail, &seenInAfterScroll](DatasetBase &) {
        // The detail is still closed when the master opens, so that first scroll is not recorded
        // and next() supplies the only entry.
        if (detail.isActive())
            seenInAfterScroll.push_back(detail.recordCount());
    };
    master->open();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("A1"));
    master->next();
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("B1"));
    EXPECT_EQ(seenInAfterScroll, std::vector<int>({1}));  // the detail was ready before the master's handler

    // A new master record: no details until it has a key, then the detail sees the key.
    master->append();
    EXPECT_TRUE(detail.isEmpty());
    master->field(QStringLiteral("CLIENTE")).setValue(QStringLiteral("C"));
    master->post();
    const int novo = master->field(QStringLiteral("CODIGO")).asInteger();
    EXPECT_GT(novo, 2);
    // Posting does not scroll the master, so the detail has to pick up the new key from the post
    // itself.
    EXPECT_EQ(detail.param(QStringLiteral("CODIGO")).toLongLong(), novo);
    // Links each new item to the current sale. The parameter only filters what is read; it does
    // not fill FKVENDA.
    detail.onNewRecord = [&master](DatasetBase &d) {
        d.field(QStringLiteral("FKVENDA")).setValue(master->field(QStringLiteral("CODIGO")).asInteger());
    };
    detail.append();
    detail.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("C1"));
    detail.post();
    master->first();
    // Moving the master reloads the detail: the two items of sale 1 are back, and locate() then
    // brings the one item just posted.
    EXPECT_EQ(detail.recordCount(), 2);
    master->locate(QStringLiteral("CODIGO"), novo);
    ASSERT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("C1"));
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT FKVENDA FROM TST_ITEM WHERE DESCRICAO = 'C1'")).toLongLong(), novo);
}

TEST_F(DatasetTest, MoneyColumnsAreExactThroughTheDataset)
{
    Dataset itens(db.connection(), QStringLiteral("SELECT * FROM TST_ITEM ORDER BY CODIGO"));
    itens.setUpdateTable(QStringLiteral("TST_ITEM"), QStringLiteral("CODIGO"));
    itens.open();
    const char *valores[] = {"0.1", "0.2", "12345678901234.56"};
    for (const char *v : valores) {
        itens.append();
        itens.field(QStringLiteral("FKVENDA")).setValue(1);
        itens.field(QStringLiteral("VALOR")).setValue(dec(v));
        // Text with a decimal comma is parsed into the numeric field.
        itens.field(QStringLiteral("QTD")).setValue(QStringLiteral("1,5"));  // typed at the counter
        itens.field(QStringLiteral("PRECO")).setValue(dec("0.3333"));
        itens.post();
    }
    // 0.1 + 0.2 + 12345678901234.56, exact to the cent. The first sum is over the values held in
    // memory, the second over those read back by refresh().
    EXPECT_EQ(itens.sum(QStringLiteral("VALOR")), dec("12345678901234.86"));
    itens.refresh();
    EXPECT_EQ(itens.sum(QStringLiteral("VALOR")), dec("12345678901234.86"));
    itens.first();
    // 1.5 * 0.3333 keeps its five places; the product is not rounded to those of either column.
    EXPECT_EQ(itens.field(QStringLiteral("QTD")).asDecimal() * itens.field(QStringLiteral("PRECO")).asDecimal(),
              dec("0.49995"));
    // Currency holds ten-thousandths as a whole number: 1.5 * 10000 = 15000.
    EXPECT_EQ(itens.field(QStringLiteral("QTD")).asCurrency().raw(), 15000);
    // Assignments are kept at the column's places, rounded as the database rounds.
    itens.edit();
    // VALOR has two places, so 0.125 becomes 0.13 on assignment and not only at the post. The
    // record held 0.1, so the total grows by 0.03, from .86 to .89.
    itens.field(QStringLiteral("VALOR")).setValue(dec("0.125"));
    EXPECT_EQ(itens.field(QStringLiteral("VALOR")).asString(), QStringLiteral("0,13"));
    itens.post();
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT CAST(SUM(VALOR) AS VARCHAR(30)) FROM TST_ITEM")).toString(),
              QStringLiteral("12345678901234.89"));
}

TEST_F(DatasetTest, AbortInBeforeInsertLeavesTheDatasetAsItWas)
{
    run(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE) VALUES ('A')"));
    auto ds = vendas();
    ds->open();
    bool newRecord = false;
    ds->onNewRecord = [&newRecord](DatasetBase &) { newRecord = true; };
    // Thrown before anything has changed, so the dataset stays in Browse on the same record and
    // onNewRecord is never reached.
    ds->beforeInsert = [](DatasetBase &) { throw Abort(); };
    EXPECT_THROW(ds->append(), Abort);
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->field(QStringLiteral("CLIENTE")).asString(), QStringLiteral("A"));
    EXPECT_FALSE(newRecord);
}

TEST_F(DatasetTest, AbortInBeforePostKeepsTheRecordInEditing)
{
    auto ds = vendas();
    ds->open();
    // The handler sees this flag by reference, so clearing it lets the second post() through
    // without typing the record again.
    bool refuse = true;
    ds->beforePost = [&refuse](DatasetBase &) {
        if (refuse)
            throw Abort();
    };
    ds->append();
    ds->field(QStringLiteral("CLIENTE")).setValue(QStringLiteral("A"));
    EXPECT_THROW(ds->post(), Abort);
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    EXPECT_EQ(ds->field(QStringLiteral("CLIENTE")).asString(), QStringLiteral("A"));
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT COUNT(*) FROM TST_VENDA")).toLongLong(), 0);
    refuse = false;
    ds->post();
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT COUNT(*) FROM TST_VENDA")).toLongLong(), 1);
}

TEST_F(DatasetTest, FailedPostKeepsTypedValuesAndWritesNothing)
{
    auto ds = vendas();
    ds->open();
    ds->append();
    // The field accepts the text; only the post fails, because the column's WIN1252 character set
    // has no such characters.
    ds->field(QStringLiteral("CLIENTE")).setValue(QString::fromUtf8("漢字"));
    ds->field(QStringLiteral("TOTAL")).setValue(dec("10.5"));
    EXPECT_THROW(ds->post(), DatabaseError);
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    EXPECT_EQ(ds->field(QStringLiteral("CLIENTE")).asString(), QString::fromUtf8("漢字"));
    EXPECT_EQ(ds->field(QStringLiteral("TOTAL")).asDecimal(), dec("10.5"));
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT COUNT(*) FROM TST_VENDA")).toLongLong(), 0);
    // The same pending record is corrected and posted, with no new append().
    ds->field(QStringLiteral("CLIENTE")).setValue(QStringLiteral("Kanji"));
    ds->post();

    ds->edit();
    // The same failure in an edit: the typed text stays in the field while the table keeps Kanji.
    // cancel() then returns to the last posted value.
    ds->field(QStringLiteral("CLIENTE")).setValue(QString::fromUtf8("Ω"));
    EXPECT_THROW(ds->post(), DatabaseError);
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(ds->field(QStringLiteral("CLIENTE")).asString(), QString::fromUtf8("Ω"));
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT CLIENTE FROM TST_VENDA")).toString(), QStringLiteral("Kanji"));
    ds->cancel();
    EXPECT_EQ(ds->field(QStringLiteral("CLIENTE")).asString(), QStringLiteral("Kanji"));
}

TEST_F(DatasetTest, UpdateWritesOnlyTheChangedColumns)
{
    run(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE, TOTAL) VALUES ('A', 1)"));
    auto ds = vendas();
    ds->open();
    // The result is not used. The call only makes the fixture open the second connection, needed
    // on the next line.
    otherScalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    // Changed after ds loaded TOTAL as 1. A post that wrote back every column would undo this,
    // giving B/1.00 instead of B/99.00.
    Query change(*other, QStringLiteral("UPDATE TST_VENDA SET TOTAL = 99"));
    change.exec();
    ds->edit();
    ds->field(QStringLiteral("CLIENTE")).setValue(QStringLiteral("B"));
    ds->post();
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT CLIENTE || '/' || CAST(TOTAL AS VARCHAR(20)) FROM TST_VENDA")).toString(),
              QStringLiteral("B/99.00"));
}

TEST_F(DatasetTest, ChangingARecordSomeoneDeletedIsAnError)
{
    run(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE) VALUES ('A')"));
    auto ds = vendas();
    ds->open();
    // The dataset still holds the record, so the update below finds no row to change. That has to
    // be reported, or the user would take the change as saved.
    run(QStringLiteral("DELETE FROM TST_VENDA"));
    ds->edit();
    ds->field(QStringLiteral("CLIENTE")).setValue(QStringLiteral("B"));
    EXPECT_THROW(ds->post(), DatabaseError);
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    ds->cancel();
    EXPECT_THROW(ds->deleteRecord(), DatabaseError);
    // The failed delete leaves the record in the dataset as well.
    EXPECT_EQ(ds->recordCount(), 1);
}

TEST_F(DatasetTest, ReadOnlyWithoutUpdateTable)
{
    Dataset ds(db.connection(), QStringLiteral("SELECT * FROM TST_CIDADE"));
    ds.open();
    // Editing in memory is allowed without an update table; only the post is refused.
    ds.edit();
    ds.field(QStringLiteral("NOME")).setValue(QStringLiteral("X"));
    EXPECT_THROW(ds.post(), DatabaseError);
    ds.cancel();
    // Table names cannot be bound as parameters, so anything but a plain name is refused here,
    // before it can become part of a statement.
    EXPECT_THROW(ds.setUpdateTable(QStringLiteral("TST_CIDADE; DROP TABLE X"), QStringLiteral("CODIGO")), DatabaseError);
}

TEST_F(DatasetTest, NavigationLocateAndRefresh)
{
    for (const char *c : {"Ana", "bruno", "Carla"})
        run(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE) VALUES ('%1')").arg(QString::fromLatin1(c)));
    auto ds = vendas(QStringLiteral("SELECT * FROM TST_VENDA ORDER BY CLIENTE"));
    ds->open();
    QStringList seen;
    for (ds->first(); !ds->eof(); ds->next())
        seen << ds->field(QStringLiteral("CLIENTE")).asString();
    // Sorted by character code, so capitals come first and bruno is last. The record numbers below
    // depend on this order.
    EXPECT_EQ(seen, QStringList({"Ana", "Carla", "bruno"}));
    // eof() and bof() turn true only when a move goes past the last or first record, so each loop
    // visits all three and the list ends with six names.
    for (ds->last(); !ds->bof(); ds->prior())
        seen << ds->field(QStringLiteral("CLIENTE")).asString();
    EXPECT_EQ(seen.size(), 6);

    EXPECT_FALSE(ds->locate(QStringLiteral("CLIENTE"), QStringLiteral("BRUNO")));
    EXPECT_TRUE(ds->locate(QStringLiteral("cliente"), QStringLiteral("BRUNO"), DatasetBase::CaseInsensitive));
    EXPECT_EQ(ds->recNo(), 3);
    // PartialKey matches the start of the value but still minds case: "Car" finds Carla, the
    // second record.
    EXPECT_TRUE(ds->locate(QStringLiteral("CLIENTE"), QStringLiteral("Car"), DatasetBase::PartialKey));
    EXPECT_EQ(ds->recNo(), 2);
    const int carla = ds->field(QStringLiteral("CODIGO")).asInteger();

    // Refresh stays on the same record even when another one now sorts before it.
    run(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE) VALUES ('Beto')"));
    ds->refresh();
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->field(QStringLiteral("CODIGO")).asInteger(), carla);
    // The order is now Ana, Beto, Carla, bruno, so Carla has moved from 2 to 3. Staying on number
    // 2 would have landed on Beto.
    EXPECT_EQ(ds->recNo(), 3);
}

TEST_F(DatasetTest, ExecSqlAndMarkersOnAScratchDataset)
{
    Dataset scratch(db.connection());
    scratch.setSql(QStringLiteral("INSERT INTO TST_VENDA (CLIENTE, TOTAL) VALUES (:C, :T)"));
    scratch.setParam(QStringLiteral("C"), QStringLiteral("A"));
    scratch.setParam(QStringLiteral("T"), dec("1.10"));
    // Returns the number of rows affected.
    EXPECT_EQ(scratch.execSql(), 1);
    scratch.setSql(QStringLiteral("SELECT CLIENTE, TOTAL FROM TST_VENDA WHERE 1 = 1 /*where*/"));
    // The marker is an SQL comment, so the statement is valid with or without a filter, and 1 = 1
    // lets the inserted text start with AND. The :T parameter exists only after the replacement,
    // so it is set afterwards.
    scratch.replaceMarker(QStringLiteral("/*where*/"), QStringLiteral("AND TOTAL = :T"));
    scratch.setParam(QStringLiteral("T"), dec("1.1"));
    scratch.open();
    ASSERT_EQ(scratch.recordCount(), 1);
    // 1.10 was written and 1.1 is compared: trailing zeros make no difference.
    EXPECT_EQ(scratch.field(QStringLiteral("TOTAL")).asCurrency(), Currency::parse(QStringLiteral("1.1")).value());
}

TEST_F(DatasetTest, PostsInsideAnAllOrNothingGroupRollBackTogether)
{
    auto master = vendas();
    Dataset itens(db.connection(), QStringLiteral("SELECT * FROM TST_ITEM"));
    itens.setUpdateTable(QStringLiteral("TST_ITEM"), QStringLiteral("CODIGO"));
    master->open();
    itens.open();
    try {
        // While the guard is open, posts join its transaction instead of being committed one by
        // one.
        TransactionGuard group(db.connection());
        master->append();
        master->field(QStringLiteral("CLIENTE")).setValue(QStringLiteral("A"));
        master->post();
        itens.append();
        // The sale's key is already known here, although nothing has been committed yet.
        itens.field(QStringLiteral("FKVENDA")).setValue(master->field(QStringLiteral("CODIGO")).asInteger());
        itens.field(QStringLiteral("DESCRICAO")).setValue(QString::fromUtf8("漢字"));
        // Throws on the description, so commit() is skipped and the guard also undoes the sale
        // that had been posted without error.
        itens.post();
        group.commit();
        FAIL() << "the item should not have been written";
    } catch (const DatabaseError &) {
    }
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT COUNT(*) FROM TST_VENDA")).toLongLong(), 0);
    EXPECT_EQ(otherScalar(QStringLiteral("SELECT COUNT(*) FROM TST_ITEM")).toLongLong(), 0);
    EXPECT_EQ(itens.state(), DatasetState::Insert);  // still there to be corrected
}
