/*
 * Asks the operator whether to install an available update and keeps the answer for the caller.
 * The caller fills the public text fields first, then shows the dialog; showEvent turns them into
 * the visible labels and notes. Each button stores its answer in iAtualizar before closing, so the
 * value is ready when exec() returns.
 */
#include "settings/atualizacao/TFormAtualizacao.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFormAtualizacao::TFormAtualizacao(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(u"FormAtualizacao"_s);
    auto *layout = new QVBoxLayout(this);
    auto *cabecalho = new QLabel(u"KIVO PDV"_s, this);
    cabecalho->setStyleSheet(u"background: #1f4e79; color: white; font-size: 16pt; font-weight: bold; padding: 6px;"_s);
    layout->addWidget(cabecalho);
    auto *titulo = new QLabel(u" HÁ UMA VERSÃO DISPONIVEL PARA ATUALIZAÇÃO..."_s, this);
    titulo->setStyleSheet(u"font-weight: bold;"_s);
    layout->addWidget(titulo);
    lblVersoes = new QLabel(this);
    lblVersoes->setObjectName(u"lblVersoes"_s);
    layout->addWidget(lblVersoes);
    memMensagem = new QPlainTextEdit(this);
    memMensagem->setObjectName(u"memMensagem"_s);
    memMensagem->setReadOnly(true);
    // Stretch 1 gives the notes all the spare height; the labels and buttons keep theirs.
    layout->addWidget(memMensagem, 1);
    auto *botoes = new QHBoxLayout;
    btnAtualizar = new QPushButton(u"FAZER ATUALIZAÇÃO"_s, this);
    btnAtualizar->setObjectName(u"btnAtualizar"_s);
    btnFechar = new QPushButton(u"ESC - FECHAR"_s, this);
    btnFechar->setObjectName(u"btnFechar"_s);
    botoes->addWidget(btnAtualizar);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);
    connect(btnAtualizar, &QPushButton::clicked, this, [this] {
        iAtualizar = 1;
        accept();
    });
    connect(btnFechar, &QPushButton::clicked, this, [this] {
        // Written again although 0 is the initial value: an earlier showing may have left 1.
        iAtualizar = 0;
        reject();
    });
    resize(560, 380);
}

// Texts are rebuilt at each showing, so changes to the fields while the dialog is open stay
// unseen.
void TFormAtualizacao::showEvent(QShowEvent *evento)
{
    lblVersoes->setText(u"VERSÃO ATUAL 2024."_s + sVersao + u" VERSÃO DISPONIVEL "_s + sWebAno + u"."_s + sWebVersao);
    memMensagem->setPlainText(u"ALGUMAS DAS MELHORIAS DO KIVO PDV\r\n"_s + sMensagem);
    QDialog::showEvent(evento);
}

// QDialog's own handler would turn Esc into reject() and Enter into a click on the default button;
// calling it here would bring both back.
void TFormAtualizacao::keyPressEvent(QKeyEvent *evento)
{
    // No key answers the question, Esc included: only the two buttons do.
    evento->ignore();
}

}  // namespace kivo
