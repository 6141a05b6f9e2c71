#pragma once

#include <QString>
#include <QVariant>

namespace kivo {

// Records a report walks or reads by name ("[NAME.FIELD]" in a text). open() is called before
// the records are walked: once per run for the report's own records, and once per record of
// the enclosing records for a sub-detail, so a detail may read its rows for the current master.
class ReportDataset {
public:
    virtual ~ReportDataset();

    virtual void open() {}
    virtual int recordCount() const = 0;
    // Throws ReportError for a field the dataset does not have.
    virtual QVariant value(int row, const QString &field) const = 0;
};

}  // namespace kivo
