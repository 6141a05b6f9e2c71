/*
 * Sets up a QObject named DMRotinas, owned by any parent given.
 */
#include "app/TDMRotinas.h"

namespace kivo {

TDMRotinas::TDMRotinas(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMRotinas"));
}

}  // namespace kivo
