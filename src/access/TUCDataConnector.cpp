/*
 * Supplies a default OrderBy that leaves the dataset's order unchanged.
 */
#include "access/TUCDataConnector.h"

namespace kivo {

void TUCDataConnector::OrderBy(UCDataset &, const QString &)
{
}

}  // namespace kivo
