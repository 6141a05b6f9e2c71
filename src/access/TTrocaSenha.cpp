/*
 * Collects the current password, the new one and its confirmation, and controls whether the dialog
 * may be left. Cancel and Esc arrive at reject(), the window's close button at closeEvent(), and
 * both ask FormCloseQuery, which refuses while ForcarTroca is set. fecha() ends the dialog through
 * accept(), which does not ask, so a finished change can close it even with ForcarTroca still
 * true.
 */
#include "access/TTrocaSenha.h"

#include "access/UCPasswordRules.h"
#include "access/UCLetterCase.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

QLineEdit *caixaSenha(const char *nome, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(UCPasswordRules::TamanhoMaximo);
    // Upper case is only the starting state; setCaso replaces it.
    e->setValidator(new UCLetterCase(TEditCharCase::ecUpperCase, e));
    return e;
}

}  // namespace

TTrocaSenha::TTrocaSenha(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TrocaSenha"));
    setWindowTitle(QStringLiteral("Segurança"));
    lbDescricao = new QLabel(QStringLiteral("Trocar Senha"), this);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    lbDescricao->setStyleSheet(QStringLiteral("background: white; font-weight: bold; padding: 8px;"));
    lbSenhaAtu = new QLabel(QStringLiteral("Senha Atual :"), this);
    lbNovaSenha = new QLabel(QStringLiteral("Nova Senha :"), this);
    lbConfirma = new QLabel(QStringLiteral("Confirmação :"), this);
    EditAtu = caixaSenha("EditAtu", this);
    EditNova = caixaSenha("EditNova", this);
    EditConfirma = caixaSenha("EditConfirma", this);
    btGrava = new QPushButton(QStringLiteral("&Gravar"), this);
    btGrava->setObjectName(QStringLiteral("btGrava"));
    btCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto *campos = new QFormLayout;
    campos->addRow(lbSenhaAtu, EditAtu);
    campos->addRow(lbNovaSenha, EditNova);
    campos->addRow(lbConfirma, EditConfirma);
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(btGrava);
    botoes->addWidget(btCancel);
    botoes->addStretch();
    auto *corpo = new QHBoxLayout;
    corpo->addLayout(campos);
    corpo->addLayout(botoes);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbDescricao);
    layout->addLayout(corpo);

    connect(btCancel, &QPushButton::clicked, this, &TTrocaSenha::reject);
}

// Runs aoRecusarFechar, when set, once per refused attempt; the false result is what keeps the
// dialog open.
bool TTrocaSenha::FormCloseQuery()
{
    if (!ForcarTroca)
        return true;
    if (aoRecusarFechar)
        aoRecusarFechar();
    return false;
}

// QDialog sends Esc here as well, so this one override covers both the key and the Cancel button.
void TTrocaSenha::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

// Does not call QDialog::closeEvent, which would go on to reject() and so ask FormCloseQuery a
// second time.
void TTrocaSenha::closeEvent(QCloseEvent *evento)
{
    if (FormCloseQuery())
        evento->accept();
    else
        evento->ignore();
}

void TTrocaSenha::setCaso(TEditCharCase caso)
{
    for (QLineEdit *e : {EditAtu, EditNova, EditConfirma}) {
        // The box does not delete a replaced validator by itself, so repeated calls would pile
        // them up as its children.
        delete e->validator();
        e->setValidator(new UCLetterCase(caso, e));
    }
}

}  // namespace kivo
