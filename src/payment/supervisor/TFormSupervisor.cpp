/*
 * Asks for a supervisor's login and password and keeps the answer both in the dialog and, when
 * there is one, in the session. Confirming checks the password through the user control: a match
 * stores the approval and closes, a refusal is logged and counted until the limit closes the
 * dialog. CANCELAR, Escape and any other way out run through the same cancel step, which stores a
 * refusal. The answer is stored before the dialog closes, so it is ready when exec returns.
 */
#include "payment/supervisor/TFormSupervisor.h"

#include "access/TUserControl.h"
#include "access/UCPasswordRules.h"
#include "access/UCUpperCaseValidator.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace kivo {

TFormSupervisor::TFormSupervisor(TUserControl &controle, TDados *dados, SessaoCaixa *sessao, DialogService &dialogos,
                                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_controle(controle),
      m_dados(dados),
      m_sessao(sessao),
      m_dialogos(dialogos)
{
    setObjectName(QStringLiteral("FormSupervisor"));
    setWindowTitle(QStringLiteral("Supervisor"));

    auto *layout = new QVBoxLayout(this);
    m_titulo = new QLabel(tituloPadrao(), this);
    m_titulo->setObjectName(QStringLiteral("lblTitulo"));
    m_titulo->setWordWrap(true);
    layout->addWidget(m_titulo);

    auto *campos = new QFormLayout;
    m_usuarios = new QComboBox(this);
    m_usuarios->setObjectName(QStringLiteral("cbxUsuario"));
    // Each entry carries the supervisor's id as item data; BitBtn1Click reads it back for the
    // check and uses the visible login only for the log.
    for (const TUserControl::Supervisor &s : m_controle.ListaSupervisores())
        m_usuarios->addItem(s.login, s.id);
    // A combo box selects its first entry as soon as it is filled. Clearing that makes the
    // operator choose, and BitBtn1Click turns down an index of -1.
    m_usuarios->setCurrentIndex(-1);
    campos->addRow(QStringLiteral("Usuário"), m_usuarios);
    m_senha = new QLineEdit(this);
    m_senha->setObjectName(QStringLiteral("edtSenha"));
    m_senha->setEchoMode(QLineEdit::Password);
    m_senha->setMaxLength(UCPasswordRules::TamanhoMaximo);
    m_senha->setValidator(new UCUpperCaseValidator(m_senha));
    campos->addRow(QStringLiteral("Senha"), m_senha);
    layout->addLayout(campos);

    auto *botoes = new QHBoxLayout;
    auto *confirmar = new QPushButton(QStringLiteral("CONFIRMAR"), this);
    confirmar->setObjectName(QStringLiteral("BitBtn1"));
    // Enter is routed by keyPressEvent, so neither button should offer itself as the default.
    confirmar->setAutoDefault(false);
    connect(confirmar, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    auto *cancelar = new QPushButton(QStringLiteral("CANCELAR"), this);
    cancelar->setObjectName(QStringLiteral("BitBtn2"));
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);

    m_usuarios->setFocus();
}

QString TFormSupervisor::tituloPadrao()
{
    return QStringLiteral("Para proseguir você deve solicitar a senha do supervisor");
}

void TFormSupervisor::setTitulo(const QString &titulo)
{
    m_titulo->setText(titulo);
}

// The session is optional; without one the answer lives only in the dialog.
void TFormSupervisor::grava(bool autorizar)
{
    m_autorizar = autorizar;
    if (m_sessao)
        m_sessao->vAutorizar = autorizar;
}

void TFormSupervisor::BitBtn1Click()
{
    if (m_usuarios->currentIndex() < 0) {
        m_dialogos.showMessage(QStringLiteral("Selecione Usuário"));
        return;
    }
    const int id = m_usuarios->currentData().toInt();
    const QString login = m_usuarios->currentText();
    bool confere = false;
    try {
        // An exception returns before m_tentativas is raised, so a database failure uses up no try
        // and the typed password stays in the field.
        confere = m_controle.VerificaSupervisor(id, m_senha->text());
    } catch (const std::exception &e) {
        // The database failed: nothing is approved, the operator may try again or cancel.
        m_dialogos.showMessage(QString::fromUtf8(e.what()));
        return;
    }
    if (confere) {
        m_controle.Log(QStringLiteral("Autorização do supervisor %1").arg(login));
        grava(true);
        accept();
        return;
    }
    // Each refusal is logged, and the dialog gives up after a few: a password is not guessed
    // at the counter.
    ++m_tentativas;
    m_controle.Log(QStringLiteral("Senha de supervisor recusada para %1 (tentativa %2)").arg(login).arg(m_tentativas), 1);
    m_dialogos.showMessage(QStringLiteral("Senha inválida!"));
    m_senha->clear();
    // Counted per dialog, not per user: choosing another supervisor does not reset it. With a
    // limit of 3, the third refusal closes the dialog.
    if (m_tentativas >= MaximoTentativas) {
        grava(false);
        QDialog::reject();
    }
}

void TFormSupervisor::BitBtn2Click()
{
    grava(false);
    // The base class is named on purpose: the dialog's own reject() calls this method, and a plain
    // call would recurse without end.
    QDialog::reject();
}

void TFormSupervisor::keyPressEvent(QKeyEvent *evento)
{
    // Handled before the base class sees the key, because QDialog would otherwise look for a
    // default button to press.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // Enter moves to the next control; on the password it confirms, on a button it presses it.
        if (auto *botao = qobject_cast<QPushButton *>(focusWidget()))
            botao->click();
        else if (focusWidget() == m_senha)
            BitBtn1Click();
        else
            focusNextChild();
        return;
    }
    if (evento->key() == Qt::Key_Escape) {
        BitBtn2Click();  // as CANCELAR
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TFormSupervisor::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Without a data module or an open connection the dialog keeps the texts set in the
    // constructor and still works.
    if (m_dados && m_dados->Conexao.isOpen()) {
        try {
            m_dados->vForm = this;
            m_dados->GetComponentes();
        } catch (const std::exception &) {
            // Untranslated texts are still the system's own.
        }
    }
    m_usuarios->setFocus();
}

void TFormSupervisor::reject()
{
    // However the dialog is left without CONFIRMAR, nothing is approved.
    BitBtn2Click();
}

}  // namespace kivo
