/*
 * Asks for a new price for one product in a small modal dialog. The opener fills it through
 * setProduto, runs it, then looks at confirmado before taking the text from preco. Buttons and
 * keys both end in fecha, which records the answer and closes, and closeEvent turns down a close
 * that did not start there.
 */
#include "sale/tela/TFormAlterarPreco.h"

#include "platform/dialogs/FecharComAltF4.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

TFormAlterarPreco::TFormAlterarPreco(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAlterarPreco"));
    setWindowTitle(QStringLiteral("Alterar Preço do Produto"));
    // No close box: the dialog ends by one of its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    lblDescricao = new QLabel(this);
    lblDescricao->setWordWrap(true);
    lblDescricao->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    layout->addWidget(lblDescricao);
    auto *caixa = new QGroupBox(QStringLiteral("[F3] Preço"), this);
    auto *caixaLayout = new QVBoxLayout(caixa);
    edtPreco = new QLineEdit(caixa);
    edtPreco->setObjectName(QStringLiteral("edtPreco"));
    edtPreco->setAlignment(Qt::AlignRight);
    edtPreco->setStyleSheet(QStringLiteral("font-size: 18pt;"));
    caixaLayout->addWidget(edtPreco);
    layout->addWidget(caixa);
    auto *botoes = new QHBoxLayout;
    btnConfirmar = new QPushButton(QStringLiteral("CONFIRMAR  | F10"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("CANCELAR | ESC"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton *b : {btnConfirmar, btnCancelar}) {
        // Without auto-default, a focused button leaves Enter to keyPressEvent, which ignores it
        // outside the price edit.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { fecha(true); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { fecha(false); });
    resize(460, 200);
}

// The price is shown just as the opener formatted it; nothing here parses or checks it.
void TFormAlterarPreco::setProduto(const QString &descricao, const QString &preco)
{
    lblDescricao->setText(descricao);
    edtPreco->setText(preco);
}

// Gives the raw typed text, possibly empty or not a number, so converting it is left to the
// opener.
QString TFormAlterarPreco::preco() const { return edtPreco->text(); }

// The whole price is selected, so the first digit typed replaces the old one.
void TFormAlterarPreco::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    edtPreco->setFocus();
    edtPreco->selectAll();
}

// confirmado is set before done, which ends the modal loop and lets the opener read it. m_fechando
// is true only while done runs, so a close event sent during that call is accepted.
void TFormAlterarPreco::fecha(bool confirmar)
{
    confirmado = confirmar;
    m_fechando = true;
    done(confirmar ? Accepted : Rejected);
    m_fechando = false;
}

void TFormAlterarPreco::keyPressEvent(QKeyEvent *evento)
{
    switch (FecharComAltF4::teclaDoForm(evento)) {
    case Qt::Key_F3:
        edtPreco->setFocus();
        edtPreco->selectAll();
        return;
    case Qt::Key_F10:
        btnConfirmar->click();
        return;
    // Escape goes through the cancel button and not QDialog's own reject, which would leave
    // confirmado with the value of an earlier run.
    case Qt::Key_Escape:
        btnCancelar->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In the price edit Enter confirms; elsewhere it is ignored.
        if (edtPreco->hasFocus())
            btnConfirmar->click();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

// Ignoring the event keeps the dialog open when the window system asks it to close.
void TFormAlterarPreco::closeEvent(QCloseEvent *evento)
{
    if (!m_fechando)
        evento->ignore();
}

}  // namespace kivo
