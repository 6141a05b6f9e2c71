/*
 * Runs the dialog that opens the cash with an account and an initial float. The constructor fills
 * the account list from CaixaPDV and leaves it unselected; exec() passes through prepara(), which
 * selects the first account or keeps the dialog from showing. The button, F10 and leaving the
 * amount field all end in btnConfirmarClick(), which hands the account code and the typed text to
 * CaixaPDV::AbrirCaixa and accepts only if that call does not throw. m_confirmando is shared with
 * the focus handling, so an opening in progress is not started again.
 */
#include "sale/caixa/TFormAbreCaixa.h"

#include "app/FuncoesForm.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "sale/caixa/CaixaPDV.h"
#include "sale/caixa/ValorMascara.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

TFormAbreCaixa::TFormAbreCaixa(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, QWidget *parent)
    : TFormBase(parent), m_dados(dados), m_sessao(sessao), m_caixa(new CaixaPDV(dados, configuracoes, sessao)), m_conta(new QComboBox(this)),
      m_valor(new QLineEdit(this)), m_confirmar(new QPushButton(QStringLiteral(" CONFIRMAR | F10"), this)),
      m_cancelar(new QPushButton(QStringLiteral("CANCELAR | ESC"), this))
{
    setObjectName(QStringLiteral("FormAbreCaixa"));
    setWindowTitle(QStringLiteral("Abertura de Caixa"));
    m_conta->setObjectName(QStringLiteral("cbCaixa"));
    m_valor->setObjectName(QStringLiteral("edtValor"));
    m_confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    m_cancelar->setObjectName(QStringLiteral("btnCancelar"));
    m_valor->setText(QStringLiteral("0,00"));
    m_valor->setAlignment(Qt::AlignRight);
    QFont grande = m_valor->font();
    grande.setPointSize(16);
    m_valor->setFont(grande);
    m_conta->setFont(grande);
    ValorMascara::instala(m_valor);
    m_valor->installEventFilter(this);
    for (QPushButton *b : {m_confirmar, m_cancelar}) {
        // A dialog's push buttons are auto-default unless told otherwise, and Enter in the amount
        // field would then press one of them.
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
    }

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Caixa:"), this), 0, 0);
    campos->addWidget(m_conta, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Troco Inicial:"), this), 1, 0);
    campos->addWidget(m_valor, 1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_cancelar);
    botoes->addWidget(m_confirmar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    setMinimumWidth(420);
    setTabOrder(m_conta, m_valor);
    setTabOrder(m_valor, m_confirmar);
    setTabOrder(m_confirmar, m_cancelar);

    connect(m_confirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    // Seen before the base form's keys, so Esc asks before closing.
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *event) { return teclas(event); });

    // The account code travels as item data; btnConfirmarClick() reads it back, so the row number
    // has no meaning of its own.
    for (const CaixaPDV::Conta &c : m_caixa->ContasDisponiveis())
        m_conta->addItem(c.descricao, c.codigo);
    // A combo box selects the first item added to it; this clears that, and prepara() makes the
    // real selection.
    m_conta->setCurrentIndex(-1);
}

TFormAbreCaixa::~TFormAbreCaixa()
{
    // The field is a child widget, deleted by the base class after this body ends. Without its
    // filter, a late focus change cannot reach saiValor() once m_caixa is gone.
    m_valor->removeEventFilter(this);
    delete m_caixa;
}

// Rejected is also what a cancelled dialog returns; terminar() tells the two cases apart.
int TFormAbreCaixa::exec()
{
    if (!prepara())
        return QDialog::Rejected;
    return TFormBase::exec();
}

bool TFormAbreCaixa::prepara()
{
    // A first entry with an empty description counts as no account at all.
    if (m_conta->count() == 0 || m_conta->itemText(0).isEmpty()) {
        CriarMensagem(QStringLiteral("AVISO "),
                      QStringLiteral("DESCULPA! CAIXA ESTÁ ABERTO POR OUTRO USUÁRIO.\r\nPOR MOTIVOS DE SEGURANÇA O KIVO "
                                     "GERENTE PDV SERÁ FECHADO.\r\nVERIFIQUE E ABRA NOVAMENTE!1"),
                      QStringLiteral("AVISO"), FuncoesForm::CaminhoIcone(QStringLiteral("aviso.png")));
        m_terminar = true;
        return false;
    }
    m_conta->setCurrentIndex(0);
    m_valor->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFormAbreCaixa::showEvent(QShowEvent *event)
{
    TFormBase::showEvent(event);
    m_dados.vForm = this;
    try {
        m_dados.GetComponentes();
    } catch (const std::exception &) {
        // The texts stay as built when the translation cannot be read.
    }
    m_valor->setFocus(Qt::OtherFocusReason);
}

bool TFormAbreCaixa::teclas(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10) {
        m_confirmar->click();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        m_cancelar->click();
        return true;
    }
    return false;
}

// Qt has already moved focusWidget() to the new widget when FocusOut arrives, so the test below
// looks at where the focus is going. The event is passed on in each case.
bool TFormAbreCaixa::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_valor && event->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent *>(event)->reason();
        // Only the operator moving on: not a message box taking the focus, not the cancel button.
        if ((motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason ||
             motivo == Qt::OtherFocusReason) &&
            QApplication::focusWidget() != m_cancelar && isVisible())
            saiValor();
    }
    return TFormBase::eventFilter(watched, event);
}

// Leaving the field acts as a confirmation: with "150,00" and an account selected, Tab alone opens
// the cash. With "0,00" the operator is told and sent to the account, and without an account the
// focus goes there silently.
void TFormAbreCaixa::saiValor()
{
    if (m_confirmando)
        return;
    if (m_valor->text() == u"0,00") {
        DialogService::instance().information(QStringLiteral("Orvek Dazezere"),
                                              QStringLiteral("Não é posivel abrir o caixa sem troco  inicial"));
        m_conta->setFocus(Qt::OtherFocusReason);
    } else if (m_conta->currentIndex() >= 0) {
        m_confirmar->click();
    } else {
        m_conta->setFocus(Qt::OtherFocusReason);
    }
}

void TFormAbreCaixa::btnConfirmarClick()
{
    if (m_sessao.tela != u"PDV" || m_confirmando)
        return;
    m_confirmando = true;
    try {
        // Code 0 stands for no account selected.
        const int conta = m_conta->currentIndex() >= 0 ? m_conta->currentData().toInt() : 0;
        m_caixa->AbrirCaixa(conta, m_valor->text());
        m_confirmando = false;
        accept();
    } catch (const std::exception &e) {
        // Cleared before the message, so the operator can correct the data and confirm again.
        m_confirmando = false;
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
    }
}

void TFormAbreCaixa::btnCancelarClick()
{
    if (DialogService::instance().question(QStringLiteral("Confirmação"), QStringLiteral("Deseja Sair da Tela?")))
        reject();
}

}  // namespace kivo
