#include "platform/posprinter/TNexoPosPrinter.h"

#include <gtest/gtest.h>

#include <qrencode.h>

using namespace kivo;

// The printer's QR height table against the QR encoder the viewer draws with: for every
// version, the longest alphanumeric text at level M fits it and one character more does not.
TEST(QrCodeAltura, HeightsAgreeWithTheVersionsOfAQrEncoder)
{
    TNexoPosPrinter impressora;
    impressora.ConfigQRCode().LarguraModulo = 3;
    auto alturaDe = [&](int n) {
        try {
            return impressora.CalcularAlturaQRCodeAlfaNumM(QString(n, QLatin1Char('A')));
        } catch (const std::exception &) {
            return -1;  // longer than a QR code holds
        }
    };
    int tamanho = 1;
    for (int versao = 1; versao <= 40; ++versao) {
        // The longest text of this version, by the printer's table.
        const int altura = (17 + 4 * versao) * 3;
        while (alturaDe(tamanho + 1) == altura)
            ++tamanho;
        ASSERT_EQ(alturaDe(tamanho), altura) << versao;
        const QByteArray texto(tamanho, 'A');
        QRcode *qr = QRcode_encodeString(texto.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
        ASSERT_NE(qr, nullptr);
        EXPECT_EQ(qr->version, versao) << tamanho;
        QRcode_free(qr);
        if (versao < 40) {
            QRcode *maior = QRcode_encodeString(QByteArray(tamanho + 1, 'A').constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
            ASSERT_NE(maior, nullptr);
            EXPECT_EQ(maior->version, versao + 1) << tamanho + 1;
            QRcode_free(maior);
        }
        ++tamanho;
    }
    EXPECT_EQ(alturaDe(tamanho), -1);
}
