/*
 * Checks the roll-paper receipt at two stages: the tagged lines MontarDANFCe builds, and the bytes
 * ImprimirDANFE sends to a port that is really a file. Those bytes go through the receipt viewer,
 * which either draws a PNG for zbarimg or gives text to search. The fixture sets up a 42-column
 * printer but no port, so a test that prints must set one first.
 */
#include "FixturesNFe.h"
#include "ImpressaoTeste.h"
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "support/Processo.h"

#include <QDir>
#include <QProcess>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;

using kivo::teste::roda;

namespace {

struct CupomNFCe : ::testing::Test {
    // Declared before danfe, which is handed its address, so it is destroyed after it.
    TNexoPosPrinter pos;
    TNexoNFeDANFeESCPOS danfe;
    TNFe nfe;
    QString saida = QStringLiteral(KIVO_BINARY_DIR "/test-output/");

    void SetUp() override
    {
        // The port files are written in this folder, so it has to exist before a test prints.
        QDir().mkpath(saida);
        pos.setModelo(ppEscPosEpson);
        pos.setColunasFonteNormal(42);
        pos.ConfigQRCode().LarguraModulo = 6;
        danfe.setPosPrinter(&pos);
        danfe.ViaConsumidor = true;
        teste::PreencherNFCe(nfe);
    }
};

}  // namespace

TEST_F(CupomNFCe, LinhasDoCupomEmContingenciaEHomologacao)
{
    nfe.Ide.tpAmb = TTipoAmbiente::taHomologacao;
    nfe.Ide.tpEmis = TTipoEmissao::teOffLine;
    // Without a protocol number the receipt must show the pending notice in place of the protocol
    // line.
    nfe.procNFe.nProt.clear();
    const QString cupom = danfe.MontarDANFCe(nfe).join(u'\n');
    EXPECT_EQ(cupom.count(u"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"_s), 2);
    EXPECT_TRUE(cupom.contains(u"EMITIDA EM CONTINGÊNCIA"_s));
    // The notice and its two blanks take 25 of 56 columns; of the 31 left, 15 go before and 16
    // after.
    EXPECT_TRUE(cupom.contains(u"<n>"_s + QString(15, u'=') + u" Pendente de autorização "_s + QString(16, u'=')
                               + u"</n>"_s));
    EXPECT_FALSE(cupom.contains(u"Protocolo de Autorização:"_s));
    // Wrapping may break the phrase across lines, so the breaks become blanks first, on a copy
    // because replace changes the string in place.
    EXPECT_TRUE(QString(cupom).replace(u"\r\n"_s, u" "_s).contains(u" Via Consumidor"_s));
    EXPECT_TRUE(cupom.contains(u"</ae><c>#  Código  Descrição  Qtde  Un  Valor unit.  Valor total"_s));
    EXPECT_TRUE(cupom.contains(u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>6"
                               u"</qrcode_largura><qrcode>"_s
                               + nfe.infNFeSupl.qrCode + u"</qrcode>"_s));
}

TEST_F(CupomNFCe, ResumidoNaoImprimeItensEGuardaAOpcao)
{
    pos.setPorta(u"file:"_s + saida + u"danfce-resumido.bin"_s);
    danfe.ImprimirDANFEResumido(&nfe);
    // The short form leaves the items out for that print only; the option must be as before
    // afterwards.
    EXPECT_TRUE(danfe.ImprimeItens);
    // An empty buffer shows that nothing was left waiting for the port.
    EXPECT_TRUE(pos.Buffer().isEmpty());
}

TEST_F(CupomNFCe, ImagemDoCupomTemOQRCodeDoDocumento)
{
    const QString bytes = saida + u"danfce-42.bin"_s;
    // Bytes of an earlier run must not supply the QR code read below.
    QFile::remove(bytes);
    pos.setPorta(u"file:"_s + bytes);
    danfe.setImprimeEmUmaLinha(true);
    danfe.ImprimirDANFE(&nfe);
    const QString png = saida + u"danfce-42.png"_s;
    roda(QStringLiteral(KIVO_ESCPOS_VIEWER),
         {u"--colunas"_s, u"42"_s, u"--pagina"_s, u"860"_s, u"--png"_s, png, bytes});
    EXPECT_EQ(roda(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, png}), nfe.infNFeSupl.qrCode);
}

