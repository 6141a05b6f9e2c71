/*
 * Points TDMImpressao at a terminal row in the test database and at a file that takes the
 * printer's place, then compares the bytes written with the expected command sequence. The fixture
 * tests store the row first, build the object, call ConfiguraImpressora and only then print,
 * because configuring already opens the port and sends the initialisation bytes. Expected output
 * therefore starts with those bytes unless the terminal is plain text. Tests that loop over
 * several terminals delete the row before inserting the next one.
 */
#include "ImpressaoTeste.h"

#include "platform/posprinter/ENexoPosPrinterException.h"
#include "sale/impressao/TDMImpressao.h"

#include <QDir>

namespace kivo::test {
namespace {

// Spaces only group the digits by command and are dropped before decoding, so H("1B4500 0A") gives
// the four bytes 1B 45 00 0A.
QByteArray H(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// ESC @ and the character table of code page 860.
const QByteArray inicio = H("1B40 1B7403");

TEST(TDMImpressaoModelo, EveryNameOfTheTableGivesItsModelAndAnyOtherPlainText)
{
    // The match is exact: lower-case "epson" and " EPSON" with a leading space both fall to plain
    // text. Two names may share a model, as ELGIN and EPSON do.
    const std::pair<const char *, TNexoPosPrinterModelo> casos[] = {
        {"DARUMA", ppEscDaruma},     {"BEMATECH", ppEscBematech}, {"ELGIN", ppEscPosEpson},
        {"DIEBOLD", ppEscDiebold},   {"EPSON", ppEscPosEpson},    {"VOX", ppEscVox},
        {"POSSTAR", ppEscPosStar},   {"JIANG", ppEscZJiang},      {"GPRINTER", ppEscGPrinter},
        {"EPSONP2", ppEscEpsonP2},   {"epson", ppTexto},          {" EPSON", ppTexto},
        {"TANCA", ppTexto},          {"", ppTexto},
    };
    for (const auto &[nome, modelo] : casos)
        EXPECT_EQ(TDMImpressao::ModeloImpressora(QString::fromLatin1(nome)), modelo) << nome;
}

TEST_F(ImpressaoTest, OnlyARollPrinterTerminalIsConfiguredOrPrintsTheLogo)
{
    // The logo is in place before the loop, so a missing output file is explained by the terminal
    // type and not by the lack of an image to print.
    logo();
    const QVariant tipos[] = {QStringLiteral("1"), QStringLiteral("3"), QString(), QVariant()};
    for (const QVariant &tipo : tipos) {
        executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
        terminal({{QStringLiteral("TIPOIMPRESSORA"), tipo}});
        TDMImpressao dm(*dados);
        dm.ConfiguraImpressora();
        dm.ImprimeLogo();
        EXPECT_FALSE(dm.PosPrinter().Ativo()) << tipo.toString().toStdString();
        EXPECT_EQ(dm.PosPrinter().Modelo(), ppTexto);
        EXPECT_TRUE(dm.PosPrinter().Porta().isEmpty());
        // Configuring a roll printer writes its initialisation bytes at once, so the absence of
        // the file shows that the port was never opened.
        EXPECT_FALSE(QFile::exists(saida())) << tipo.toString().toStdString();
    }

    // No row for this workstation: nothing either.
    executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
    TDMImpressao semTerminal(*dados);
    semTerminal.ConfiguraImpressora();
    EXPECT_FALSE(semTerminal.PosPrinter().Ativo());

    terminal();
    TDMImpressao dm(*dados);
    dm.ConfiguraImpressora();
    EXPECT_TRUE(dm.PosPrinter().Ativo());
    EXPECT_EQ(dm.PosPrinter().Modelo(), ppEscPosEpson);
    // ImprimeLogo is not called for this terminal, so the file holds just what configuring sends.
    EXPECT_EQ(legivel(impresso()), legivel(inicio));
}

TEST_F(ImpressaoTest, SettingsThatAreNotNumbersTakeTheirDefaults)
{
    struct Caso {
        QVariantMap colunas;
        int velocidade, colunasNormal, linhasEntreCupons, espaco, kc1, kc2, fx, fy;
    };
    const QVariant nulo;
    // A null or non-numeric column falls back to its default. "3,5" is not a whole number and
    // gives 5, not 3, while " 3" is still read as 3. The second case leaves COLUNAS out, so the
    // fixture's 40 applies instead of the default 42.
    const Caso casos[] = {
        {{{"COLUNAS", nulo}, {"LINHAS_ENTRE_CUPOM", "abc"}, {"ESPACO_ENTRE_LINHAS", " "}, {"L1", nulo}, {"L2", nulo},
          {"L3", nulo}, {"L4", nulo}, {"VELOCIDADE", 19200}},
         19200, 42, 5, 0, 32, 32, 1, 1},
        {{{"LINHAS_ENTRE_CUPOM", "3,5"}, {"ESPACO_ENTRE_LINHAS", nulo}}, 115200, 40, 5, 0, 32, 32, 1, 1},
        {{{"COLUNAS", 48}, {"LINHAS_ENTRE_CUPOM", " 3"}, {"ESPACO_ENTRE_LINHAS", "6"}, {"L1", 48}, {"L2", 49},
          {"L3", 2}, {"L4", 1}, {"VELOCIDADE", 9600}},
         9600, 48, 3, 6, 48, 49, 1, 2},  // L3 is "Fator Y" on the terminal form, L4 "Fator X"
    };
    for (const Caso &caso : casos) {
        executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
        terminal(caso.colunas);
        TDMImpressao dm(*dados);
        dm.ConfiguraImpressora();
        const TNexoPosPrinter &p = dm.PosPrinter();
        const std::string onde = QStringList(caso.colunas.keys()).join(u',').toStdString();
        EXPECT_EQ(p.Velocidade(), caso.velocidade) << onde;
        EXPECT_EQ(p.ColunasFonteNormal(), caso.colunasNormal) << onde;
        EXPECT_EQ(p.LinhasEntreCupons(), caso.linhasEntreCupons) << onde;
        EXPECT_EQ(p.EspacoEntreLinhas(), caso.espaco) << onde;
        EXPECT_EQ(p.ConfigLogo().KeyCode1, caso.kc1) << onde;
        EXPECT_EQ(p.ConfigLogo().KeyCode2, caso.kc2) << onde;
        EXPECT_EQ(p.ConfigLogo().FatorX, caso.fx) << onde;
        EXPECT_EQ(p.ConfigLogo().FatorY, caso.fy) << onde;
        // The printer's own settings are left as they are.
        EXPECT_EQ(p.ConfigQRCode().Tipo, 2);
        EXPECT_EQ(p.ConfigQRCode().LarguraModulo, 4);
        EXPECT_EQ(p.ConfigQRCode().ErrorLevel, 0);
        EXPECT_FALSE(p.ConfigBarras().MostrarCodigo);
    }
}

TEST_F(ImpressaoTest, ThePortKeepsItsCaseAndAGivenPortTakesThePlaceOfTheTerminals)
{
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("Rolo")));
    const QString arquivo = pasta.filePath(QStringLiteral("Rolo/PDV-Caixa.BIN"));
    terminal({{QStringLiteral("PORTA"), QStringLiteral("file:") + arquivo}});
    TDMImpressao dm(*dados);
    dm.ConfiguraImpressora();
    EXPECT_EQ(dm.PosPrinter().Porta(), QStringLiteral("file:") + arquivo);
    EXPECT_EQ(lerArquivo(arquivo), inicio);
    EXPECT_FALSE(QFile::exists(arquivo.toLower()));

