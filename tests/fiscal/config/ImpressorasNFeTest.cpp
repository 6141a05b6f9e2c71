#include "DadosNFeTeste.h"

#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TNexoNFe.h"
#include "platform/posprinter/ENexoPosPrinterException.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QFile>

namespace kivo::test {
namespace {

TEST(ImpressorasNFeTest, PrinterModelByItsExactUpperCaseName)
{
    const struct {
        const char *nome;
        TNexoPosPrinterModelo modelo;
    } casos[] = {
        {"DARUMA", ppEscDaruma},   {"BEMATECH", ppEscBematech}, {"ELGIN", ppEscPosEpson}, {"DIEBOLD", ppEscDiebold},
        {"EPSON", ppEscPosEpson},  {"VOX", ppEscVox},           {"POSSTAR", ppEscPosStar}, {"JIANG", ppEscZJiang},
        {"GPRINTER", ppEscGPrinter}, {"EPSONP2", ppEscEpsonP2}, {"TEXTO", ppTexto},       {"epson", ppTexto},
        {"EPSON ", ppTexto},       {"", ppTexto},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TdmNFe::ModeloImpressora(QString::fromLatin1(c.nome)), c.modelo) << c.nome;
}

TEST(ImpressorasNFeTest, CodePageByName)
{
    const struct {
        const char *nome;
        int pagina;
    } casos[] = {
        {"pcNone", pcNone}, {"pc437", pc437}, {"pc850", pc850}, {"pc852", pc852}, {"pc860", pc860},
        {"pcUTF8", pcUTF8}, {"pc1252", pc1252}, {"PC850", pc850}, {"850", -1}, {"cp850", -1}, {"", -1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TdmNFe::StrToPaginaCodigo(QString::fromLatin1(c.nome)), c.pagina) << c.nome;
}

class ImpressoraBobinaTest : public DadosNFeTest {
protected:
    ImpressoraBobinaTest() { porta = pasta.filePath(u"Recibos/Cupom.PRN"_s); }

    QVariantMap linhaTerminal() const
    {
        return {{u"TIPOIMPRESSORA"_s, u"2"_s},   {u"MODELO"_s, u"ELGIN"_s},
                {u"PORTA"_s, u"file:"_s + porta}, {u"VELOCIDADE"_s, 9600},
                {u"PAGINA_CODIGO"_s, u"pc850"_s}, {u"COLUNAS"_s, QVariant()},
                {u"L1"_s, QVariant()},            {u"L2"_s, 40},
                {u"L3"_s, 2},                     {u"L4"_s, QVariant()},
                {u"QRCODE_LATERAL"_s, u"N"_s},    {u"LARGURA_BOBINA"_s, 576},
                {u"MARGEM_DIREITA"_s, 1.5},       {u"MARGEM_ESQUERDA"_s, 2},
                {u"MARGEM_INFERIOR"_s, 3},        {u"MARGEM_SUPERIOR"_s, 4.25},
                {u"LINHAS_ENTRE_CUPOM"_s, u"3"_s}, {u"ESPACO_ENTRE_LINHAS"_s, u"2"_s}};
    }

    QString porta;
};

// The roll printer and the roll DANFCe as the terminal's row and the installation's rows say.
TEST_F(ImpressoraBobinaTest, RollPrinterFromTheTerminalRow)
{
    QDir().mkpath(pasta.filePath(u"Recibos"_s));
    terminal(linhaTerminal());
    parametros(u"PATHPDF_NFE = :P, LOGOMARCA = :L"_s,
               {{u"P"_s, pasta.filePath(u"pdf-nfce"_s)}, {u"L"_s, pasta.filePath(u"nao-existe.bmp"_s)}});
    dm->ImpressoraBobina(u"NFCe"_s);

    const TNexoPosPrinter &pos = dm->PosPrinter();
    EXPECT_EQ(pos.Modelo(), ppEscPosEpson);
    EXPECT_EQ(pos.Porta(), u"file:"_s + porta);  // the letter case of the file name kept
    EXPECT_EQ(pos.Velocidade(), 9600);
    EXPECT_EQ(pos.PaginaDeCodigo(), pc850);
    EXPECT_EQ(pos.ColunasFonteNormal(), 42);
    EXPECT_EQ(pos.ConfigLogo().KeyCode1, 32);
    EXPECT_EQ(pos.ConfigLogo().KeyCode2, 40);
    EXPECT_EQ(pos.ConfigLogo().FatorY, 2);  // L3, "Fator Y" on the terminal form
    EXPECT_EQ(pos.ConfigLogo().FatorX, 1);
    EXPECT_FALSE(pos.ConfigLogo().IgnorarLogo);
    EXPECT_EQ(pos.LinhasEntreCupons(), 3);
    EXPECT_EQ(pos.EspacoEntreLinhas(), 2);
    EXPECT_EQ(pos.ConfigQRCode().LarguraModulo, 6);
    EXPECT_EQ(pos.ConfigQRCode().ErrorLevel, 0);
    EXPECT_TRUE(pos.Ativo());

    TNexoNFeDANFeESCPOS &danfce = dm->DANFCeBobina();
    EXPECT_EQ(dm->NexoNFe().DANFE(), &danfce);
    EXPECT_EQ(danfce.LarguraBobina, 576);
    EXPECT_DOUBLE_EQ(danfce.MargemDireita, 1.5);
    EXPECT_DOUBLE_EQ(danfce.MargemEsquerda, 2);
    EXPECT_DOUBLE_EQ(danfce.MargemInferior, 3);
    EXPECT_DOUBLE_EQ(danfce.MargemSuperior, 4.25);
    EXPECT_FALSE(danfce.ImprimeQRCodeLateral);
    EXPECT_TRUE(danfce.ViaConsumidor);
    EXPECT_TRUE(danfce.Logo.isEmpty());  // the file does not exist
    EXPECT_EQ(danfce.Sistema, u"KIVO PDV | (11) 4000-1234 (11) 98765-4321"_s);
    EXPECT_EQ(danfce.Site, u"www.kivo.example"_s);
    EXPECT_EQ(danfce.PathPDF(), pasta.filePath(u"pdf-nfce"_s) + u'/');
    // Preparing the printer prints nothing: only the reset a printer gets when its port opens.
    dm->PosPrinter().Desativar();
    QFile capturado(porta);
    ASSERT_TRUE(capturado.open(QIODevice::ReadOnly));
    EXPECT_EQ(capturado.readAll(), QByteArray("\x1b@") + pos.ComandosIniciais());
}

// The columns that change the printer's choices, each on the row above.
TEST_F(ImpressoraBobinaTest, ChoicesOfTheRow)
{
    QDir().mkpath(pasta.filePath(u"Recibos"_s));
    QFile logo(pasta.filePath(u"logo.bmp"_s));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("BM");
    logo.close();
    struct Caso {
        const char *coluna;
        QVariant valor;
        std::function<void(TdmNFe &)> confere;
    };
    const Caso casos[] = {
        // A name that is no code page keeps the checkout's table.
        {"PAGINA_CODIGO", u"cp850"_s, [](TdmNFe &dm) { EXPECT_EQ(dm.PosPrinter().PaginaDeCodigo(), pc860); }},
        {"PAGINA_CODIGO", u"pc1252"_s, [](TdmNFe &dm) { EXPECT_EQ(dm.PosPrinter().PaginaDeCodigo(), pc1252); }},
        {"QRCODE_LATERAL", u"S"_s, [](TdmNFe &dm) { EXPECT_TRUE(dm.DANFCeBobina().ImprimeQRCodeLateral); }},
        {"MODELO", u"epson"_s, [](TdmNFe &dm) { EXPECT_EQ(dm.PosPrinter().Modelo(), ppTexto); }},
        {"COLUNAS", 48, [](TdmNFe &dm) { EXPECT_EQ(dm.PosPrinter().ColunasFonteNormal(), 48); }},
    };
    parametros(u"LOGOMARCA = :L"_s, {{u"L"_s, logo.fileName()}});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        QVariantMap linha = linhaTerminal();
        linha.insert(QString::fromLatin1(c.coluna), c.valor);
        terminal(linha);
        TdmNFe novo(*dados, *configuracoes);
        novo.ImpressoraBobina();
        c.confere(novo);
        EXPECT_EQ(novo.DANFCeBobina().Logo, logo.fileName());
    }
}

// A port this system cannot open is the printer's error when the printer is activated; both A4
// printouts are the program's own, and an A4 layout without its report says so.
TEST_F(ImpressoraBobinaTest, PortsAndLayoutsThatCannotPrint)
{
    QVariantMap linha = linhaTerminal();
    linha.insert(u"PORTA"_s, u"COM2"_s);
    terminal(linha);
    try {
        dm->ImpressoraBobina();
        ADD_FAILURE() << "COM2 opened";
    } catch (const ENexoPosPrinterException &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"COM2"_s)) << e.what();
    }
    EXPECT_NO_THROW(dm->ImpressoraA4NFCe());
    EXPECT_NO_THROW(dm->ImpressoraA4NFe());
    ASSERT_NE(dm->DANFeA4(), nullptr);
    EXPECT_EQ(dm->NexoNFe().DANFE(), dm->DANFeA4());
    dm->setDANFeA4(nullptr);
    EXPECT_THROW(dm->ImpressoraA4NFe(), ENexoNFeException);
}

// The drawer opens through the roll printer whatever the receipts' layout: on an A4 terminal
// too the pulse reaches the port; a port that cannot open is the printer's error.
TEST_F(ImpressoraBobinaTest, TheDrawerOpensThroughTheRollPrinterOnAnA4Terminal)
{
    QDir().mkpath(pasta.filePath(u"Recibos"_s));
    QVariantMap linha = linhaTerminal();
    linha.insert(u"TIPOIMPRESSORA"_s, u"1"_s);
    terminal(linha);
    EXPECT_TRUE(dm->AbrirGaveta());
    dm->PosPrinter().Desativar();
    QFile capturado(porta);
    ASSERT_TRUE(capturado.open(QIODevice::ReadOnly));
    EXPECT_TRUE(capturado.readAll().contains(QByteArray("\x1bp\x00", 3)));

    linha.insert(u"PORTA"_s, u"COM2"_s);
    terminal(linha);
    EXPECT_THROW(dm->AbrirGaveta(), ENexoPosPrinterException);
}

}  // namespace
}  // namespace kivo::test
