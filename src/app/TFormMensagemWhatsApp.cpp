/*
 * Asks for a phone number and reports whether to send. The caller sets FNumeroWhats beforehand;
 * showEvent copies it into the edit, and only the send handler copies the edited text back.
 * FTipoFechar tells the two outcomes apart, so it should be read before the number is used.
 */
#include "app/TFormMensagemWhatsApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

TFormMensagemWhatsApp::TFormMensagemWhatsApp(QWidget *parent) : TFormBase(parent)
{
    setObjectName(QStringLiteral("FormMensagemWhatsApp"));
    setWindowTitle(QStringLiteral("ENVIAR MENSAGEM VIA WHATSAPP"));

    m_lblNumero = new QLabel(QStringLiteral("DIGITE O WHATSAPP P/ ENVIAR A MENSAGEM:\nEx.: 48999999999"), this);
    m_lblNumero->setObjectName(QStringLiteral("lblNumero"));
    m_editNumero = new QLineEdit(this);
    m_editNumero->setObjectName(QStringLiteral("EditNumero"));
    m_editNumero->setPlaceholderText(QStringLiteral("48999999999"));
    m_btnCancelar = new QPushButton(QStringLiteral("CANCELAR| ESC"), this);
    m_btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    m_btnEnviar = new QPushButton(QStringLiteral("ENVIAR | ENTER"), this);
    m_btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    for (QPushButton *b : {m_btnCancelar, m_btnEnviar}) {
        // With auto-default on, Enter in the number could press a button at once instead of moving
        // on first.
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
    }
    // Enter in the number goes on to "ENVIAR", a second Enter sends.
    setTabOrder(m_editNumero, m_btnEnviar);
    setTabOrder(m_btnEnviar, m_btnCancelar);
    connect(m_btnEnviar, &QPushButton::clicked, this, &TFormMensagemWhatsApp::btnEnviarClick);
    connect(m_btnCancelar, &QPushButton::clicked, this, &TFormMensagemWhatsApp::btnCancelarClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnCancelar);
    buttons->addWidget(m_btnEnviar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblNumero);
    layout->addWidget(m_editNumero);
    layout->addLayout(buttons);
}

void TFormMensagemWhatsApp::showEvent(QShowEvent *event)
{
    // Reset at each showing, so an earlier 1 does not survive when the form is reopened and closed
    // by its title bar.
    FTipoFechar = 0;
    m_editNumero->setText(FNumeroWhats);
    TFormBase::showEvent(event);
    // Comes after the base class's handling, so the number has the last word on the focus.
    m_editNumero->setFocus();
}

void TFormMensagemWhatsApp::btnEnviarClick()
{
    // Both results are stored before accept(), ready for the code that resumes after a modal run.
    // Cancelling leaves FNumeroWhats as the caller set it.
    FNumeroWhats = m_editNumero->text();
    FTipoFechar = 1;
    accept();
}

void TFormMensagemWhatsApp::btnCancelarClick()
{
    FTipoFechar = 0;
    reject();
}

}  // namespace kivo
