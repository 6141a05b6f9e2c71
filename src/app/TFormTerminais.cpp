#include "app/TFormTerminais.h"

namespace kivo {

TFormTerminais::TFormTerminais(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTerminais"));
}

}  // namespace kivo
