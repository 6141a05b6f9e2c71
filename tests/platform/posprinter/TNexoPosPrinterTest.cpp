/*
 * Runs the printer against ports that can be read from the other end: a file in a temporary
 * folder, a pseudo-terminal as the serial line and a TCP server on loopback. Buffer and text are
 * decoded to bytes, sent, and compared with bytes written by hand. Activation sends a start
 * sequence, so most expected output begins with it, and a call on an inactive printer opens the
 * port for that call alone. Failing ports and the height and region calculations are tested too.
 */
#include "platform/Clock.h"
#include "platform/posprinter/ENexoPosPrinterException.h"
#include "platform/posprinter/EscPosDump.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace kivo;

namespace {

QByteArray Hex(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

std::string dumpImpressora(const QByteArray &b) { return EscPosDump::legivel(b).toStdString(); }

QByteArray lerArquivoImpressora(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Epson printer on a file port in a fresh folder.
class PosPrinterArquivoTest : public ::testing::Test {
protected:
    PosPrinterArquivoTest()
    {
        impressora.setModelo(ppEscPosEpson);
        impressora.setPaginaDeCodigo(pc860);
        impressora.setPorta("file:" + saida());
    }
    QString saida() const { return dir.filePath("Recibo.bin"); }
    QByteArray capturado() const { return lerArquivoImpressora(saida()); }

    // Declared before the printer and so destroyed after it: the folder is still there when the
    // printer goes away.
    QTemporaryDir dir;
    TNexoPosPrinter impressora;
};

// What activation sends on the Epson model with page 860: reset, then table 3. Tests that change
// the page or the line spacing spell out their own start.
const QByteArray inicio = Hex("1B40 1B7403");

}  // namespace

TEST_F(PosPrinterArquivoTest, ActivationResetsThePrinterAndSelectsTheCodePage)
{
    // The spacing is added to the 24 dots of a text line: 24 + 6 = 30, sent as 1B33 1E.
    impressora.setEspacoEntreLinhas(6);
    impressora.Ativar();
    EXPECT_TRUE(impressora.Ativo());
    EXPECT_EQ(capturado(), Hex("1B40 1B7403 1B331E"));
    impressora.Desativar();
    EXPECT_FALSE(impressora.Ativo());
}

TEST_F(PosPrinterArquivoTest, PrintJoinsBufferAndTextByLineFeedsInEveryCopyAndEmptiesTheBuffer)
{
    impressora.Ativar();
    impressora.Buffer() << "</ce><n>LOJA</n>" << "Preço";
    // The buffer comes first and the text last. The false leaves out the line feed after the cut,
    // and the 2 repeats the whole job, but not the start sequence, which belongs to activation.
    impressora.Imprimir("</corte>", false, true, true, 2);
    const QByteArray via = Hex("1B6101 1B4501") + "LOJA" + Hex("1B4500 0A") + "Pre" + Hex("87") + "o" + Hex("0A 1B6405 1D5601");
    EXPECT_EQ(dumpImpressora(capturado()), dumpImpressora(inicio + via + via));
    EXPECT_TRUE(impressora.Buffer().isEmpty());

    // With true a line feed closes the job. The buffer is empty by now, so only this text goes
    // out.
    impressora.Imprimir("fim", true, false);
    EXPECT_EQ(capturado().right(4), QByteArray("fim\n"));
}

TEST_F(PosPrinterArquivoTest, DrawerCutAndStoredLogoCommands)
{
    impressora.Ativar();
    // Drawers are counted from 1 in the call and from 0 in the command, so the default gives 00
    // and drawer 2 gives 01.
    impressora.AbrirGaveta();
    impressora.AbrirGaveta(2);
    impressora.setLinhasEntreCupons(3);
    // Each cut first feeds the lines between receipts. The plain call sends a full cut (00) and
    // true a partial one (01).
    impressora.CortarPapel();
    impressora.CortarPapel(true);
    impressora.ImprimirLogo(1, 2, 1, 2);
    EXPECT_EQ(dumpImpressora(capturado()), dumpImpressora(inicio + Hex("1B700032FA") + Hex("1B700132FA") + Hex("1B6403 1D5600")
                                      + Hex("1B6403 1D5601") + Hex("1D284C0600304501020102")));
}

TEST_F(PosPrinterArquivoTest, InactivePrinterOpensThePortForOnePrint)
{
    // The file holds the start sequence too, so a single command on an inactive printer also
    // begins with a reset.
    impressora.AbrirGaveta();
    EXPECT_FALSE(impressora.Ativo());
    EXPECT_EQ(capturado(), inicio + Hex("1B700032FA"));
}

TEST_F(PosPrinterArquivoTest, PlainTextModelSendsOnlyText)
{
    // This model sends no start sequence either, yet the text is still coded in page 860: Ç and Ã
    // arrive as 80 and 8E.
    impressora.setModelo(ppTexto);
    impressora.Ativar();
    impressora.AbrirGaveta();
    impressora.CortarPapel();
    impressora.ImprimirLogo();
    impressora.Imprimir("</zera><n>AÇÃO</n></corte>", true);
    EXPECT_EQ(capturado(), Hex("41 80 8E 4F 0A"));
}

TEST_F(PosPrinterArquivoTest, PortNameKeepsItsCase)
{
    const QString caminho = dir.filePath("Captura/SAIDA.bin");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Captura")));
    // A bare path works as a file port, without the "file:" prefix.
    impressora.setPorta(caminho);
    impressora.Imprimir("x", true);
    EXPECT_EQ(impressora.Porta(), caminho);
    EXPECT_EQ(lerArquivoImpressora(caminho), inicio + "x\n");
}

TEST_F(PosPrinterArquivoTest, ABadTagSendsNothingAndTheBufferIsEmptied)
{
    impressora.Ativar();
    // The good first line matters: it must not be printed either, which shows that the whole job
    // is decoded before a byte is sent. Emptying the buffer keeps the bad line out of the next
    // job.
    impressora.Buffer() << "linha 1" << "<qrcode_largura>99</qrcode_largura>";
    EXPECT_THROW(impressora.Imprimir(), ENexoPosPrinterException);
    EXPECT_EQ(capturado(), inicio);
    EXPECT_TRUE(impressora.Buffer().isEmpty());
}

TEST_F(PosPrinterArquivoTest, LogFileGetsWhatWasSent)
{
    // The log stamps each entry with the time, so the clock is held still to make the text
    // predictable.
    Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 5, 1), QTimeZone("America/Sao_Paulo")));
    impressora.setArqLog(dir.filePath("POSPRINTER_20261217.TXT"));
    impressora.Ativar();
    impressora.AbrirGaveta();
    Clock::reset();
    // One entry per send, headed by the operation and its byte count. Control bytes are written in
    // braces and printable ones as they are, so the 32 of the drawer command reads as "2".
    EXPECT_EQ(QString::fromUtf8(lerArquivoImpressora(impressora.ArqLog())),
              "-- 17/12/2026 09:05:01.000 Ativar (5 bytes)\n{1B}@{1B}t{03}\n"
              "-- 17/12/2026 09:05:01.000 AbrirGaveta (5 bytes)\n{1B}p{00}2{FA}\n");
}

