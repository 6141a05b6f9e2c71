/*
 * Checks the PIX QR picture and the modal screen that shows its code. The plain tests turn a
 * payload into an image and compare it with an outside reader's text, or module by module with
 * QrMatrix. The fixture tests run ReceberPix over a demo database: the whenModalShown handler has
 * to be registered first, because the call does not return until the modal ends. The code comes
 * back through the last argument, and the test itself passes it to GravaCodigoPix before reading
 * the column.
 */
#include "payment/pix/TFormPix.h"

#include "app/GuiTestApp.h"
#include "app/ModalHelper.h"
#include "payment/pix/PixBrCode.h"
#include "payment/recebimento/RecebimentoVenda.h"
#include "platform/reports/QrMatrix.h"
#include "platform/data/Query.h"
#include "platform/money/Currency.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::GuiTest;
using test::whenModalShown;

// The text must be a valid amount with a decimal point, since the parse result is dereferenced
// directly.
Currency reaisPix(const char *texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

// zbarimg reads the picture back: what the customer's bank app would see.
QString decodifica(const QImage &imagem)
{
    // The folder and the picture go when the function returns, so zbarimg must finish before then.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("qr.png"));
    // Scaled up without smoothing, as the screen shows it.
    imagem.scaled(imagem.width() * 6, imagem.height() * 6, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(arquivo);
    QProcess zbar;
    // --raw leaves out the symbology prefix, and trimmed() below drops the final newline, so the
    // result can equal the payload exactly.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), arquivo});
    zbar.waitForFinished(20000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST(TFormPixQr, ImageDecodesToThePayload)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg not installed";
    const QString codigo = PixBrCode::GerarPixCopiaECola(QStringLiteral("47851236000103"), QStringLiteral("MERCADINHO KIVO"),
                                                         reaisPix("1234.5"), PixBrCode::Identificador(QStringLiteral("KIVOPDV"), 42),
                                                         QStringLiteral("SAO PAULO"));
    const QImage imagem = TFormPix::GerarQRCode(codigo);
    EXPECT_EQ(decodifica(imagem), codigo);
}

TEST(TFormPixQr, OnePixelPerModuleWithAFourModuleQuietZone)
{
    const QString codigo = PixBrCode::GerarPixCopiaECola(QStringLiteral("k"), {}, reaisPix("1"), {}, {});
    const QImage imagem = TFormPix::GerarQRCode(codigo);
    const QrMatrix matriz = QrMatrix::encode(codigo.toLatin1());
    // Four light modules on each side: a 21-module matrix gives a 29-pixel image. An assertion,
    // because the loops below index pixels by these sizes.
    ASSERT_EQ(imagem.width(), matriz.size() + 8);
    ASSERT_EQ(imagem.height(), imagem.width());
    auto escuro = [&](int x, int y) { return qGray(imagem.pixel(x, y)) < 128; };
    // i runs along the whole side and b is the depth 0 to 3, covering the top, left, bottom and
    // right bands with their corners.
    for (int i = 0; i < imagem.width(); ++i)
        for (int b = 0; b < 4; ++b) {
            EXPECT_FALSE(escuro(i, b));
            EXPECT_FALSE(escuro(b, i));
            EXPECT_FALSE(escuro(i, imagem.height() - 1 - b));
            EXPECT_FALSE(escuro(imagem.width() - 1 - b, i));
        }
    // The finder pattern's corner module sits just inside the quiet zone.
    EXPECT_TRUE(escuro(4, 4));
    for (int y = 0; y < matriz.size(); ++y)
        for (int x = 0; x < matriz.size(); ++x)
            ASSERT_EQ(escuro(x + 4, y + 4), matriz.dark(x, y));
}

class TFormPixScreen : public GuiTest {
protected:
    test::TestDatabase db{test::TestDatabase::Template::Demo};

    QString qrcodeGravado(int venda)
    {
        Query q(db.connection(), QStringLiteral("SELECT QRCODE_PIX FROM VENDAS_MASTER WHERE CODIGO = :C"));
        q.setParam(QStringLiteral("C"), venda);
        q.open();
        // Keeps a missing sale apart from a NULL code, which reads as an empty string.
        return q.isEmpty() ? QStringLiteral("<no sale>") : q.value(QStringLiteral("QRCODE_PIX")).toString();
    }
    // The total of 10 plays no part in the code, whose amount is the one given to ReceberPix.
    void criaVenda(int venda)
    {
        Query q(db.connection(), QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO, SUBTOTAL, TOTAL) "
                                                "VALUES (:C, 1, 'A', CURRENT_DATE, 10, 10)"));
        q.setParam(QStringLiteral("C"), venda);
        q.exec();
    }
};

TEST_F(TFormPixScreen, ShowsTheCodeReadOnlyAndConfirmsWithF5)
{
    criaVenda(42);
    QString visto;
    bool somenteLeitura = false;
    QString valor, nome, banco;
    // Capturing locals by reference works because the handler runs while ReceberPix is still on
    // the stack.
    whenModalShown([&](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("EditTexto"));
        visto = edit->text();
        somenteLeitura = edit->isReadOnly();
        valor = w->findChild<QLabel *>(QStringLiteral("pnl_valor"))->text();
        nome = w->findChild<QLabel *>(QStringLiteral("LabelNome"))->text();
        banco = w->findChild<QLabel *>(QStringLiteral("LabelBanco"))->text();
        QTest::keyClick(w, Qt::Key_Escape);  // has no effect
        QTest::keyClicks(edit, QStringLiteral("X"));  // cannot change the destination
        QTest::keyClick(w, Qt::Key_F5);
    });
    QString codigo;
    // Begun after criaVenda, so the rollback undoes the stored code but leaves the sale row to be
    // read.
    db.connection().startTransaction();
    EXPECT_TRUE(TFormPix::ReceberPix(nullptr, db.connection(), 42, reaisPix("1234.5"), &codigo));
    EXPECT_EQ(qrcodeGravado(42), QString());  // the screen writes nothing: the booking stores the code
    RecebimentoVenda::GravaCodigoPix(db.connection(), 42, codigo);
    EXPECT_EQ(visto, codigo);
    EXPECT_TRUE(somenteLeitura);
    EXPECT_EQ(valor, QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(nome, QStringLiteral("Nome: MERCADINHO KIVO"));
    EXPECT_EQ(banco, QStringLiteral("Banco: BANCO DEMONSTRAÇÃO S.A."));
    // The identifier is the prefix plus the sale number padded to five digits: 42 gives
    // KIVOPDV00042.
    EXPECT_EQ(codigo, PixBrCode::GerarPixCopiaECola(QStringLiteral("47851236000103"), QStringLiteral("MERCADINHO KIVO"),
                                                    reaisPix("1234.5"), QStringLiteral("KIVOPDV00042"), QStringLiteral("SAO PAULO")));
    EXPECT_EQ(qrcodeGravado(42), codigo);
    // The update belongs to the caller's transaction.
    db.connection().rollback();
    EXPECT_EQ(qrcodeGravado(42), QString());
}

TEST_F(TFormPixScreen, ClosingWithoutF5StoresTheCodeAndRefuses)
{
    criaVenda(7);
    // Without an active row the key is empty, hence the 0100 that ends the expected prefix:
    // subfield 01, length 00.
    Query(db.connection(), QStringLiteral("UPDATE CONFIGURA_PIX SET SITUACAO = 'INATIVO'")).exec();
    whenModalShown([](QWidget *w) { w->close(); });
    QString codigo;
    EXPECT_FALSE(TFormPix::ReceberPix(nullptr, db.connection(), 7, reaisPix("0.5"), &codigo));
    RecebimentoVenda::GravaCodigoPix(db.connection(), 7, codigo);
    // No active settings: the fixed fields only, still a valid code.
    EXPECT_TRUE(codigo.startsWith(QStringLiteral("00020126220014BR.GOV.BCB.PIX0100"))) << codigo.toStdString();
    // Field 54, length 04, value 0.50: the amount is written with two decimals.
    EXPECT_TRUE(codigo.contains(QStringLiteral("54040.50")));
    // A refused payment still hands out its code, so it can be stored.
    EXPECT_EQ(qrcodeGravado(7), codigo);
}

}  // namespace
}  // namespace kivo
