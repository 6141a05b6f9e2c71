/*
 * Shows the change as a grid of denominations that closes itself after a countdown. The
 * constructor builds a hidden picture and count label for each denomination, keyed by its value in
 * cents; showing the dialog then reveals just those the split of vTroco uses. The tick handler and
 * the key handler both end the dialog through accept(). The amount must be set before the dialog
 * is shown, because the show event is where it is read.
 */
#include "payment/troco/TFormTrocoDinheiro.h"

#include "payment/troco/SeparaTroco.h"
#include "platform/money/Decimal.h"
#include "platform/money/NumberFormat.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

QString nomeDenominacao(int centavos)
{
    // From 100 cents up the denominations are whole reais, so the integer division loses nothing:
    // 200 gives "R$ 2", while 50 gives "50 ¢".
    if (centavos >= 100)
        return QStringLiteral("R$ %1").arg(centavos / 100);
    return QStringLiteral("%1 ¢").arg(centavos);
}

}  // namespace

TFormTrocoDinheiro::TFormTrocoDinheiro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTrocoDinheiro"));
    setWindowTitle(QStringLiteral("TROCO DINHEIRO"));

    auto *layout = new QVBoxLayout(this);
    m_valor = new QLabel(QStringLiteral("R$ 0,00"), this);
    m_valor->setObjectName(QStringLiteral("lblValor"));
    m_valor->setAlignment(Qt::AlignCenter);
    QFont grande = m_valor->font();
    grande.setPointSize(28);
    grande.setBold(true);
    m_valor->setFont(grande);
    layout->addWidget(m_valor);

    auto *grade = new QGridLayout;
    int i = 0;
    for (int centavos : SeparaTroco::Denominacoes()) {
        const bool cedula = SeparaTroco::EhCedula(centavos);
        // Drawn in place of pictures: a green note or a round coin with its value.
        auto *imagem = new QLabel(nomeDenominacao(centavos), this);
        imagem->setObjectName(QStringLiteral("img%1").arg(centavos));
        imagem->setAlignment(Qt::AlignCenter);
        imagem->setFixedSize(cedula ? QSize(110, 54) : QSize(54, 54));
        imagem->setStyleSheet(cedula ? QStringLiteral("background:#cfe8c8; border:2px solid #4a7a3f; border-radius:4px;")
                                     : QStringLiteral("background:#e8d9a8; border:2px solid #9a7b2f; border-radius:27px;"));
        imagem->setVisible(false);
        auto *quantidade = new QLabel(this);
        quantidade->setObjectName(QStringLiteral("lbl%1").arg(centavos));
        quantidade->setVisible(false);
        // Six denominations go side by side, and each group takes two grid rows, pictures above
        // counts. The seventh (i = 6, 100 cents) lands in row 2, column 0, with its count in row
        // 3.
        const int linha = (i / 6) * 2;
        grade->addWidget(imagem, linha, i % 6, Qt::AlignCenter);
        grade->addWidget(quantidade, linha + 1, i % 6, Qt::AlignCenter);
        m_imagens.insert(centavos, imagem);
        m_quantidades.insert(centavos, quantidade);
        ++i;
    }
    layout->addLayout(grade);

    m_contagem = new QLabel(QStringLiteral("5s"), this);
    m_contagem->setObjectName(QStringLiteral("lblContagem"));
    m_contagem->setAlignment(Qt::AlignRight);
    layout->addWidget(m_contagem);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

QLabel *TFormTrocoDinheiro::lblQuantidade(int centavos) const
{
    return m_quantidades.value(centavos, nullptr);
}

QLabel *TFormTrocoDinheiro::imgDenominacao(int centavos) const
{
    return m_imagens.value(centavos, nullptr);
}

void TFormTrocoDinheiro::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    m_valor->setText(NumberFormat::format(u"R$0.00", vTroco));
    // Everything is hidden first, so a second showing with another amount keeps no denomination
    // from the one before.
    for (QLabel *l : std::as_const(m_imagens))
        l->setVisible(false);
    for (QLabel *l : std::as_const(m_quantidades))
        l->setVisible(false);
    for (const SeparaTroco::Item &item : SeparaTroco::Separa(vTroco)) {
        // The lookup cannot give nullptr here: the split draws its items from the same list the
        // constructor filled the hashes from.
        m_imagens.value(item.centavos)->setVisible(true);
        QLabel *quantidade = m_quantidades.value(item.centavos);
        quantidade->setText(QStringLiteral("%1X").arg(item.quantidade));
        quantidade->setVisible(true);
    }
    SecondsLeft = 10;
    if (m_automatico)
        m_timer->start();
}

void TFormTrocoDinheiro::Timer1Timer()
{
    // The test comes before the decrement: starting from 10, ten ticks show "10s" down to "1s",
    // and the next one finds 0 and closes.
    if (SecondsLeft < 1) {
        m_timer->stop();
        accept();
        return;
    }
    m_contagem->setText(QStringLiteral("%1s").arg(SecondsLeft));
    --SecondsLeft;
}

void TFormTrocoDinheiro::keyPressEvent(QKeyEvent *evento)
{
    // Esc, and Enter, the key the operator presses to go on after giving the change.
    const int tecla = evento->key();
    // Esc is taken here because QDialog itself would answer it with reject(); this way both keys
    // give the same result as the countdown running out.
    if (tecla == Qt::Key_Escape || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        m_timer->stop();
        accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TFormTrocoDinheiro::DeveMostrar(const Currency &vTrocoDinheiro)
{
    // The sign is ignored: 1.00 and -1.00 qualify, 0.99 does not.
    return vTrocoDinheiro.toDecimal().abs() >= Decimal(1);
}

bool TFormTrocoDinheiro::Mostrar_Troco(QWidget *pai, const Currency &vTrocoDinheiro)
{
    if (!DeveMostrar(vTrocoDinheiro))
        return false;
    TFormTrocoDinheiro tela(pai);
    // Must precede exec(), whose show event reads vTroco; the absolute value keeps a minus sign
    // off the amount label.
    tela.vTroco = Currency::fromDecimal(vTrocoDinheiro.toDecimal().abs());
    tela.exec();
    return true;
}

}  // namespace kivo
