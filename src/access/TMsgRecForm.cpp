/*
 * Builds the window that displays one received message: sender, date, subject and text, all
 * read-only. The constructor gives it built-in captions, and aplicaTextos swaps them for the
 * configured ones. The values themselves are written by the caller into stDe, stData, stAssunto
 * and MemoMsg.
 */
#include "access/TMsgRecForm.h"

#include "access/UCTextHolders.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TMsgRecForm::TMsgRecForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"MsgRecForm"_s);
    // With show() the window leaves the others usable; a caller that uses exec() still gets a
    // modal window, since exec() ignores this setting.
    setModal(false);
    setWindowTitle(u"Mensagem"_s);
    lbTitulo = new QLabel(u"Mensagem Recebida"_s, this);
    lbTitulo->setStyleSheet(u"background: white; font-weight: bold; padding: 8px;"_s);
    lbDE = new QLabel(u"De :"_s, this);
    lbData = new QLabel(u"Data"_s, this);
    lbAssunto = new QLabel(u"Assunto"_s, this);
    lbMensagem = new QLabel(u"Mensagem"_s, this);
    // Makes the sunken labels for the values; their text can be selected with the mouse, so it can
    // be copied though not edited.
    auto estatico = [this](const QString &nome) {
        auto *l = new QLabel(this);
        l->setObjectName(nome);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    stDe = estatico(u"stDe"_s);
    stData = estatico(u"stData"_s);
    stAssunto = estatico(u"stAssunto"_s);
    MemoMsg = new QPlainTextEdit(this);
    MemoMsg->setObjectName(u"MemoMsg"_s);
    MemoMsg->setReadOnly(true);
    btFechar = new QPushButton(u"&Fechar"_s, this);
    btFechar->setObjectName(u"btFechar"_s);
    // As the default button, it is pressed by Enter.
    btFechar->setDefault(true);

    auto *campos = new QFormLayout;
    campos->addRow(lbDE, stDe);
    campos->addRow(lbData, stData);
    campos->addRow(lbAssunto, stAssunto);
    campos->addRow(lbMensagem, MemoMsg);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    resize(420, 300);
    // Closing only hides: the component owns the window.
    connect(btFechar, &QPushButton::clicked, this, &QDialog::hide);
}

// Changes captions only, so it can run before or after the message's values are filled in.
void TMsgRecForm::aplicaTextos(const TUCAppMessagesMSG &textos)
{
    setWindowTitle(textos.MsgRec_WindowCaption);
    lbTitulo->setText(textos.MsgRec_Title);
    lbDE->setText(textos.MsgRec_LabelFrom);
    lbData->setText(textos.MsgRec_LabelDate);
    lbAssunto->setText(textos.MsgRec_LabelSubject);
    lbMensagem->setText(textos.MsgRec_LabelMessage);
    btFechar->setText(textos.MsgRec_BtClose);
}

}  // namespace kivo