TEST(TNexoPosPrinter, PortsThatCannotBeOpenedFailNamingThePort)
{
    QTemporaryDir dir;
    // A port on loopback that nobody listens on.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which lets the system choose a free one; getsockname then tells which. The
    // socket is closed without listening, so a connection to that port is refused.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    const QString tcpFechada = QStringLiteral("tcp:127.0.0.1:%1").arg(ntohs(a.sin_port));

    const QString portas[] = {
        "/dev/usb/lp9",
        dir.filePath("nao/existe/Recibo.bin"),
        "/dev/ttyUSB97",
        tcpFechada,
        "COM1",
        "RAW:EPSON TM-T20",
        "",
        "file:",
    };
    for (const QString &porta : portas) {
        SCOPED_TRACE(porta.toStdString());
        TNexoPosPrinter impressora;
        impressora.setModelo(ppEscPosEpson);
        impressora.setPorta(porta);
        // Gives the failing Imprimir something to throw away, so the check for an empty buffer
        // means something.
        impressora.Buffer() << "texto";
        try {
            impressora.Ativar();
            FAIL() << "opened";
        } catch (const ENexoPosPrinterException &e) {
            // An empty port has no name to quote, so its message is recognised by its wording.
            EXPECT_TRUE(porta.isEmpty() ? e.mensagem().contains("não informad") : e.mensagem().contains(porta.trimmed()))
                << e.what();
        }
        EXPECT_FALSE(impressora.Ativo());
        // The printer is inactive, so this print tries to open the port again and fails the same
        // way.
        EXPECT_THROW(impressora.Imprimir(), ENexoPosPrinterException);
        EXPECT_TRUE(impressora.Buffer().isEmpty());
    }
    // The printer must not create missing folders on the way to a file port.
    EXPECT_FALSE(QFile::exists(dir.filePath("nao")));
}

