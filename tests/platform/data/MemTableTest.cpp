/*
 * Checks an in-memory dataset through its public calls: adding, finding, editing, cancelling and
 * deleting records, and the state it is left in after a refused value or an aborted insert. The
 * fixture opens a four-field table and its add() helper goes through append, field assignments and
 * post, so a test starts from posted records. Edits follow the same path: edit() or append() opens
 * a record, setValue() fills it, then post() keeps it or cancel() drops it. Moving the cursor away
 * also settles a pending record.
 */
#include "platform/data/Abort.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/MemTable.h"
#include "platform/money/Decimal.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

Decimal decMemTable(const char *text)
{
    // The parse result is dereferenced unchecked, so the text must be a valid number written with
    // a decimal point.
    return *Decimal::parse(QString::fromLatin1(text));
}

// The shape of an in-memory payment list: method, amount, and a flag.
class Pagamentos : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("FORMA"), FieldType::String);
        // The 2 is the number of decimal places, to which assigned values are rounded.
        table.addField(QStringLiteral("VALOR"), FieldType::Numeric, 2);
        table.addField(QStringLiteral("PARCELAS"), FieldType::Integer);
        table.addField(QStringLiteral("TEF"), FieldType::String);
        table.open();
    }

    void add(const char *forma, const char *valor, int parcelas = 1)
    {
        table.append();
        table.field(QStringLiteral("FORMA")).setValue(forma);
        table.field(QStringLiteral("VALOR")).setValue(decMemTable(valor));
        table.field(QStringLiteral("PARCELAS")).setValue(parcelas);
        table.post();
    }

    MemTable table;
};

}  // namespace

TEST_F(Pagamentos, KeepsRecordsInMemory)
{
    EXPECT_TRUE(table.isEmpty());
    add("DINHEIRO", "10.10");
    add("CREDITO", "20.205", 3);  // rounded to the field's places, half away from zero
    add("PIX", "0.1");
    EXPECT_EQ(table.recordCount(), 3);
    // 10.10 + 20.21 + 0.10 = 30.41; summing the unrounded 20.205 would give 30.405.
    EXPECT_EQ(table.sum(QStringLiteral("VALOR")), decMemTable("30.41"));
    EXPECT_TRUE(table.locate(QStringLiteral("FORMA;PARCELAS"), QVariantList{QStringLiteral("CREDITO"), 3}));
    EXPECT_EQ(table.field(QStringLiteral("VALOR")).asString(), QStringLiteral("20,21"));
    EXPECT_FALSE(table.locate(QStringLiteral("FORMA;PARCELAS"), QVariantList{QStringLiteral("CREDITO"), 2}));
    // Decimals match by value, so 0.10 finds the record entered as 0.1. That is the third one, as
    // recNo() counts from 1.
    EXPECT_TRUE(table.locate(QStringLiteral("VALOR"), QVariant::fromValue(decMemTable("0.10"))));
    EXPECT_EQ(table.recNo(), 3);

    table.edit();
    // Text is read with the dot as thousands separator and the comma as decimal sign, so this is
    // 1234.5.
    table.field(QStringLiteral("VALOR")).setValue(QStringLiteral("1.234,5"));
    table.field(QStringLiteral("TEF")).setBool(true);
    table.post();
    EXPECT_EQ(table.field(QStringLiteral("VALOR")).asDecimal(), decMemTable("1234.50"));
    EXPECT_TRUE(table.field(QStringLiteral("TEF")).asBool());
    EXPECT_EQ(table.field(QStringLiteral("TEF")).asString(), QStringLiteral("S"));

    table.edit();
    table.field(QStringLiteral("FORMA")).setValue(QStringLiteral("X"));
    table.cancel();
    EXPECT_EQ(table.field(QStringLiteral("FORMA")).asString(), QStringLiteral("PIX"));

    table.first();
    // The cursor stays at the same position after a delete, so the record that followed, CREDITO,
    // becomes current.
    table.deleteRecord();
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.field(QStringLiteral("FORMA")).asString(), QStringLiteral("CREDITO"));

    // Emptying removes the records but leaves the table open; a delete with no current record then
    // raises an error.
    table.emptyTable();
    EXPECT_TRUE(table.isActive());
    EXPECT_TRUE(table.isEmpty());
    EXPECT_THROW(table.deleteRecord(), DatabaseError);
}

TEST_F(Pagamentos, BadValuesAreRefusedWithoutChangingTheField)
{
    add("DINHEIRO", "1");
    table.edit();
    EXPECT_THROW(table.field(QStringLiteral("PARCELAS")).setValue(QStringLiteral("três")), DatabaseError);
    EXPECT_THROW(table.field(QStringLiteral("VALOR")).setValue(QStringLiteral("1,2,3")), DatabaseError);
    EXPECT_EQ(table.field(QStringLiteral("PARCELAS")).asInteger(), 1);
    EXPECT_EQ(table.field(QStringLiteral("VALOR")).asDecimal(), decMemTable("1"));
    table.field(QStringLiteral("PARCELAS")).setValue(QStringLiteral(""));  // empty text clears
    EXPECT_TRUE(table.field(QStringLiteral("PARCELAS")).isNull());
    // A null field reads as 0 here, so isNull() is what tells a cleared field from a real zero.
    EXPECT_EQ(table.field(QStringLiteral("PARCELAS")).asInteger(), 0);
    EXPECT_THROW(table.field(QStringLiteral("NAO_EXISTE")), DatabaseError);
}

TEST_F(Pagamentos, UntouchedNewRecordIsDroppedWhenMovingAway)
{
    add("DINHEIRO", "1");
    // A value set inside this handler is a default and does not count as typing. If it did, the
    // first() below would post the blank record and the count would be 2.
    table.onNewRecord = [](DatasetBase &d) { d.field(QStringLiteral("PARCELAS")).setValue(1); };
    table.append();
    table.first();  // nothing typed: the new record is cancelled, not posted
    EXPECT_EQ(table.recordCount(), 1);
    table.append();
    table.field(QStringLiteral("FORMA")).setValue(QStringLiteral("PIX"));
    table.first();  // typed: posted
    EXPECT_EQ(table.recordCount(), 2);
    table.last();
    EXPECT_EQ(table.field(QStringLiteral("PARCELAS")).asInteger(), 1);  // the default was kept
}

TEST_F(Pagamentos, EditOnAnEmptyTableInserts)
{
    // There is no record to edit, so the table goes into Insert instead. Cancelling that leaves it
    // empty, at its beginning and its end at once.
    table.edit();
    EXPECT_EQ(table.state(), DatasetState::Insert);
    table.cancel();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.bof());
}

TEST_F(Pagamentos, AbortInOnNewRecordCancelsTheInsert)
{
    add("DINHEIRO", "1");
    table.onNewRecord = [](DatasetBase &) { throw Abort(); };
    // The exception reaches the caller of insert(), but the half-made record is gone and the
    // cursor is back on DINHEIRO.
    EXPECT_THROW(table.insert(), Abort);
    EXPECT_EQ(table.state(), DatasetState::Browse);
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.field(QStringLiteral("FORMA")).asString(), QStringLiteral("DINHEIRO"));
}
