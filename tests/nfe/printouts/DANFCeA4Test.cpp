/*
 * Prints consumer invoices on A4 and checks them by reading the PDF back: its text, its QR code,
 * its page count and the path the printout reports. The fixture holds one printout and one
 * authorised note; a test changes a few fields, then salvar prints, keeps a copy and returns the
 * text. The default file name comes from the access key, so prints of the same note into one
 * folder share a path, and a result worth keeping must be copied before the next print. Further
 * tests cover the folder rules, the refusals and the font helpers, which are called directly.
 */
#include "ImpressaoTeste.h"
#include "PdfTools.h"
#include "nfe/printouts/TDFeReportFortes.h"
#include "nfe/printouts/TNexoNFeDANFCeFortesA4.h"
#include "nfe/printouts/TextoImpressao.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/Clock.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportLabel.h"

#include <QBuffer>
#include <QTimeZone>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;
using namespace kivo::teste;
using kivo::test::flattened;

namespace {

// The 44-digit access key without the "NFe" prefix that the note's ID carries. The issue month
// (2405) and the issuer's CNPJ (06157250000116) are part of it, and the folder test expects the
// same values in its paths, so a change here must agree with the sample note.
const QString chaveA4 = u"35240506157250000116650010000001231123456706"_s;

struct DANFCeA4 : ::testing::Test {
    TNexoNFeDANFCeFortesA4 danfe;
    TNFe nfe;
    QString pasta;

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once and the test body is not run, so nothing below
        // needs a report application that could not be had.
        if (!test::ensureReportApplication())
            GTEST_SKIP() << "a non-GUI application object exists";
        // The closing slash lets the tests build the expected paths by plain concatenation.
        pasta = test::testOutputFolder(u"danfce-a4"_s) + u"/"_s;
        danfe.setPathPDF(pasta);
        danfe.MostraPreview = false;
        // The shared sample goes in first; the key, environment and protocol set below replace its
        // values, so they must come after it.
        PreencherNFCe(nfe);
        nfe.infNFe.ID = u"NFe"_s + chaveA4;
        nfe.Ide.tpAmb = TTipoAmbiente::taProducao;
        // Status 100 means authorised. NuncaEnviadaEHomologacao blanks this block to get the
        // notice for a note that was never sent.
        nfe.procNFe.cStat = 100;
        nfe.procNFe.nProt = u"135240000123456"_s;
        nfe.procNFe.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5));
    }

    // Saves the PDF under a name of the test's own and gives its text in one line.
    QString salvar(const QString &nome)
    {
        danfe.ImprimirDANFEPDF(&nfe);
        const QString destino = pasta + nome + u".pdf"_s;
        // QFile::copy refuses to overwrite, so without this a copy left by an earlier run would be
        // read in place of the new PDF.
        QFile::remove(destino);
        QFile::copy(danfe.ArquivoPDF(), destino);
        return flattened(test::pdfText(destino));
    }
};

}  // namespace

TEST_F(DANFCeA4, NotaAutorizadaComQRCodeEChave)
{
    // The recipient's name is what brings out the "RECEBEMOS DE" stub looked for below, and the
    // eleven digits must come out masked as a CPF.
    nfe.Dest.CNPJCPF = u"12345678909"_s;
    nfe.Dest.xNome = u"Maria da Silva"_s;
    danfe.vTribFed = moeda("1");
    danfe.vTribEst = moeda("2");
    const QString texto = salvar(u"normal"_s);
    EXPECT_EQ(danfe.ArquivoPDF(), pasta + chaveA4 + u"-nfe.pdf"_s);
    for (const QString &parte : {u"DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"_s,
                                 u"Não permite aproveitamento de crédito de ICMS"_s, TextoImpressao::EmBlocos(chaveA4),
                                 u"01001-000"_s, u"RECEBEMOS DE Mercado Bom Preço Ltda OS PRODUTOS"_s,
                                 u"Tributos aproxidamente R$: 1,00 Federal e 2,00 Estadual"_s,
                                 u"CNPJ/CPF/ID Estrangeiro -123.456.789-09 Maria da Silva"_s,
                                 u"Protocolo de Autorização: 135240000123456 10/05/2024 14:30:05"_s,
                                 u"ÁREA DE MENSAGEM FISCAL"_s, u"Troco : R$ 11,00"_s, u"Emitido por KIVO PDV"_s})
        EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"NF-e CANCELADA"_s));
    // Comparing with a list of one entry also proves that the page has no second code; the decoder
    // puts the kind of code before its content.
    EXPECT_EQ(test::decodeCodes(danfe.ArquivoPDF()), QStringList{u"QR-Code:"_s + nfe.infNFeSupl.qrCode});
    EXPECT_EQ(test::pdfInfo(danfe.ArquivoPDF()).value(u"Pages"_s), u"1"_s);
}

