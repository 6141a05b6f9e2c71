/*
 * Builds a QObject owned by its parent and named "dtmCBR".
 */
#include "app/startup/TdtmCBR.h"

namespace kivo {

TdtmCBR::TdtmCBR(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dtmCBR"));
}

}  // namespace kivo
