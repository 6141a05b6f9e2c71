#pragma once

#include "access/UCPasswordRules.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

class TUserControl;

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

    // The administrator's use: caption with the login, the component's rules and texts checked
    // against the user's own name and login, refusals as warnings.
    void preparaDefinicao(const TUserControl &uc, const QString &nome, const QString &login);

    bool VerificaSenha(const QString &senha, const QString &confirmacao);
    void accept() override;
};

}  // namespace kivo
