#pragma once

#include "platform/data/DatasetBase.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace kivo {

// A grid's view of a dataset: chosen fields as columns, one row per record. Editing a cell
// moves the dataset to that record, puts it in Edit and assigns the field (posting stays with
// the dataset). currentRowChanged tells the view where the dataset's current record went.
class DatasetTableModel : public QAbstractTableModel, private DatasetListener {
    Q_OBJECT
public:
    explicit DatasetTableModel(DatasetBase &dataset, QObject *parent = nullptr);
    ~DatasetTableModel() override;

    void addColumn(const QString &fieldName, const QString &title = {});
    // A column of money: shown with two decimals (NumberFormat::money) and right-aligned.
    void addMoneyColumn(const QString &fieldName, const QString &title = {});
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    QString fieldNameAt(int column) const { return m_columns.value(column).field; }

    int currentRow() const;
    void setCurrentRow(int row);  // moves the dataset (its scroll events run)
    QString lastError() const { return m_lastError; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column's title (screen translation gives the columns theirs).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);

private:
    struct Column {
        QString field;
        QString title;
        bool money = false;
    };

    void datasetChanged(DatasetBase &dataset, Change change, const Field *field) override;
    void datasetDestroyed(DatasetBase &dataset) override;
    int fieldIndex(int column) const;

    DatasetBase *m_dataset;
    QList<Column> m_columns;
    bool m_readOnly = true;
    QString m_lastError;
};

}  // namespace kivo
