/*
 * Runs a modal notice or question and returns the answer as a bool. CriarMensagem fills the public
 * string fields of a form on the stack and executes it; showEvent turns those fields into caption,
 * text, icon and buttons, so they have to be set before the form is shown. Mouse clicks and the
 * previewed keys end in the same two handlers, which store the answer in bRespostaMSG before
 * closing, and CriarMensagem reads it once exec() returns.
 */
#include "app/TFormMensagem.h"

#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace kivo {

namespace {
constexpr int iconSize = 64;
}

TFormMensagem::TFormMensagem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMensagem"));
    setWindowTitle(QStringLiteral("MENSSAGEM"));
    setModal(true);

    m_imgIcone = new QLabel(this);
    m_imgIcone->setObjectName(QStringLiteral("imgIcone"));
    m_imgIcone->setFixedSize(iconSize, iconSize);
    m_imgIcone->setAlignment(Qt::AlignCenter);

    m_lblMensagem = new QLabel(this);
    m_lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    m_lblMensagem->setWordWrap(true);
    m_lblMensagem->setTextFormat(Qt::PlainText);
    m_lblMensagem->setMinimumWidth(320);

    m_btnNao = new QPushButton(QStringLiteral("NÃO | ESC"), this);
    m_btnNao->setObjectName(QStringLiteral("btnNao"));
    m_btnSim = new QPushButton(QStringLiteral("SIM | ENTER"), this);
    m_btnSim->setObjectName(QStringLiteral("btnSim"));
    for (QPushButton *b : {m_btnNao, m_btnSim}) {
        // A QPushButton inside a QDialog is auto-default unless told otherwise; switched off,
        // Enter is left to the key handler below.
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
    }
    connect(m_btnSim, &QPushButton::clicked, this, &TFormMensagem::btnSimClick);
    connect(m_btnNao, &QPushButton::clicked, this, &TFormMensagem::btnNaoClick);

    auto *top = new QHBoxLayout;
    top->addWidget(m_imgIcone, 0, Qt::AlignTop);
    top->addWidget(m_lblMensagem, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnNao);
    buttons->addWidget(m_btnSim);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    KeyPreview::install(this, [this](QWidget *, QKeyEvent *event) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            btnSimClick();
            return true;
        case Qt::Key_Escape:
            btnNaoClick();
            return true;
        default:
            return false;
        }
    });
}

void TFormMensagem::showEvent(QShowEvent *event)
{
    // Starts from "no", so closing the window by its title bar, which runs neither click handler,
    // also returns false.
    bRespostaMSG = false;
    setWindowTitle(DialogService::mensagemCaption(sTituloJanela));
    m_lblMensagem->setText(sMensagem);
    const QPixmap icon(sCaminhoIcone);
    // A null pixmap cannot be scaled, so the label is emptied instead. A valid icon keeps its
    // proportions: 128x32 becomes 64x16.
    if (icon.isNull())
        m_imgIcone->clear();
    else
        m_imgIcone->setPixmap(icon.scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A notice reuses the yes button under another label, so confirming it returns true, while Esc
    // still returns false.
    const bool oneButton = DialogService::isOneButtonType(sTipo);
    m_btnNao->setVisible(!oneButton);
    m_btnSim->setText(oneButton ? QStringLiteral("OK [ENTER]") : QStringLiteral("SIM | ENTER"));
    m_btnSim->setFocus();
    QDialog::showEvent(event);
}

void TFormMensagem::btnSimClick()
{
    bRespostaMSG = true;
    accept();
}

void TFormMensagem::btnNaoClick()
{
    bRespostaMSG = false;
    reject();
}

bool TFormMensagem::CriarMensagem(const QString &titulo, const QString &mensagem, const QString &caminhoIcone,
                                  const QString &tipo)
{
    // Creating a widget without a QApplication aborts the process; the exception gives the caller
    // something it can catch.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::logic_error("TFormMensagem: a message was asked for without a QApplication");
    TFormMensagem form(QApplication::activeWindow());
    form.sTituloJanela = titulo;
    form.sMensagem = mensagem;
    form.sCaminhoIcone = caminhoIcone;
    form.sTipo = tipo;
    form.exec();
    return form.bRespostaMSG;
}

}  // namespace kivo
