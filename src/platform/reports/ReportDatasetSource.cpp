/*
 * Adapts a program dataset to the report's row and field lookups, with onOpen as the hook to
 * refresh it before a walk.
 */
#include "platform/reports/ReportDatasetSource.h"

#include "platform/data/DatasetBase.h"
#include "platform/reports/ReportError.h"

namespace kivo {

ReportDatasetSource::ReportDatasetSource(DatasetBase &dataset) : m_dataset(dataset) {}

void ReportDatasetSource::open()
{
    if (onOpen)
        onOpen(m_dataset);
}

int ReportDatasetSource::recordCount() const
{
    // An inactive dataset counts as empty, so value() then finds no row in range.
    return m_dataset.isActive() ? m_dataset.recordCount() : 0;
}

QVariant ReportDatasetSource::value(int row, const QString &field) const
{
    for (int i = 0; i < m_dataset.fieldCount(); ++i) {
        if (m_dataset.fieldAt(i).name().compare(field, Qt::CaseInsensitive) == 0)
            return row >= 0 && row < recordCount() ? m_dataset.valueAt(row, i) : QVariant();
    }
    // The field is looked up before the row is checked, so an unknown name throws even without
    // records.
    throw ReportError(QStringLiteral("Campo não encontrado no relatório: %1").arg(field));
}

}  // namespace kivo
