/*
 * Builds a QObject owned by its parent and named "DMEstoque".
 */
#include "app/startup/TDMEstoque.h"

namespace kivo {

TDMEstoque::TDMEstoque(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMEstoque"));
}

}  // namespace kivo
