#pragma once

#include "access/UCPasswordRules.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

// The administrator's set-password dialog. On OK the caller reads edtSenha.
class TSenhaForm : public QDialog {
    Q_OBJECT
public:
    explicit TSenhaForm(QWidget *parent = nullptr);

    QLabel *LabelSenha, *LabelConfirma;
    QLineEdit *edtSenha, *edtConfirmaSenha;
    QPushButton *btnOK, *BtCancel;

    // The rules' settings and texts, and where a refusal is shown; set by the caller.
    UCPasswordRules::Opcoes opcoes;
    TUCChangePassError textos;
    std::function<void(const QString &)> aviso;

    bool VerificaSenha(const QString &senha, const QString &confirmacao);
    void accept() override;
};

}  // namespace kivo
