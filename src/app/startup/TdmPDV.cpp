/*
 * Builds a QObject owned by its parent and named "dmPDV".
 */
#include "app/startup/TdmPDV.h"

namespace kivo {

TdmPDV::TdmPDV(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmPDV"));
}

}  // namespace kivo
