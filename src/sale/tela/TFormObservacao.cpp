/*
 * Edits the note of one sale. The constructor reads the stored text through ObservacaoVenda and
 * keeps a copy, and the save button compares the edit with that copy before writing. The sale's
 * code is fixed for the life of the dialog.
 */
#include "sale/tela/TFormObservacao.h"

#include "app/TDados.h"
#include "app/TraducaoTela.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "sale/venda/ObservacaoVenda.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

TFormObservacao::TFormObservacao(TDados &dados, int codigoVenda, QWidget *parent)
    : QDialog(parent), iCodigoVenda(codigoVenda), m_dados(dados)
{
    setObjectName(QStringLiteral("FormObservacao"));
    TraducaoTela::instala(this, dados);
    setWindowTitle(QStringLiteral("CADASTRO DE OBSERVAÇÃO"));
    // These flags leave the title bar without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    mmoObservacao = new QPlainTextEdit(this);
    mmoObservacao->setObjectName(QStringLiteral("mmoObservacao"));
    layout->addWidget(mmoObservacao);
    auto *botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("GRAVAR | F5"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnFechar = new QPushButton(QStringLiteral("FECHAR | ESC"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton *b : {btnGravar, btnFechar}) {
        // No button reacts to Enter by itself, so F5, Escape, Space or the mouse are the ways to
        // press or leave.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, &TFormObservacao::btnGravarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    // The copy is taken once and not renewed after a save, which is enough because saving closes
    // the dialog.
    m_original = ObservacaoVenda(m_dados).le(iCodigoVenda);
    mmoObservacao->setPlainText(m_original);
    resize(520, 300);
}

// The dialog ends as accepted whether or not something was written, so the result does not tell
// the opener that the note changed.
void TFormObservacao::btnGravarClick()
{
    // An unchanged note has nothing to store.
    if (mmoObservacao->toPlainText() != m_original) {
        ObservacaoVenda(m_dados).grava(iCodigoVenda, mmoObservacao->toPlainText());
    }
    accept();
}

void TFormObservacao::keyPressEvent(QKeyEvent *evento)
{
    if (FecharComAltF4::teclaDoForm(evento) == Qt::Key_F5) {
        // F5 clicks the button, so key and mouse take the same path.
        btnGravar->click();
        return;
    }
    QDialog::keyPressEvent(evento);  // Esc closes without storing
}

}  // namespace kivo
