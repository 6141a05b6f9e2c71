/*
 * Builds a QObject owned by its parent and named "DMImpressao".
 */
#include "app/startup/TDMImpressao.h"

namespace kivo {

TDMImpressao::TDMImpressao(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMImpressao"));
}

}  // namespace kivo