// The payment lines by the parts chosen for their description, and the item layout by the last of
// the one-line and two-line settings turned on: read off the printed receipt.
TEST_F(CupomNFCe, DescricaoDosPagamentosEItensPorLinha)
{
    const QString bytes = saida + u"danfce-opcoes.bin"_s;
    // Configuring the printer again removes the old file, so the text returned belongs to this
    // print alone. Runs of blanks are collapsed so that expected lines don't depend on column
    // padding.
    const auto imprimir = [&] {
        teste::configurarImpressora(pos, 42, bytes);
        danfe.ImprimirDANFE(&nfe);
        QStringList linhas;
        for (const QString &l : teste::textoDoCupom(bytes, 42).split(u'\n'))
            linhas << l.simplified();
        return linhas;
    };
    const auto linhaQueComeca = [](const QStringList &linhas, const QString &inicio) {
        for (const QString &l : linhas)
            if (l.startsWith(inicio))
                return l;
        return QString();
    };
    struct Pagamento {
        const char *nota;
        TDescricaoPagamentos partes;
        QString linha;  // the card's payment line, blanks collapsed
    };
    // With the authorisation alone the dash stays, although nothing comes before it.
    for (const Pagamento &c : {Pagamento{"type and brand", icaTipo | icaBandeira, u"Cartão de Crédito Visa 40,00"_s},
                               Pagamento{"with the authorisation", icaTipo | icaBandeira | icaAutorizacao,
                                         u"Cartão de Crédito Visa - Aut: 123456 40,00"_s},
                               Pagamento{"the authorisation alone", icaAutorizacao, u"- Aut: 123456 40,00"_s}}) {
        SCOPED_TRACE(c.nota);
        danfe.DescricaoPagamentos = c.partes;
        const QStringList linhas = imprimir();
        EXPECT_TRUE(linhas.contains(c.linha)) << linhas.join(u'\n').toStdString();
        // The cash line is required only when the type is among the parts, since "Dinheiro" is the
        // type's text.
        EXPECT_TRUE(linhas.contains(u"Dinheiro 60,00"_s) || !(c.partes & icaTipo)) << linhas.join(u'\n').toStdString();
    }

    struct Layout {
        const char *nota;
        std::function<void()> ajustar;
        bool umaLinha;
        bool duasLinhas;
    };
    // Each action works on the fixture's danfe when it is called, not when the list is built.
    // Turning one layout on turns the other off, but turning one off leaves the other alone.
    const QList<Layout> layouts{
        {"one line", [&] { danfe.setImprimeEmUmaLinha(true); }, true, false},
        {"two lines turned on after one line", [&] {
             danfe.setImprimeEmUmaLinha(true);
             danfe.setImprimeEmDuasLinhas(true);
         }, false, true},
        {"one line turned on after two lines", [&] {
             danfe.setImprimeEmDuasLinhas(true);
             danfe.setImprimeEmUmaLinha(true);
         }, true, false},
        {"two lines turned off leaves one line on", [&] {
             danfe.setImprimeEmUmaLinha(true);
             danfe.setImprimeEmDuasLinhas(false);
         }, true, false},
    };
    for (const Layout &c : layouts) {
        SCOPED_TRACE(c.nota);
        // The same danfe serves all the cases, so both settings are cleared before each one.
        danfe.setImprimeEmUmaLinha(false);
        danfe.setImprimeEmDuasLinhas(false);
        c.ajustar();
        EXPECT_EQ(danfe.ImprimeEmUmaLinha(), c.umaLinha);
        EXPECT_EQ(danfe.ImprimeEmDuasLinhas(), c.duasLinhas);
        const QString item = linhaQueComeca(imprimir(), u"001 "_s);
        // An empty line has no " X " either and would pass the two-line cases unnoticed, so the
        // item must be found first.
        ASSERT_FALSE(item.isEmpty());
        // Only the one-line layout has the " X " of the quantity on the line that starts with the
        // item number.
        EXPECT_EQ(item.contains(u" X "_s), c.umaLinha) << item.toStdString();
    }
}
