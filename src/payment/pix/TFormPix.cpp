/*
 * Shows a PIX charge as a QR code and as text to copy, and reports whether the operator confirmed
 * it. ReceberPix is the way in: it loads the settings, builds the code, fills the dialog and runs
 * it modally. Two flags govern closing: vTipoFecharPrazo records the confirmation, and m_fechando
 * lets a reject through.
 */
#include "payment/pix/TFormPix.h"

#include "payment/pix/ConfiguraPix.h"
#include "payment/pix/PixBrCode.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/QrMatrix.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

TFormPix::TFormPix(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPix"));
    setWindowTitle(QStringLiteral("Gerar e Receber via PIX"));

    auto *layout = new QVBoxLayout(this);
    pnl_valor = new QLabel(this);
    pnl_valor->setObjectName(QStringLiteral("pnl_valor"));
    pnl_valor->setAlignment(Qt::AlignCenter);
    QFont grande = pnl_valor->font();
    grande.setPointSize(20);
    grande.setBold(true);
    pnl_valor->setFont(grande);
    layout->addWidget(pnl_valor);

    ImagemQRCode = new QLabel(this);
    ImagemQRCode->setObjectName(QStringLiteral("ImagemQRCode"));
    ImagemQRCode->setFixedSize(280, 280);
    ImagemQRCode->setAlignment(Qt::AlignCenter);
    layout->addWidget(ImagemQRCode, 0, Qt::AlignHCenter);

    LabelNome = new QLabel(this);
    LabelNome->setObjectName(QStringLiteral("LabelNome"));
    layout->addWidget(LabelNome);
    LabelBanco = new QLabel(this);
    LabelBanco->setObjectName(QStringLiteral("LabelBanco"));
    layout->addWidget(LabelBanco);

    EditTexto = new QLineEdit(this);
    EditTexto->setObjectName(QStringLiteral("EditTexto"));
    EditTexto->setReadOnly(true);  // copied from, never changed: it says where the money goes
    layout->addWidget(EditTexto);

    auto *botao = new QPushButton(QStringLiteral("CONFIRMAR | F5"), this);
    botao->setObjectName(QStringLiteral("btnConfirmar"));
    // In a QDialog, Enter would press an auto-default button, so a stray Enter could confirm the
    // payment.
    botao->setAutoDefault(false);
    connect(botao, &QPushButton::clicked, this, [this] { ActionConcluir(); });
    layout->addWidget(botao);
}

void TFormPix::Preenche(const QString &codigo, const Currency &valor, const QString &nome, const QString &banco)
{
    EditTexto->clear();
    EditTexto->setText(codigo);
    pnl_valor->setText(QStringLiteral("R$ ") + NumberFormat::money(valor));
    LabelNome->setText(QStringLiteral("Nome: ") + nome);
    LabelBanco->setText(QStringLiteral("Banco: ") + banco);
    // The unscaled image is kept in m_qrcode, and only the label's copy is enlarged. Fast
    // transformation avoids blending, so the edges between dark and light stay sharp.
    m_qrcode = GerarQRCode(codigo);
    ImagemQRCode->setPixmap(QPixmap::fromImage(m_qrcode).scaled(ImagemQRCode->size(), Qt::KeepAspectRatio,
                                                                Qt::FastTransformation));
}

QString TFormPix::Texto() const
{
    return EditTexto->text();
}

QImage TFormPix::GerarQRCode(const QString &texto)
{
    const QrMatrix matriz = QrMatrix::encode(texto.toLatin1());
    // The quiet zone is added on both sides, and the drawing loop shifts each module by the same
    // margin.
    const int lado = matriz.size() + 2 * ZonaSilenciosa;
    QImage imagem(lado, lado, QImage::Format_Mono);
    imagem.setColor(0, qRgb(255, 255, 255));
    imagem.setColor(1, qRgb(0, 0, 0));
    // A new QImage has undefined pixels, so the whole image is set to white first and only dark
    // modules are drawn.
    imagem.fill(0);
    for (int y = 0; y < matriz.size(); ++y)
        for (int x = 0; x < matriz.size(); ++x)
            if (matriz.dark(x, y))
                imagem.setPixel(x + ZonaSilenciosa, y + ZonaSilenciosa, 1);
    return imagem;
}

void TFormPix::ActionConcluir()
{
    // Both flags are set before accept(), so that a close event arriving while the dialog closes
    // finds the confirmation and does not turn it into a rejection.
    vTipoFecharPrazo = true;
    m_fechando = true;
    accept();
}

void TFormPix::keyPressEvent(QKeyEvent *evento)
{
    // F5 confirms from the keyboard exactly as the button does. Escape is consumed below because
    // QDialog's own handler would answer it with reject().
    if (FecharComAltF4::teclaDoForm(evento) == Qt::Key_F5) {
        ActionConcluir();
        return;
    }
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();  // Esc does not leave the PIX screen
        return;
    }
    QDialog::keyPressEvent(evento);
}

// While m_fechando is false the call does nothing and the dialog stays open.
void TFormPix::reject()
{
    // Only the window's close button rejects (Esc is swallowed above).
    if (m_fechando)
        QDialog::reject();
}

void TFormPix::closeEvent(QCloseEvent *evento)
{
    // Closing without confirmation ends as a rejection. The base reject() is called directly, and
    // a dialog already confirmed keeps its accepted result.
    if (!vTipoFecharPrazo) {
        m_fechando = true;
        QDialog::reject();
    }
    evento->accept();
}

// True means that the operator confirmed on the screen; the result comes from that flag and not
// from a bank's reply. The optional codigo receives the text even when the operator closed without
// confirming, and may be null.
bool TFormPix::ReceberPix(QWidget *pai, Connection &conexao, int venda, const Currency &valor, QString *codigo)
{
    const ConfiguraPix config = ConfiguraPix::carrega(conexao);
    const QString texto = PixBrCode::GerarPixCopiaECola(config.chave, config.beneficiario, valor,
                                                        PixBrCode::Identificador(config.identificacao, venda),
                                                        config.cidade);
    bool confirmado = false;
    {
        // The inner scope destroys the dialog before returning, so the flag is copied out first.
        TFormPix tela(pai);
        tela.Preenche(texto, valor, config.beneficiario, config.banco);
        tela.exec();
        confirmado = tela.vTipoFecharPrazo;
    }
    if (codigo)
        *codigo = texto;
    return confirmado;
}

}  // namespace kivo
