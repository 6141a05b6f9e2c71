/*
 * Asks for a new password twice and lets OK end the dialog only when the password rules accept the
 * pair. The constructor builds the boxes, buttons and key handling; preparaDefinicao then fills
 * opcoes, textos and aviso, which VerificaSenha reads, so it has to run before the user can press
 * OK. OK goes through the overridden accept(), which closes only on success, while Cancel, Esc and
 * Alt+F4 go through reject() without a check.
 */
#include "access/TSenhaForm.h"

#include "access/TUserControl.h"
#include "access/UCFormata.h"
#include "platform/dialogs/KeyPreview.h"
#include "access/UCLetterCase.h"
#include "platform/dialogs/DialogService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

TSenhaForm::TSenhaForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SenhaForm"));
    resize(288, 141);
    LabelSenha = new QLabel(QStringLiteral("Senha :"), this);
    LabelConfirma = new QLabel(QStringLiteral("Confirmação :"), this);
    edtSenha = new QLineEdit(this);
    edtConfirmaSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtConfirmaSenha->setObjectName(QStringLiteral("edtConfirmaSenha"));
    // The same case and length as the login box, so the password set here can be typed there.
    for (QLineEdit *e : {edtSenha, edtConfirmaSenha}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(UCPasswordRules::TamanhoMaximo);
        // setValidator takes no ownership, so the box is also made the validator's parent and
        // frees it. Upper case holds until preparaDefinicao puts the component's own case in
        // place.
        e->setValidator(new UCLetterCase(TEditCharCase::ecUpperCase, e));
    }
    btnOK = new QPushButton(QStringLiteral("ENTRAR [ENTER]"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    BtCancel = new QPushButton(QStringLiteral("CANCELAR [ESC]"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));

    auto *campos = new QFormLayout;
    campos->addRow(LabelSenha, edtSenha);
    campos->addRow(LabelConfirma, edtConfirmaSenha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(BtCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);

    // Esc is the Cancel button's key, as its caption shows; Alt+F4 closes like any window.
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *tecla) {
        // The keypad flag is masked out so that it cannot spoil the exact comparisons below. With
        // Shift or Ctrl held, Esc matches neither branch and false is returned.
        const Qt::KeyboardModifiers mods = tecla->modifiers() & ~Qt::KeypadModifier;
        if (tecla->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            BtCancel->click();
            return true;
        }
        if (tecla->key() == Qt::Key_F4 && mods == Qt::AltModifier) {
            reject();
            return true;
        }
        return false;
    });
    connect(btnOK, &QPushButton::clicked, this, &TSenhaForm::accept);
    connect(BtCancel, &QPushButton::clicked, this, &TSenhaForm::reject);
    edtSenha->setFocus();
}

void TSenhaForm::preparaDefinicao(const TUserControl &uc, const QString &nome, const QString &login)
{
    setWindowTitle(UCFormata(uc.UserSettings.ResetPassword.WindowCaption, login));
    for (QLineEdit *e : {edtSenha, edtConfirmaSenha}) {
        // As a child of the box the old validator would live on until the box dies, so it is
        // deleted before its successor is set.
        delete e->validator();
        e->setValidator(new UCLetterCase(uc.CasoSenha(), e));
    }
    opcoes.forcePassword = uc.UserPasswordChange.ForcePassword;
    opcoes.minPasswordLength = uc.UserPasswordChange.MinPasswordLength;
    opcoes.nomeUsuario = nome;
    opcoes.loginUsuario = login;
    textos = uc.UserSettings.CommonMessages.ChangePasswordError;
    aviso = [](const QString &texto) { DialogService::instance().warning(DialogService::programTitle(), texto); };
}

bool TSenhaForm::VerificaSenha(const QString &senha, const QString &confirmacao)
{
    const auto r = UCPasswordRules::verificaDefinicao(senha, confirmacao, opcoes, textos);
    if (r.ok())
        return true;
    // Without an aviso the refusal is silent, but the result is still false.
    if (aviso)
        aviso(r.mensagem);
    return false;
}

void TSenhaForm::accept()
{
    // A refusal returns before QDialog::accept(), so the dialog stays open with both texts kept
    // and the cursor back in the first box.
    if (!VerificaSenha(edtSenha->text(), edtConfirmaSenha->text())) {
        edtSenha->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace kivo