TEST_F(DANFCeA4, CanceladaGuardaONomeComCancelado)
{
    danfe.Cancelada = true;
    const QString texto = salvar(u"cancelada"_s);
    EXPECT_EQ(danfe.ArquivoPDF(), pasta + chaveA4 + u"-cancelado-nfe.pdf"_s);
    EXPECT_TRUE(texto.contains(u"NF-e CANCELADA"_s));
    EXPECT_FALSE(texto.contains(u"RECEBEMOS DE"_s));  // no recipient name, no stub
    EXPECT_EQ(test::decodeCodes(danfe.ArquivoPDF()), QStringList{u"QR-Code:"_s + nfe.infNFeSupl.qrCode});

    // A document name replaces the whole default name: Cancelada is still true, yet neither the
    // key nor "-cancelado" appears in the path.
    danfe.setNomeDocumento(u"copia-da-venda"_s);
    danfe.ImprimirDANFEPDF(&nfe);
    EXPECT_EQ(danfe.ArquivoPDF(), pasta + u"copia-da-venda.pdf"_s);
}

// With UsaSeparadorPathPDF the PDF goes to the folder the component's file settings give the note of
// the lot: issuer, month (of issue or of today) and the model's literal; without a lot, or without the
// setting, to PathPDF itself.
TEST_F(DANFCeA4, PastaDoPdfPorDocumento)
{
    // The fixed day lies in another month than the issue date, so 202405 can only come from the
    // note and 202501 only from today.
    Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(10, 30), QTimeZone(-3 * 3600)));
    struct Caso {
        const char *nome;
        bool separador;
        bool comNota;
        bool dataDeEmissao;
        bool literal;
        QString subpasta;
    };
    const Caso casos[] = {
        {"issue month and literal", true, true, true, true, u"06157250000116/202405/NFCe/"_s},
        {"today's month, no literal", true, true, false, false, u"06157250000116/202501/"_s},
        {"empty lot", true, false, true, true, QString()},
        {"setting off", false, true, true, true, QString()},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new component for each case keeps the lot and the file settings of one case out of the
        // next.
        TNexoNFe nexo;
        TArquivosConfNFe &arquivos = nexo.Configuracoes().Arquivos();
        arquivos.SepararPorCNPJ = true;
        arquivos.setSepararPorMes(true);
        arquivos.EmissaoPathNFe = caso.dataDeEmissao;
        arquivos.AdicionarLiteral = caso.literal;
        // The lot's note is an object of its own, filled from the fixture's; the print below is
        // still given the fixture's note.
        if (caso.comNota)
            nexo.NotasFiscais().Add().NFe().Assign(nfe);
        danfe.setNexoNFe(&nexo);
        danfe.UsaSeparadorPathPDF = caso.separador;
        danfe.ImprimirDANFEPDF(&nfe);
        EXPECT_EQ(danfe.ArquivoPDF(), pasta + caso.subpasta + chaveA4 + u"-nfe.pdf"_s);
        EXPECT_TRUE(QFile::exists(danfe.ArquivoPDF()));
        // The component dies at the end of this round while danfe lives on, so the link is cut
        // before its address goes stale.
        danfe.setNexoNFe(nullptr);
    }
    // The fixed time is not held by the fixture, so it would outlast this test and reach the ones
    // after it.
    Clock::reset();
}