TEST(TNexoPosPrinter, SerialPortSendsEveryByteAtTheConfiguredSpeed)
{
    // The master side plays the printer. The other side cannot be opened until grantpt and
    // unlockpt have run, and O_NOCTTY keeps it from becoming the terminal of the test process.
    const int mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(mestre, 0);
    ASSERT_EQ(::grantpt(mestre), 0);
    ASSERT_EQ(::unlockpt(mestre), 0);
    // Reached through a link, as /dev/serial/by-id/... names a USB serial printer.
    QTemporaryDir dir;
    const QString link = dir.filePath("usb-Printer-if00");
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(::ptsname(mestre)), link));

    TNexoPosPrinter impressora;
    impressora.setModelo(ppEscPosEpson);
    impressora.setPaginaDeCodigo(pc850);
    impressora.setPorta(link);
    impressora.setVelocidade(19200);
    impressora.Ativar();
    // The line is set to the printer's speed, raw.
    termios t{};
    // Both sides of a pseudo-terminal share their settings, so the master can read the speed the
    // printer set. Ativar has to come first.
    ASSERT_EQ(::tcgetattr(mestre, &t), 0);
    // Nothing reads the master until both calls return, so the bytes wait in the kernel's terminal
    // buffer meanwhile.
    impressora.Imprimir(QString(3000, 'x') + "</corte>");
    impressora.AbrirGaveta();

    const QByteArray esperado = Hex("1B40 1B7402") + QByteArray(3000, 'x') + Hex("1B6405 1D5601 1B700032FA");
    QByteArray recebido;
    // The bytes arrive in pieces of any size. If some never come, poll gives up after 3 seconds
    // and the comparison fails instead of the test hanging.
    while (recebido.size() < esperado.size()) {
        pollfd p{mestre, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0)
            break;
        char buf[4096];
        const ssize_t n = ::read(mestre, buf, sizeof buf);
        if (n <= 0)
            break;
        recebido.append(buf, n);
    }
    EXPECT_EQ(dumpImpressora(recebido), dumpImpressora(esperado));
    EXPECT_EQ(::cfgetospeed(&t), B19200);
    impressora.Desativar();
    ::close(mestre);
}

TEST(TNexoPosPrinter, NetworkPrinterGetsTheJobAndIsReachedAgainAfterItHangsUp)
{
    const int servidor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(servidor, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(servidor, 4), 0);
    ::getsockname(servidor, reinterpret_cast<sockaddr *>(&a), &len);

    // The printer takes one job per connection: it reads until a cut and hangs up.
    std::vector<QByteArray> trabalhos;
    std::thread impressoraDeRede([&] {
        for (int i = 0; i < 2; ++i) {
            const int c = ::accept(servidor, nullptr, nullptr);
            if (c < 0)
                return;
            QByteArray job;
            char buf[1024];
            // TCP may split or join what was sent, so the end of a job is known by its cut command
            // and not by the size of a read.
            while (!job.endsWith(Hex("1D5601"))) {
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 5000) <= 0)
                    break;
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                job.append(buf, n);
            }
            trabalhos.push_back(job);
            ::close(c);
        }
    });

    TNexoPosPrinter impressora;
    impressora.setModelo(ppEscPosEpson);
    impressora.setPaginaDeCodigo(pc1252);
    // An address and port without a prefix also name a network printer.
    impressora.setPorta(QStringLiteral("127.0.0.1:%1").arg(ntohs(a.sin_port)));
    impressora.Ativar();
    impressora.Imprimir("Um</corte>");
    // Allows the server up to two seconds (100 x 20 ms) to take the first job.
    for (int i = 0; i < 100 && trabalhos.empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The server hangs up after each job, so this one has to travel over a new connection.
    impressora.Imprimir("Dois</corte>");
    // The jobs are examined only after the thread has ended.
    impressoraDeRede.join();
    ::close(servidor);

    ASSERT_EQ(trabalhos.size(), 2u);
    EXPECT_EQ(dumpImpressora(trabalhos[0]), dumpImpressora(Hex("1B40 1B7410") + "Um" + Hex("1B6405 1D5601")));
    // No start sequence here: connecting again within one activation does not repeat the reset.
    EXPECT_EQ(dumpImpressora(trabalhos[1]), dumpImpressora(QByteArray("Dois") + Hex("1B6405 1D5601")));
}

