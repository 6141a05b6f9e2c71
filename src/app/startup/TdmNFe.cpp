/*
 * Builds a QObject owned by its parent and named "dmNFe".
 */
#include "app/startup/TdmNFe.h"

namespace kivo {

TdmNFe::TdmNFe(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmNFe"));
}

}  // namespace kivo