    // A second call on the same object moves it to the new port, which receives its own
    // initialisation bytes.
    dm.ConfiguraImpressora(porta());
    EXPECT_EQ(dm.PosPrinter().Porta(), porta());
    EXPECT_EQ(impresso(), inicio);
}

TEST_F(ImpressaoTest, APortThatCannotBeOpenedReachesTheCallerNamingIt)
{
    // The folder is never created, so opening the port has to fail.
    const QString ausente = pasta.filePath(QStringLiteral("nao-existe/lp0"));
    terminal({{QStringLiteral("PORTA"), ausente}});
    TDMImpressao dm(*dados);
    try {
        dm.ConfiguraImpressora();
        ADD_FAILURE() << "no error";
    } catch (const ENexoPosPrinterException &e) {
        EXPECT_TRUE(e.mensagem().contains(ausente)) << e.what();
    }
    // A failed opening must leave the printer inactive, even though the object outlives the
    // exception.
    EXPECT_FALSE(dm.PosPrinter().Ativo());
}

TEST_F(ImpressaoTest, ATagTextOnTheFilePortGivesEscPosBytesForEpsonAndPlainTextForAnyOtherName)
{
    // Line ends are mixed on purpose: the CR LF after PEDIDO must come out as a single 0A, like
    // the plain LF of the other lines.
    const QString texto = QStringLiteral("<n>PEDIDO</n>\r\n</linha_simples>\n<c>PÃO</c>\n</corte>\n");
    struct Caso {
        const char *modelo;
        QByteArray bytes;
    };
    // The rule takes its 40 dashes from COLUNAS, and the feed of 5 is the default of
    // LINHAS_ENTRE_CUPOM. In plain text no initialisation is sent, and the removed rule leaves an
    // empty line, hence two line feeds in a row. In neither case does the line break after the cut
    // tag produce a byte.
    const Caso casos[] = {
        // bold on, text, bold off; rule of 40; condensed, "PÃO" in 860, condensed off; feed 5 lines, partial cut
        {"EPSON", inicio + H("1B4501") + "PEDIDO" + H("1B4500 0A") + QByteArray(40, '-') + H("0A 1B4D01") + "P"
                      + H("8E") + "O" + H("1B4D00 0A 1B6405 1D5601")},
        // every tag removed, the text kept
        {"XPTO", QByteArray("PEDIDO\n\nP\x8EO\n")},
    };
    for (const Caso &caso : casos) {
        // Without the removal, bytes of the previous model could be compared with this one's.
        QFile::remove(saida());
        executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
        terminal({{QStringLiteral("MODELO"), QString::fromLatin1(caso.modelo)}});
        TDMImpressao dm(*dados);
        dm.ConfiguraImpressora();
        dm.ImprimeTexto(texto);
        EXPECT_EQ(legivel(impresso()), legivel(caso.bytes)) << caso.modelo;
    }
}

TEST_F(ImpressaoTest, TheLogoFileIsPrintedCentredWhenItExists)
{
    terminal();
    TDMImpressao dm(*dados);
    dm.ConfiguraImpressora();
    dm.ImprimeLogo();  // no logo in the parameter row
    EXPECT_EQ(impresso(), inicio);

    const QString arquivo = logo();
    dm.ImprimeLogo();
    const QByteArray depois = impresso().mid(inicio.size());
    // centre, the line, then a raster image of 48 x 16 dots (6 bytes a row)
    ASSERT_TRUE(depois.startsWith(H("1B6101 0A 1D763000 0600 1000"))) << legivel(depois);
    // 3 bytes centre, 1 is the line feed, 8 are the raster header and 96 the image, 108 in all;
    // nothing may follow the image.
    EXPECT_EQ(depois.size(), 3 + 1 + 8 + 6 * 16);

    // The parameter row still names the deleted file, so the unchanged size shows that a missing
    // image adds no bytes, not even the centring.
    QFile::remove(arquivo);
    dm.ImprimeLogo();
    EXPECT_EQ(impresso().size(), inicio.size() + depois.size());
}

TEST_F(ImpressaoTest, WithoutTheAutomaticCutAPartialCutGoesFirst)
{
    terminal({{QStringLiteral("LINHAS_ENTRE_CUPOM"), QStringLiteral("2")}});
    TDMImpressao dm(*dados);
    dm.ConfiguraImpressora();
    // With the cut switched off after configuring, the feed of 2 lines and the cut come before the
    // text, and "OK" ends the output with no cut of its own.
    dm.PosPrinter().setCortaPapel(false);
    dm.ImprimeTexto(QStringLiteral("OK"));
    EXPECT_EQ(legivel(impresso()), legivel(inicio + H("1B6402 1D5601") + "OK"));
}

}  // namespace
}  // namespace kivo::test
