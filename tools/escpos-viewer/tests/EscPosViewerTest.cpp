/*
 * Tests the viewer end to end: the program's own printer class writes a job to a file in a
 * temporary directory, and the tests interpret those bytes and compare the bands, the text or the
 * image with what was printed. Two of them start the built viewer as a separate process, to cover
 * its options and exit codes. Codes are checked by an external decoder, zbarimg, and those tests
 * are skipped where it is not installed. Each test gets a fresh fixture, so its directory, printer
 * settings and capture are its own.
 */
#include "EscPosImagem.h"
#include "EscPosInterpretador.h"
#include "EscPosTexto.h"

#include "platform/posprinter/TNexoPosPrinter.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Drawing text needs the GUI application (offscreen in tests).
class AplicacaoGrafica : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Qt allows one application object per process, so an existing one is kept. The arguments
        // are static because QGuiApplication holds on to argc and argv for as long as it lives.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nome[] = "escpos_viewer_tests";
            static char *argv[] = {nome, nullptr};
            new QGuiApplication(argc, argv);
        }
    }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto *ambiente = ::testing::AddGlobalTestEnvironment(new AplicacaoGrafica);

// A file that cannot be opened gives an empty array, which shows up as a failed comparison in the
// caller.
QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A receipt printed by the program's printer onto a file port, then looked at.
class EscPosViewerTest : public ::testing::Test {
protected:
    // Sets up 32 columns of font A as the default paper; tests that need a wider one change it
    // before printing.
    EscPosViewerTest()
    {
        impressora.setModelo(ppEscPosEpson);
        impressora.setPaginaDeCodigo(pc860);
        impressora.setColunasFonteNormal(32);
        impressora.setPorta("file:" + captura());
    }
    QString captura() const { return dir.filePath("cupom.bin"); }

    // Reads the capture again on each call, so it reflects what has been printed so far. Only the
    // paper width is taken from the printer: the starting table stays pcUTF8 although the printer
    // uses pc860, so the interpreter is not told which table the job was written in.
    std::vector<EscPosFaixa> faixas()
    {
        EscPosInterpretador::Opcoes o;
        o.larguraPontos = impressora.LarguraPontos();
        return EscPosInterpretador(o).interpretar(lerArquivo(captura()));
    }
    QString texto() { return EscPosTexto::gerar(faixas(), impressora.LarguraPontos()); }

    // What zbarimg reads in a PNG of the receipt ("" when it reads nothing).
    QString zbar(const QString &png)
    {
        // If the decoder fails or runs past 30 seconds, the result is whatever it had printed.
        // Trimming removes the newline that ends its output.
        QProcess p;
        p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Declared before the printer, so it is destroyed after it and the directory outlives the port
    // that writes into it.
    QTemporaryDir dir;
    TNexoPosPrinter impressora;
};

// GTEST_SKIP returns from the function it stands in, so this must be used directly in a test body;
// in a helper it would leave only the helper.
#define PRECISA_DE_ZBARIMG()                                                                                          \
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())                                           \
    GTEST_SKIP() << "zbarimg not found: install the Debian package zbar-tools to decode the receipt's codes"

}  // namespace

// Goes through the real program, from the printed job to the PNG file, and expects the decoder to
// return the exact address that was encoded.
TEST_F(EscPosViewerTest, QrCodeOfAPrintedReceiptIsReadBackFromThePng)
{
    PRECISA_DE_ZBARIMG();
    const QString conteudo = QStringLiteral(
        "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35261212345678000195650010000001231000001234|2|2|1|"
        "6B2F1C0E8D0A9F3E2B7C4D5E6F7A8B9C0D1E2F3A");
    // The viewer is started below without --colunas and assumes 48, so the printer has to use the
    // same width.
    impressora.setColunasFonteNormal(48);
    impressora.Buffer() << "</zera></ce><n>LOJA EXEMPLO</n>"
                        << "</ce>Consulta via leitor de QR Code"
                        << "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>4</qrcode_largura>"
                               "<qrcode>" + conteudo + "</qrcode>"
                        << "</corte>";
    impressora.Imprimir();

    const QString png = dir.filePath("cupom.png");
    QProcess viewer;
    viewer.start(QStringLiteral(KIVO_ESCPOS_VIEWER),
                 {QStringLiteral("--png"), png, QStringLiteral("--texto"), dir.filePath("cupom.txt"), captura()});
    ASSERT_TRUE(viewer.waitForFinished(30000));
    ASSERT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
    EXPECT_EQ(zbar(png), conteudo);
    // The text form carries the QR content as the description of its figure, in brackets.
    EXPECT_TRUE(QString::fromUtf8(lerArquivo(dir.filePath("cupom.txt"))).contains("[QR Code: " + conteudo + "]"));
}

TEST_F(EscPosViewerTest, BarcodesAreDrawnSoAScannerReadsThem)
{
    PRECISA_DE_ZBARIMG();
    // The cases cover an even run of digits, which subset C packs two to a symbol, an odd run of
    // 19 that leaves one digit after nine pairs, and text with letters and braces.
    struct Caso {
        const char *tag;
        const char *dados;
    } casos[] = {
        {"code128c", "35261212345678000195590000123450000012345678"},
        {"code128c", "3526121234567800019"},  // odd count: the last digit in subset B
        {"code128", "KIVO-PDV {1}"},
    };
    impressora.setColunasFonteNormal(48);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dados);
        // Starts each case from no capture, so the image holds one barcode and the decoder cannot
        // return the previous one.
        QFile::remove(captura());
        impressora.Imprimir(QStringLiteral("</ce><%1>%2</%1>\n").arg(c.tag, c.dados));
        const QString png = dir.filePath("barras.png");
        ASSERT_TRUE(EscPosImagem::gerar(faixas(), impressora.LarguraPontos()).save(png));
        EXPECT_EQ(zbar(png), QString::fromLatin1(c.dados));
    }
}

