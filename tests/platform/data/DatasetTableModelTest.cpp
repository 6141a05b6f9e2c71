/*
 * Checks the model that shows a dataset in a Qt grid, using an in-memory table in place of a
 * database. Chosen fields become columns and records become rows; edits and row changes pass
 * between the two in both directions. Model rows count from 0 while recNo() counts from 1, so row
 * 1 is record 2.
 */
#include "platform/data/DatasetTableModel.h"
#include "platform/data/MemTable.h"
#include "platform/money/Decimal.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kivo;

namespace {

class GridModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("DESCRICAO"), FieldType::String);
        table.addField(QStringLiteral("TOTAL"), FieldType::Numeric, 2);
        table.addCalculatedField(QStringLiteral("VIRTUAL_DOBRO"), FieldType::Numeric, 2);
        // Gives twice TOTAL, so the 1.5 stored in both rows shows as 3.
        table.onCalcFields = [](DatasetBase &d) {
            d.field(QStringLiteral("VIRTUAL_DOBRO")).setValue(d.field(QStringLiteral("TOTAL")).asDecimal() * Decimal(2));
        };
        table.open();
        for (const char *row : {"Arroz", "Feijão"}) {
            table.append();
            table.field(QStringLiteral("DESCRICAO")).setValue(row);
            table.field(QStringLiteral("TOTAL")).setValue(*Decimal::parse(QStringLiteral("1.5")));
            table.post();
        }
        // Appending leaves the table on the last record; the tests rely on starting from the
        // first.
        table.first();
        model.addColumn(QStringLiteral("DESCRICAO"), QString::fromUtf8("Descrição"));
        model.addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"));
        // Without a title the header falls back to the field name.
        model.addColumn(QStringLiteral("VIRTUAL_DOBRO"));
    }

    // Must be declared before the model, which is built on a reference to it and is destroyed
    // first.
    MemTable table;
    DatasetTableModel model{table};
};

}  // namespace

TEST_F(GridModel, ShowsChosenFieldsAsColumns)
{
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Descrição"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("VIRTUAL_DOBRO"));
    // Reads the second record while the table stands on the first.
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QString::fromUtf8("Feijão"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("1,5"));  // no display format: the general form
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("3"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);  // read-only by default
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("X")));
}

TEST_F(GridModel, EditingACellEditsThatRecord)
{
    model.setReadOnly(false);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);  // calculated
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The text uses a decimal comma. Writing to row 1 moves the table to record 2 and puts it in
    // Edit, and the calculated cell follows before any post: 2.25 * 2 = 4.5.
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("2,25")));
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(table.state(), DatasetState::Edit);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("4,5"));
    EXPECT_GE(changed.count(), 1);
    // Refused text gives false and a reason in lastError() instead of an exception, and 2.25
    // stays: the sum below is 1.5 + 2.25 = 3.75.
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("abc")));
    EXPECT_FALSE(model.lastError().isEmpty());
    table.post();
    EXPECT_EQ(table.sum(QStringLiteral("TOTAL")), *Decimal::parse(QStringLiteral("3.75")));
}

TEST_F(GridModel, CurrentRowFollowsTheDataset)
{
    QSignalSpy moved(&model, &DatasetTableModel::currentRowChanged);
    table.next();
    // ASSERT, because takeFirst() needs an entry to take.
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 1);
    model.setCurrentRow(0);
    EXPECT_EQ(table.recNo(), 1);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    table.append();
    EXPECT_EQ(model.rowCount(), 3);
    table.cancel();
    EXPECT_EQ(model.rowCount(), 2);
    table.close();
    EXPECT_EQ(model.rowCount(), 0);
    // One reset at least for each of append, cancel and close.
    EXPECT_GE(reset.count(), 3);
}
