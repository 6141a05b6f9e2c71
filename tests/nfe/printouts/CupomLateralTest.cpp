#include "ImpressaoTeste.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;
using namespace kivo::teste;

namespace {

struct CupomLateral : ::testing::Test {
    TNexoPosPrinter pos;
    TNexoNFeDANFeESCPOS danfe;
    TNFe nfe;

    void SetUp() override
    {
        danfe.setPosPrinter(&pos);
        danfe.ImprimeQRCodeLateral = true;
        danfe.ImprimeLogoLateral = true;
        danfe.ImprimeNomeFantasia = true;
        PreencherNFCe(nfe);
    }

    QString logo()
    {
        QImage img(200, 80, QImage::Format_Mono);
        img.fill(1);
        for (int y = 10; y < 70; ++y)
            for (int x = 10; x < 190; ++x)
                if ((x / 20 + y / 20) % 2 == 0)
                    img.setPixel(x, y, 0);
        const QString arquivo = pastaSaida() + u"logo.bmp"_s;
        img.save(arquivo, "BMP");
        return arquivo;
    }
};

}  // namespace

// At 48 columns the QR code and the logo stand beside the texts, and the code still reads back.
TEST_F(CupomLateral, QRCodeELogoAoLadoDoTextoEm48Colunas)
{
    const QString bytes = pastaSaida() + u"lateral-48.bin"_s;
    configurarImpressora(pos, 48, bytes);
    danfe.Logo = logo();
    ASSERT_TRUE(danfe.ModoPaginaDisponivel());
    const QString cupom = danfe.MontarDANFCe(nfe).join(u'\n');
    EXPECT_EQ(cupom.count(u"<mp>"_s), 2);
    // The text's region ends at the paper's edge (48 columns of 12 dots).
    EXPECT_TRUE(cupom.contains(u",306,0</mp_regiao>"_s));
    EXPECT_FALSE(cupom.contains(u",325,0</mp_regiao>"_s));
    // Beside the code the identification goes on separate lines.
    EXPECT_TRUE(cupom.contains(u"NFC-e nº 000000123 Série 001\r\n10/05/2024 14:30:00</n>"_s)) << cupom.toStdString();

    danfe.ImprimirDANFE(&nfe);
    const QString png = pastaSaida() + u"lateral-48.png"_s;
    EXPECT_EQ(lerQRCodes(bytes, 48, png), nfe.infNFeSupl.qrCode);
}

// At 42 columns, or on a printer without page mode, both go above and below the text.
TEST_F(CupomLateral, SemModoPaginaOQRCodeVaiAbaixo)
{
    struct Caso {
        const char *nome;
        int colunas;
        TNexoPosPrinterModelo modelo;
        bool condensado;
    };
    const Caso casos[] = {
        {"42 columns", 42, ppEscPosEpson, true},
        {"no page mode", 48, ppEscBematech, true},
        {"no condensed font", 48, ppEscPosEpson, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString bytes = pastaSaida() + u"sem-lateral.bin"_s;
        configurarImpressora(pos, caso.colunas, bytes);
        pos.setModelo(caso.modelo);
        danfe.SuportaCondensado = caso.condensado;
        EXPECT_FALSE(danfe.ModoPaginaDisponivel());
        const QString cupom = danfe.MontarDANFCe(nfe).join(u'\n');
        EXPECT_FALSE(cupom.contains(u"<mp>"_s));
        EXPECT_TRUE(cupom.contains(u"</zera></ce></lf></logo>"_s));
    }
}

// A QR code too tall for its half of the paper is printed below the text, where it fits.
TEST_F(CupomLateral, QRCodeGrandeDemaisVaiAbaixo)
{
    configurarImpressora(pos, 48, pastaSaida() + u"qr-grande.bin"_s);
    nfe.infNFeSupl.qrCode += QString(200, u'A');
    const QString cupom = danfe.MontarDANFCe(nfe).join(u'\n');
    EXPECT_EQ(cupom.count(u"<mp>"_s), 1);  // only the logo's
    EXPECT_TRUE(cupom.contains(u"\n<qrcode_tipo>"_s));
}

// A logo file that is missing or not a picture: the stored logo, never a failure.
TEST_F(CupomLateral, LogoQueNaoExisteUsaOLogoDaImpressora)
{
    const QString bytes = pastaSaida() + u"sem-logo.bin"_s;
    configurarImpressora(pos, 42, bytes);
    danfe.Logo = u"/nao/existe/logo.bmp"_s;
    danfe.ImprimirDANFE(&nfe);
    EXPECT_FALSE(lerArquivo(bytes).isEmpty());
    const QString cupom = danfe.MontarDANFCe(nfe).join(u'\n');
    EXPECT_TRUE(cupom.startsWith(u"</zera></ce></lf></logo>"_s));
}
