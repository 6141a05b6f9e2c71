/*
 * Keeps a table in memory where values are matched to columns by position only; load(), assign()
 * and setColumns() replace the columns and rows together to keep that match.
 */
#include "platform/reports/ReportRows.h"

#include "platform/data/Query.h"
#include "platform/reports/ReportError.h"

namespace kivo {

ReportRows::ReportRows(const QStringList &columns) : m_columns(columns) {}

std::shared_ptr<ReportRows> ReportRows::fromQuery(const Query &query)
{
    auto rows = std::make_shared<ReportRows>();
    rows->load(query);
    return rows;
}

void ReportRows::load(const Query &query)
{
    m_columns.clear();
    for (const QueryColumn &column : query.columns())
        m_columns << column.name;
    m_rows = query.rows();
}

void ReportRows::assign(const ReportRows &other)
{
    m_columns = other.m_columns;
    m_rows = other.m_rows;
}

// Old rows go too, as their values would otherwise fall under the wrong names.
void ReportRows::setColumns(const QStringList &columns)
{
    m_columns = columns;
    m_rows.clear();
}

void ReportRows::addRow(const QList<QVariant> &values)
{
    QList<QVariant> row = values;
    // Pads or cuts to the column count: two values for three columns leave the third null.
    row.resize(m_columns.size());
    m_rows << row;
}

void ReportRows::open()
{
    if (onOpen)
        onOpen(*this);
}

// The field is checked before the row, so an unknown name throws even without rows, while a bad
// row gives a null value.
QVariant ReportRows::value(int row, const QString &field) const
{
    qsizetype column = -1;
    for (qsizetype i = 0; i < m_columns.size() && column < 0; ++i) {
        if (m_columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            column = i;
    }
    if (column < 0)
        throw ReportError(QStringLiteral("Campo não encontrado no relatório: %1").arg(field));
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(column);
}

}  // namespace kivo
