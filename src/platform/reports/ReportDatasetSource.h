#pragma once

#include "platform/reports/ReportDataset.h"

#include <functional>

namespace kivo {

class DatasetBase;

// One of the program's datasets seen by a report (not owned; it must outlive the report's
// run). The report reads its records by position, without moving the dataset's current record.
class ReportDatasetSource : public ReportDataset {
public:
    explicit ReportDatasetSource(DatasetBase &dataset);

    std::function<void(DatasetBase &)> onOpen;

    void open() override;
    int recordCount() const override;
    QVariant value(int row, const QString &field) const override;

private:
    DatasetBase &m_dataset;
};

}  // namespace kivo
