/*
 * Defines the virtual destructor, which allows deletion through a base pointer.
 */
#include "platform/reports/ReportDataset.h"

namespace kivo {

ReportDataset::~ReportDataset() = default;

}  // namespace kivo
