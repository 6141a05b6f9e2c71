#pragma once

#include "platform/reports/ReportDataset.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace kivo {

class Query;

// Rows held in memory: named columns and their values, filled by hand or from a query.
// onOpen runs when the report opens the dataset (a detail reads its rows there).
class ReportRows : public ReportDataset {
public:
    ReportRows() = default;
    explicit ReportRows(const QStringList &columns);

    // The rows of an opened query (columns by their names in the result).
    static std::shared_ptr<ReportRows> fromQuery(const Query &query);
    void load(const Query &query);
    // The columns and rows of another (its onOpen is not taken).
    void assign(const ReportRows &other);

    void setColumns(const QStringList &columns);
    const QStringList &columns() const { return m_columns; }
    void addRow(const QList<QVariant> &values);  // in column order
    void clear() { m_rows.clear(); }

    std::function<void(ReportRows &)> onOpen;

    void open() override;
    int recordCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &field) const override;

private:
    QStringList m_columns;
    QList<QList<QVariant>> m_rows;
};

}  // namespace kivo