TEST(TNexoPosPrinter, HeightsAndPageModeRegion)
{
    TNexoPosPrinter impressora;
    // 24 dots a line, and 30 once 6 dots of spacing are added.
    EXPECT_EQ(impressora.CalcularAlturaTexto(10), 240);
    impressora.setEspacoEntreLinhas(6);
    EXPECT_EQ(impressora.CalcularAlturaTexto(10), 300);

    // QR code height: (17 + 4 v) modules for the smallest version v that holds the text.
    impressora.ConfigQRCode().LarguraModulo = 4;
    // The sizes sit on version limits at error level M: 20 characters fit version 1 (21 modules x
    // 4 = 84), 21 need version 2 (25 x 4 = 100), and 3391 is the most version 40 takes (177 x 4 =
    // 708). Empty text still counts as version 1.
    struct Caso {
        int tamanho;
        int altura;
    } casos[] = {{0, 84}, {20, 84}, {21, 100}, {90, 132}, {311, 228}, {312, 244}, {3391, 708}};
    for (const auto &c : casos)
        EXPECT_EQ(impressora.CalcularAlturaQRCodeAlfaNumM(QString(c.tamanho, 'A')), c.altura) << c.tamanho;
    EXPECT_THROW(impressora.CalcularAlturaQRCodeAlfaNumM(QString(3392, 'A')), ENexoPosPrinterException);

    // Height comes before width in the call and in the tag, but the command below wants width
    // first: 4501 is 325 and 2C01 is 300, low byte first.
    EXPECT_EQ(impressora.ConfigurarRegiaoModoPagina(270, 0, 300, 325), "<mp_regiao>270,0,300,325,0</mp_regiao>");
    impressora.setModelo(ppEscPosEpson);
    EXPECT_EQ(impressora.DecodificarTags(impressora.ConfigurarRegiaoModoPagina(270, 0, 300, 325)),
              Hex("1B57 0E01 0000 4501 2C01 1B5400 1D240000 1B240000 1B331E"));
}

// A picture taller than a band: a black line at the top and the bottom of a 600 x 500 page.
TEST_F(PosPrinterArquivoTest, APicturePrintsInBandsAcrossThePaperThenFeedsAndCuts)
{
    QImage pagina(600, 500, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    for (int x = 0; x < pagina.width(); ++x) {
        pagina.setPixel(x, 0, qRgb(0, 0, 0));
        pagina.setPixel(x, pagina.height() - 1, qRgb(0, 0, 0));
    }
    impressora.setColunasFonteNormal(42);  // 504 dots
    impressora.setLinhasEntreCupons(3);
    impressora.ImprimirImagem(pagina);

    const QByteArray b = capturado();
    ASSERT_TRUE(b.startsWith(inicio)) << dumpImpressora(b);
    // The 600 dots come down to 504 (63 bytes a line) and the 500 lines to 420, in bands of at
    // most 240 lines, one below the other.
    QList<int> faixas;
    // A band is an 8-byte header followed by its dots. Each turn jumps over both, 8 + 63 x 240
    // bytes for a full band, so picture data that happens to look like a header is not counted.
    for (qsizetype i = b.indexOf(Hex("1D7630")); i >= 0; i = b.indexOf(Hex("1D7630"), i + 1)) {
        // Sizes are sent low byte first. quint8 is needed because a plain char may be negative and
        // would spoil the sum.
        const int bytesLinha = quint8(b[i + 4]) | (quint8(b[i + 5]) << 8);
        const int linhas = quint8(b[i + 6]) | (quint8(b[i + 7]) << 8);
        EXPECT_EQ(bytesLinha, 63);
        faixas << linhas;
        i += 8 + qsizetype(bytesLinha) * linhas - 1;
    }
    EXPECT_EQ(faixas, (QList<int>{240, 180}));
    EXPECT_TRUE(b.endsWith(Hex("1B6403 1D5600"))) << dumpImpressora(b.right(16));

    // A text-only printer cannot: told, and nothing is sent.
    QFile::remove(saida());
    impressora.setModelo(ppTexto);
    EXPECT_THROW(impressora.ImprimirImagem(pagina), ENexoPosPrinterException);
    EXPECT_FALSE(QFile::exists(saida()));
}
