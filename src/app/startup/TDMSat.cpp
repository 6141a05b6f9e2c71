/*
 * Builds a QObject owned by its parent and named "DMSat".
 */
#include "app/startup/TDMSat.h"

namespace kivo {

TDMSat::TDMSat(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMSat"));
}

}  // namespace kivo
