/*
 * Builds an empty dialog, without showing it, and sets its object name and window title.
 */
#include "app/startup/TFormCadastroContasReceber.h"

namespace kivo {

TFormCadastroContasReceber::TFormCadastroContasReceber(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCadastroContasReceber"));
    setWindowTitle(QStringLiteral("Cadastro de Contas à Receber"));
}

}  // namespace kivo