TEST_F(DANFCeA4, NuncaEnviadaEHomologacao)
{
    // A fresh protocol block has neither status nor number, and the key in blocks must then
    // disappear from the page too.
    nfe.procNFe = TProcNFe();
    QString texto = salvar(u"nao-enviada"_s);
    EXPECT_TRUE(texto.contains(u"NFC-E NÃO ENVIADA PARA SEFAZ"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(TextoImpressao::EmBlocos(chaveA4)));

    // Only the status is put back, which is enough for the test-environment notice to be the one
    // checked.
    nfe.Ide.tpAmb = TTipoAmbiente::taHomologacao;
    nfe.procNFe.cStat = 100;
    texto = salvar(u"homologacao"_s);
    EXPECT_TRUE(texto.contains(u"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"_s));
    EXPECT_EQ(test::decodeCodes(danfe.ArquivoPDF()), QStringList{u"QR-Code:"_s + nfe.infNFeSupl.qrCode});

    // The status stays at 100, so the contingency notice has to come from the offline emission
    // type, not from a missing authorisation.
    nfe.Ide.tpAmb = TTipoAmbiente::taProducao;
    nfe.Ide.tpEmis = TTipoEmissao::teOffLine;
    texto = salvar(u"contingencia"_s);
    EXPECT_TRUE(texto.contains(u"EMITIDA EM CONTINGÊNCIA"_s));
}

TEST_F(DANFCeA4, TotaisETributosSeparados)
{
    // A zero total has its line left out, while the freight of 5 gets one.
    nfe.Total.ICMSTot.vDesc = Currency();
    nfe.Total.ICMSTot.vFrete = moeda("5");
    // Printed separately, the taxes take several lines, with the source and its key at the end,
    // instead of the single sentence checked in the authorised note.
    danfe.ImprimeTributos = TTributos::trbSeparadamente;
    danfe.vTribFed = moeda("1");
    danfe.vTribEst = moeda("2");
    danfe.FonteTributos = u"IBPT"_s;
    danfe.ChaveTributos = u"A1B2"_s;
    nfe.Det.Items(0).Prod.xProd = u"Café [moído] 500g"_s;  // brackets are printed as they are
    const QString texto = salvar(u"totais"_s);
    EXPECT_TRUE(texto.contains(u"Valor Frete :"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"Valor Acréscimo :"_s));
    EXPECT_FALSE(texto.contains(u"Valor Desconto :"_s));
    EXPECT_TRUE(texto.contains(u"Você pagou aproximadamente :"_s));
    EXPECT_TRUE(texto.contains(u"pelos produtos :"_s));
    EXPECT_TRUE(texto.contains(u"Fonte : IBPT A1B2"_s));
    EXPECT_TRUE(texto.contains(u"Café [moído] 500g"_s));
}

TEST_F(DANFCeA4, PdfNumFluxoERecusas)
{
    QByteArray bytes;
    QBuffer fluxo(&bytes);
    ASSERT_TRUE(fluxo.open(QIODevice::WriteOnly));
    // Printing to a stream makes no file, so the reported path must be empty afterwards.
    danfe.ImprimirDANFEPDF(fluxo, &nfe);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(danfe.ArquivoPDF().isEmpty());

    // With neither a note nor a component to take notes from, there is nothing to print.
    EXPECT_EQ(mensagemDe([&] { danfe.ImprimirDANFEPDF(); }), u"Componente NexoNFe não atribuído"_s);
    // A name made only of blanks counts as no name.
    EXPECT_EQ(mensagemDe([&] { TDFeReportFortes::AjustarFiltroPDF(danfe, u"  "_s); }),
              u"Erro ao gerar PDF. Arquivo não informado"_s);
    // Folders can't be created under /proc, whatever the user's rights, so this failure is
    // repeatable.
    EXPECT_EQ(mensagemDe([&] { TDFeReportFortes::AjustarFiltroPDF(danfe, u"/proc/kivo/danfe.pdf"_s); }),
              u"Erro ao gerar PDF. Diretório: /proc/kivo não pode ser criado"_s);
    // A bare name goes to the printout's PDF folder, never the program's.
    EXPECT_EQ(TDFeReportFortes::AjustarFiltroPDF(danfe, u"avulso.pdf"_s), pasta + u"avulso.pdf"_s);
    // A printer that is not installed: the engine's refusal reaches the caller.
    danfe.Impressora = u"KIVO-impressora-inexistente"_s;
    EXPECT_FALSE(mensagemDe([&] { danfe.ImprimirDANFE(&nfe); }).isEmpty());
}

TEST_F(DANFCeA4, FonteDiminuiAteCaberMasNuncaAbaixoDeUm)
{
    // Two hundred wide letters can't fit in a width of 20, so the shrinking runs to its floor:
    // called with 0, it still stops at 1 point.
    ReportLabel rotulo(u"r"_s, QString(200, u'W'));
    rotulo.setGeometry(0, 0, 20, 12);
    rotulo.setFont(ReportFonts::font(u"Arial"_s, 10));
    TDFeReportFortes::DiminuirFonteSeNecessario(rotulo, 0);
    EXPECT_EQ(rotulo.font().pointSizeF(), 1);
    // Text that already fits keeps its 10 points; the 6 is a limit, not a target.
    ReportLabel curto(u"c"_s, u"ok"_s);
    curto.setGeometry(0, 0, 200, 12);
    curto.setFont(ReportFonts::font(u"Arial"_s, 10));
    TDFeReportFortes::DiminuirFonteSeNecessario(curto, 6);
    EXPECT_EQ(curto.font().pointSizeF(), 10);
    // The bar turns into a run of blanks that pushes the two parts apart, and the result has to
    // stay below the 200 asked for.
    const QString espalhado =
        TDFeReportFortes::EspacejarTextoGrafico(u"Troco|10,00"_s, 200, ReportFonts::font(u"Arial"_s, 8));
    EXPECT_TRUE(espalhado.startsWith(u"Troco "_s));
    EXPECT_TRUE(espalhado.endsWith(u" 10,00"_s));
    EXPECT_LT(ReportFonts::textWidth(ReportFonts::font(u"Arial"_s, 8), espalhado), 200);
}
