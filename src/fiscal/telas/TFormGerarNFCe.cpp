/*
 * Shows the payment form of one sale and passes that sale to EmissaoNFCe on request. The button,
 * F6 and Enter meet in btnFinalizarTransmitirClick, which first checks and saves the consumer
 * panel, when identificaConsumidor has created one, and then calls Emitir. Without the panel the
 * consumer stays as it came in paga. vFinalizou and accept() follow only a true result from
 * Emitir.
 */
#include "fiscal/telas/TFormGerarNFCe.h"

#include "fiscal/nfce/EmissaoNFCe.h"
#include "fiscal/telas/PainelDestinatario.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "platform/money/Decimal.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFormGerarNFCe::TFormGerarNFCe(EmissaoNFCe &emissao, int venda, const QString &terminal, const VendaPagaNFCe &paga,
                               QWidget *parent)
    : QDialog(parent), m_emissao(emissao), m_venda(venda), m_terminal(terminal), m_paga(paga)
{
    setObjectName(u"FormGerarNFCe"_s);  // the screen's name for its translation
    // Padded to six digits, so sale 42 shows as 000042; a longer number keeps all its digits.
    setWindowTitle(u"PAGAMENTO - VENDA N°:"_s + QString::number(venda).rightJustified(6, u'0'));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"N° da Venda: "_s + QString::number(venda), this));
    layout->addWidget(new QLabel(u"Total do Pedido: "_s + paga.total.toDecimal().toString(2).replace(u'.', u','), this));
    m_btnEmitir = new QPushButton(u"EMITIR NFC-E | F6"_s, this);
    m_btnEmitir->setObjectName(u"btnFinalizarTransmitir"_s);
    // An auto-default button that has the focus clicks itself on Enter. With this off the key
    // reaches keyPressEvent, which first asks whether the consumer is being typed.
    m_btnEmitir->setAutoDefault(false);
    layout->addWidget(m_btnEmitir);
    connect(m_btnEmitir, &QPushButton::clicked, this, [this] { btnFinalizarTransmitirClick(); });
}

void TFormGerarNFCe::identificaConsumidor(IdentificacaoConsumidor &identificacao, DialogService &dialogos)
{
    m_destinatario = new PainelDestinatario(identificacao, dialogos, this);
    // Above the emission button, below the sale's number and total.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, m_destinatario);
    m_destinatario->carrega(m_venda);
}

void TFormGerarNFCe::keyPressEvent(QKeyEvent *event)
{
    switch (FecharComAltF4::teclaDoForm(event)) {
    case Qt::Key_F5:
        if (m_destinatario)
            m_destinatario->btn_gravarClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While the consumer is typed Enter goes to the next field, not to the emission.
        if (m_destinatario && m_destinatario->emEdicao()) {
            focusNextChild();
            return;
        }
        btnFinalizarTransmitirClick();
        return;
    case Qt::Key_F6:
        btnFinalizarTransmitirClick();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFormGerarNFCe::btnFinalizarTransmitirClick()
{
    // The keys call this method without going through the button, so a repeated F6 that arrives
    // while an emission runs has to be stopped here.
    if (!m_btnEmitir->isEnabled())
        return;
    if (m_destinatario) {
        if (!m_destinatario->confereDocumento())
            return;
        m_paga.consumidor = m_destinatario->consumidor();
        if (!m_destinatario->gravaDocumento(m_venda))
            return;
    }
    m_btnEmitir->setEnabled(false);
    // Lets the disabled button be painted, and queued keys run into the check above, before Emitir
    // takes over.
    QCoreApplication::processEvents();
    const bool finalizou = m_emissao.Emitir(m_venda, m_terminal, m_paga);
    m_btnEmitir->setEnabled(true);
    if (finalizou) {
        vFinalizou = true;
        accept();
    }
}

}  // namespace kivo