TEST_F(EscPosViewerTest, TextFormShowsLinesAsPrinted)
{
    // One job covers alignment, both fonts, double width, wrapping, page mode and the cut. The
    // drawer is opened in a separate call and must appear after them.
    impressora.Buffer() << "</zera></ce><n>LOJA</n>"
                        << "</ae>Preço à vista: 5,00"
                        << "</linha_simples>"
                        << "<c></linha_simples>"
                        << "</fn></ad>Direita"
                        << "<ce><e>Grande</e></ce>"
                        << "Uma linha longa demais que passa das trinta e duas colunas"
                        << "<mp>" + impressora.ConfigurarRegiaoModoPagina(0, 0, 48, 192) + "Esquerda\nlado"
                               + impressora.ConfigurarRegiaoModoPagina(192, 0, 48, 192) + "Direita</mp>"
                        << "</corte>";
    impressora.Imprimir();
    impressora.AbrirGaveta();
    // The paper is 32 columns, or 384 dots. LOJA takes 48 dots, so centring leaves 168 on the
    // left, 14 spaces. The condensed rule has 42 dashes, as 384 / 9 rounds down to 42, and so is
    // longer than the normal one in text. The long line breaks after 32 characters and keeps its
    // space at the start of the next. The second region begins at dot 192, column 16.
    EXPECT_EQ(texto().toStdString(),
              "              LOJA\n"
              "Preço à vista: 5,00\n"
              "--------------------------------\n"
              "------------------------------------------\n"
              "                         Direita\n"
              "          Grande\n"
              "Uma linha longa demais que passa\n"
              " das trinta e duas colunas\n"
              "Esquerda        Direita\n"
              "lado\n"
              "\n\n\n\n\n"
              "======== corte parcial =========\n"
              "[gaveta 1 aberta]\n");
}

// Measures ink instead of comparing pixels with a stored picture, so the result does not hang on
// the exact shapes of the installed font.
TEST_F(EscPosViewerTest, ImageShowsSizesAndRules)
{
    // Dark columns of a one-line receipt: first and last x with ink.
    auto tinta = [this](const QString &linha) {
        QFile::remove(captura());
        impressora.Imprimir(linha + "\n");
        const QImage img = EscPosImagem::gerar(faixas(), impressora.LarguraPontos());
        // Start values lie outside the image on opposite sides, so the first dark pixel replaces
        // both.
        int primeiro = img.width(), ultimo = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    primeiro = qMin(primeiro, x);
                    ultimo = qMax(ultimo, x);
                }
        // Taking off the margin makes 0 the left edge of the printable area.
        return std::pair{primeiro - EscPosImagem::margem, ultimo - EscPosImagem::margem};
    };
    const auto regra = tinta("</linha_simples>");
    // A rule has to span the paper; the few dots allowed at each end leave room for the blank
    // sides of a dash.
    EXPECT_LT(regra.first, 4);
    EXPECT_GT(regra.second, impressora.LarguraPontos() - 5);
    const auto normal = tinta("MMMM");
    const auto expandido = tinta("<e>MMMM</e>");
    const int larguraNormal = normal.second - normal.first;
    // Double width should double the distance between the outer ink edges; 4 dots of tolerance
    // absorb rounding in the scaled glyphs.
    EXPECT_NEAR(expandido.second - expandido.first, 2 * larguraNormal, 4);
    const auto condensado = tinta("<c>MMMM</c>");
    EXPECT_LT(condensado.second - condensado.first, larguraNormal);
}

// Follows a small bitmap from a PNG file through the printer and back to a figure band, where each
// dot must be where it was drawn.
TEST_F(EscPosViewerTest, BitmapComesOutDotForDot)
{
    QImage logo(20, 3, QImage::Format_RGB32);
    logo.fill(Qt::white);
    for (int x = 0; x < 20; x += 3)
        logo.setPixel(x, x % 3, qRgb(0, 0, 0));
    const QString arquivo = dir.filePath("logo.png");
    ASSERT_TRUE(logo.save(arquivo));
    impressora.Imprimir("<bmp>" + arquivo + "</bmp>");
    const auto f = faixas();
    // The job has no line feed or cut, so the figure must be the only band. The assertion also
    // guards the f[0] accesses below.
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(f[0].tipo, EscPosFaixa::Figura);
    // Raster data comes in whole bytes of 8 dots, so a 20-dot row takes 24. Columns 20 to 23 are
    // padding and must come out white.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(qGray(f[0].imagem.pixel(x, y)) < 128, x < 20 && x % 3 == 0 && y == x % 3) << x << "," << y;
}

// The name lies in a fresh temporary directory and is never created. Exit code 1 tells an
// unreadable file from a bad argument, which gives 2, and the message must name the file.
TEST_F(EscPosViewerTest, ViewerReportsAFileItCannotRead)
{
    QProcess viewer;
    viewer.start(QStringLiteral(KIVO_ESCPOS_VIEWER), {dir.filePath("nao-existe.bin")});
    ASSERT_TRUE(viewer.waitForFinished(30000));
    EXPECT_EQ(viewer.exitCode(), 1);
    EXPECT_TRUE(viewer.readAllStandardError().contains("nao-existe.bin"));
}
