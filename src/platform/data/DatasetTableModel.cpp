/*
 * Presents a dataset's records to Qt item views, reading each cell from the dataset on demand and
 * holding no copy of the records. Columns are kept by field name and turned into field indexes at
 * each call, so a column can be added before its field exists. Changes reported by the dataset
 * become model signals; edits travel the other way through setData, which moves the dataset,
 * starts an edit and assigns the field. If the dataset is destroyed first, the model lives on with
 * its columns and no rows.
 */
#include "platform/data/DatasetTableModel.h"

#include "platform/data/FieldValue.h"
#include "platform/money/NumberFormat.h"

#include <exception>

namespace kivo {

DatasetTableModel::DatasetTableModel(DatasetBase &dataset, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(&dataset)
{
    m_dataset->addListener(this);
}

DatasetTableModel::~DatasetTableModel()
{
    // Null once datasetDestroyed has run, when there is no dataset left to unregister from.
    if (m_dataset)
        m_dataset->removeListener(this);
}

void DatasetTableModel::addColumn(const QString &fieldName, const QString &title)
{
    beginResetModel();
    m_columns.append({fieldName, title.isEmpty() ? fieldName : title});
    endResetModel();
}

void DatasetTableModel::addMoneyColumn(const QString &fieldName, const QString &title)
{
    beginResetModel();
    m_columns.append({fieldName, title.isEmpty() ? fieldName : title, true});
    endResetModel();
}

// Gives -1 for a missing dataset, a column out of range or a name without a field. A result of 0
// or more therefore also tells the caller that m_dataset may be used.
int DatasetTableModel::fieldIndex(int column) const
{
    if (!m_dataset || column < 0 || column >= m_columns.size())
        return -1;
    const Field *f = m_dataset->findField(m_columns.at(column).field);
    return f ? f->index() : -1;
}

// recNo is 1-based and 0 when empty, so an empty dataset gives -1 just as a closed one does.
int DatasetTableModel::currentRow() const
{
    return m_dataset && m_dataset->isActive() ? m_dataset->recNo() - 1 : -1;
}

void DatasetTableModel::setCurrentRow(int row)
{
    // Stopping on an equal row also ends the loop that would arise if a view answered
    // currentRowChanged by calling back here.
    if (!m_dataset || !m_dataset->isActive() || row == currentRow())
        return;
    m_dataset->setRecNo(row + 1);
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const
{
    // Rows exist only under the root: a table's cells have no children.
    if (parent.isValid() || !m_dataset || !m_dataset->isActive())
        return 0;
    return m_dataset->recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const bool money = m_columns.value(index.column()).money;
    if (role == Qt::TextAlignmentRole && money)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int f = fieldIndex(index.column());
    if (f < 0)
        return {};
    const QVariant value = m_dataset->valueAt(index.row(), f);
    Field &campo = m_dataset->fieldAt(f);
    // onGetText comes before the money format, so an amount that a handler replaces is not shown
    // by the branch below. The flag is false for EditRole, which lets the handler give the editor
    // another text.
    if (campo.onGetText)
        return campo.displayText(value, role == Qt::DisplayRole);
    // The editor gets the plain text instead, such as 1234,5, which the field can parse back on
    // assignment.
    if (money && role == Qt::DisplayRole && !value.isNull()) {
        try {
            return NumberFormat::money(FieldValue::toDecimal(value));
        } catch (const std::exception &) {
            // Not a number after all: shown as stored.
        }
    }
    return FieldValue::toString(value);
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).title;
    return section + 1;
}

bool DatasetTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= m_columns.size())
        return false;
    m_columns[section].title = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    const int f = fieldIndex(index.column());
    // Calculated and lookup fields stay uneditable even when the model is not read-only.
    if (!m_readOnly && f >= 0 && m_dataset->fieldAt(f).kind() == Field::Kind::Data && !m_dataset->fieldAt(f).readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}

bool DatasetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || m_readOnly || !index.isValid())
        return false;
    const int f = fieldIndex(index.column());
    if (f < 0)
        return false;
    // Errors must not cross Qt's event loop: they are kept for the screen to show.
    try {
        // The move comes first because edit and setValue act on the current record. Its scroll
        // events may leave the dataset elsewhere, and the check below then keeps the value out of
        // the wrong record.
        setCurrentRow(index.row());
        if (currentRow() != index.row())
            return false;
        // A second cell of the same record joins the edit already under way.
        if (!m_dataset->isEditing())
            m_dataset->edit();
        m_dataset->fieldAt(f).setValue(value);
        m_lastError.clear();
        return true;
    } catch (const std::exception &e) {
        m_lastError = QString::fromUtf8(e.what());
        return false;
    }
}

void DatasetTableModel::datasetChanged(DatasetBase &, Change change, const Field *)
{
    switch (change) {
    case Change::FieldChanged:
    case Change::StateChanged: {
        const int row = currentRow();
        // Only the current record can be edited, so repainting its row is enough and the view
        // keeps its selection.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    }
    case Change::Scrolled:
        emit currentRowChanged(currentRow());
        break;
    // Opening, closing, refreshing and row changes can alter the row count, hence a full reset.
    // Views drop their current index on a reset, so the row is announced again afterwards.
    default:
        beginResetModel();
        endResetModel();
        emit currentRowChanged(currentRow());
        break;
    }
}

void DatasetTableModel::datasetDestroyed(DatasetBase &)
{
    beginResetModel();
    // Cleared inside the reset, so that views asking again at its end find no rows.
    m_dataset = nullptr;
    endResetModel();
}

}  // namespace kivo
