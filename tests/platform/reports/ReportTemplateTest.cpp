// Report templates: where the program's template names lead, and what a template builds.

#include "platform/money/Decimal.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportBarcode.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportImage.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportMemo.h"
#include "platform/reports/ReportPanel.h"
#include "platform/reports/ReportQrCode.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"
#include "platform/reports/ReportTemplatePaths.h"

#include "platform/reports/PdfTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Checks how a template path used by the program becomes a JSON file, and how that file becomes
// bands and controls of a Report. The fixture points the template root at a temporary folder,
// where write() places templates for ReportTemplate::load to find. loadError() skips the files and
// passes JSON straight to the loader to collect its error message. Data comes from the caller: a
// template only names datasets and variables, and their values appear when the report is exported.
class ReportTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ensureReportApplication())
            GTEST_SKIP() << "a non-GUI application object exists";
        ReportTemplatePaths::setRoot(root.path());
    }
    // The root is a static setting, and the temporary folder goes away with the fixture, so the
    // next test must not inherit it.
    void TearDown() override { ReportTemplatePaths::setRoot({}); }

    void write(const QString &relative, const QByteArray &content)
    {
        const QString file = QDir(root.path()).filePath(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Returns the message of the ReportError, or an empty string when the template loads. It loads
    // into the shared report member, so the test can look afterwards at what was left there.
    QString loadError(const QByteArray &json)
    {
        try {
            ReportTemplate::loadJson(report, json, QStringLiteral("teste.json"));
        } catch (const ReportError &e) {
            return e.message();
        }
        return {};
    }

    QTemporaryDir root;
    Report report;
};

TEST_F(ReportTemplateTest, ProgramPathsMapToTemplateFiles)
{
    const QString r = root.path();
    struct Case {
        QString programPath;
        QString file;
    };
    // The cases show the rules: backslashes become slashes, a leading Report folder is dropped in
    // any letter case, and .fr3 or .FR3 becomes .json. Other folders such as Relatorio stay, and
    // the rest of the path keeps its letter case. "Arquivo Boleto\Report" leads to the Boleto
    // folder. A path that climbs with ".." gives no file. None of these files is written here, so
    // resolve() does not require them to exist.
    const std::vector<Case> cases{
        {"\\Report\\A4\\VendasPDVIdentificada.fr3", r + "/A4/VendasPDVIdentificada.json"},
        {"\\Report\\Bubina\\MovimentoCaixaPdv.fr3", r + "/Bubina/MovimentoCaixaPdv.json"},
        {"\\Relatorio\\RelHist_ComprasD.fr3", r + "/Relatorio/RelHist_ComprasD.json"},
        {"Arquivo Boleto\\Report\\BoletoCarne.fr3", r + "/Boleto/BoletoCarne.json"},
        {"/report/a4/carne.FR3", r + "/a4/carne.json"},
        {"\\Report\\..\\..\\etc\\passwd", QString()},
        {"", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportTemplatePaths::resolve(c.programPath), c.file) << c.programPath.toStdString();
}

TEST_F(ReportTemplateTest, MissingTemplateNamesThePathTheProgramAskedFor)
{
    try {
        ReportTemplate::load(report, QStringLiteral("\\Report\\A4\\NaoExiste.fr3"));
        FAIL() << "expected a ReportError";
    } catch (const ReportError &e) {
        // The message repeats the path the program asked for, not the JSON file it was mapped to.
        EXPECT_EQ(e.message(), QStringLiteral("Modelo de relatório não encontrado: \\Report\\A4\\NaoExiste.fr3"));
    }
}

TEST_F(ReportTemplateTest, TemplateBuildsPaperBandsAndControlsThatShowTheCallersData)
{
    // The logo measures 30 by 10 while its control is 60 by 40, so a later check can tell the
    // picture's own size from the size of its box.
    QImage logo(30, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // QImage::save does not create folders, and write() makes this one only afterwards.
    QDir().mkpath(root.filePath(QStringLiteral("A4")));
    ASSERT_TRUE(logo.save(root.filePath(QStringLiteral("A4/logo.png"))));
    // The image is given as plain "logo.png" and is found next to the template, in A4. The
    // template sets a default font of size 9, which the company label overrides with its own 12
    // and bold. Some controls have no name, because only those looked up later need one.
    write(QStringLiteral("A4/Teste.json"), R"({
      "title": "Teste de modelo",
      "page": {"size": "A4Landscape"},
      "margins": {"top": 5, "bottom": 6, "left": 7, "right": 8},
      "font": {"family": "Arial", "size": 9},
      "dataset": "VENDAS",
      "bands": [
        {"kind": "PageHeader", "name": "cabecalho", "height": 60, "borders": {"bottom": true},
         "controls": [
           {"type": "Image", "name": "logo", "file": "logo.png", "left": 0, "top": 0, "width": 60, "height": 40},
           {"type": "Label", "name": "empresa", "text": "[EMPRESA.RAZAO]", "left": 70, "top": 0, "width": 400, "height": 18,
            "font": {"size": 12, "bold": true}},
           {"type": "Label", "name": "parametro", "text": "[PARAMETRO]", "left": 70, "top": 20, "width": 600, "height": 16},
           {"type": "Label", "name": "folha", "text": "fl. [PAGE]/[TOTALPAGES]", "left": 900, "top": 0, "width": 100,
            "height": 16, "align": "right"}
         ]},
        {"kind": "Detail", "name": "venda", "height": 18, "autoExpand": true, "controls": [
           {"type": "Label", "text": "[VENDAS.NUMERO]", "left": 0, "top": 0, "width": 60, "height": 16},
           {"type": "Memo", "name": "cliente", "text": "[VENDAS.CLIENTE]", "left": 70, "top": 0, "width": 200,
            "height": 16, "autoSize": true},
           {"type": "Label", "text": "[VENDAS.TOTAL]", "format": "#,##0.00", "left": 300, "top": 0, "width": 80,
            "height": 16, "align": "right"},
           {"type": "Line", "orientation": "Vertical", "left": 290, "top": 0, "width": 1, "height": 18, "stretch": true,
            "penStyle": "dot"}
         ]},
        {"kind": "SubDetail", "name": "itens", "dataset": "ITENS", "bands": [
           {"kind": "Detail", "height": 14, "controls": [
             {"type": "Label", "text": "  item [ITENS.DESCRICAO]", "left": 20, "top": 0, "width": 300, "height": 14,
              "font": {"size": 7}}]}
         ]},
        {"kind": "Summary", "height": 120, "controls": [
           {"type": "Label", "text": "Total: [SUM(VENDAS.TOTAL)|#,##0.00]", "left": 0, "top": 0, "width": 300, "height": 16},
           {"type": "Barcode", "name": "barras", "text": "[VENDAS.NUMERO]", "left": 0, "top": 20, "width": 200, "height": 40},
           {"type": "QrCode", "name": "qr", "text": "[PARAMETRO]", "level": "Q", "bom": true, "left": 220, "top": 20,
            "width": 90, "height": 90},
           {"type": "Panel", "name": "quadro", "left": 400, "top": 20, "width": 200, "height": 60, "borderWidth": 1,
            "controls": [{"type": "Label", "name": "noQuadro", "text": "DENTRO DO QUADRO", "left": 5, "top": 5,
                          "width": 150, "height": 16}]},
           {"type": "Frame", "left": 620, "top": 20, "width": 50, "height": 50, "penWidth": 2, "background": "#EEEEEE"},
           {"type": "Shade", "left": 680, "top": 20, "width": 50, "height": 50}
         ]},
        {"kind": "PageFooter", "height": 20, "controls": [
           {"type": "Label", "text": "Emitido em [DATE|dd/MM/yyyy]", "left": 0, "top": 2, "width": 300, "height": 16}]}
      ]})");

    auto empresa = std::make_shared<ReportRows>(QStringList{"RAZAO"});
    empresa->addRow({QStringLiteral("MERCADO EXEMPLO LTDA")});
    auto vendas = std::make_shared<ReportRows>(QStringList{"NUMERO", "CLIENTE", "TOTAL"});
    // The amounts are in hundredths: 150000 is 1.500,00 and 2550 is 25,50, which makes the
    // 1.525,50 expected in the summary.
    vendas->addRow({101, QStringLiteral("MARIA"), QVariant::fromValue(Decimal::fromUnscaled(150000, 2))});
    vendas->addRow({102, QStringLiteral("JOÃO"), QVariant::fromValue(Decimal::fromUnscaled(2550, 2))});
    auto itens = std::make_shared<ReportRows>(QStringList{"DESCRICAO"});
    // Runs each time the sub-detail opens its dataset and leaves one row that names the current
    // sale, so the test can see that items follow their own sale.
    itens->onOpen = [this](ReportRows &rows) {
        rows.clear();
        rows.addRow({QStringLiteral("ARROZ DA VENDA %1").arg(report.currentRow(QStringLiteral("VENDAS")) + 1)});
    };
    report.setDataset(QStringLiteral("EMPRESA"), empresa);
    report.setDataset(QStringLiteral("VENDAS"), vendas);
    report.setDataset(QStringLiteral("ITENS"), itens);
    // The leading space and the angle brackets must come out as typed, neither trimmed nor read as
    // markup.
    report.setVariable(QStringLiteral("PARAMETRO"), QStringLiteral(" CLIENTE:<todos os clientes>"));

    // Leads to the A4/Teste.json written above. The datasets and the variable were set before this
    // call and are still there when the report is exported.
    ReportTemplate::load(report, QStringLiteral("\\Report\\A4\\Teste.fr3"));

    EXPECT_EQ(report.title(), QStringLiteral("Teste de modelo"));
    EXPECT_EQ(report.page().kind(), ReportPageSetup::Kind::A4Landscape);
    // QMarginsF takes left, top, right, bottom, so the template's top 5, bottom 6, left 7 and
    // right 8 become (7, 5, 8, 6).
    EXPECT_EQ(report.page().marginsMm(), QMarginsF(7, 5, 8, 6));
    EXPECT_EQ(report.masterDataset(), QStringLiteral("VENDAS"));
    // findControl gives a general control, so the cast also checks the type the template built.
    // The ASSERT stops the test before a null pointer is used, whether the name or the type was
    // wrong.
    auto *logoControl = dynamic_cast<ReportImage *>(report.findControl(QStringLiteral("logo")));
    ASSERT_TRUE(logoControl);
    EXPECT_EQ(logoControl->image().size(), QSize(30, 10));
    auto *empresaLabel = dynamic_cast<ReportLabel *>(report.findControl(QStringLiteral("empresa")));
    ASSERT_TRUE(empresaLabel);
    EXPECT_TRUE(empresaLabel->font().bold());
    EXPECT_DOUBLE_EQ(empresaLabel->font().pointSizeF(), 12);
    auto *cliente = dynamic_cast<ReportMemo *>(report.findControl(QStringLiteral("cliente")));
    ASSERT_TRUE(cliente);
    EXPECT_DOUBLE_EQ(cliente->font().pointSizeF(), 9);  // the template's default font
    auto *qr = dynamic_cast<ReportQrCode *>(report.findControl(QStringLiteral("qr")));
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->level(), QrMatrix::Level::Q);
    EXPECT_TRUE(qr->byteOrderMark());
    // This label sits inside the panel, so the search by name must also reach nested controls.
    EXPECT_TRUE(report.findControl(QStringLiteral("noQuadro")));
    ASSERT_TRUE(report.findBand(QStringLiteral("itens")));
    EXPECT_EQ(report.findBand(QStringLiteral("itens"))->dataset(), QStringLiteral("ITENS"));

    // the caller can still change what the template built, by name
    report.findControl(QStringLiteral("folha"))->setVisible(true);

    const QString pdf = root.filePath(QStringLiteral("teste.pdf"));
    report.exportPdf(pdf);
    const QString text = squeezed(pdfText(pdf));
    QString missing;
    // Each item line must come right after its own sale and before the next one, which shows that
    // the sub-detail runs once for each master row.
    EXPECT_TRUE(inOrder(text, {"MERCADO EXEMPLO LTDA", "fl. 1/1", " CLIENTE:<todos os clientes>", "101 MARIA 1.500,00",
                               "item ARROZ DA VENDA 1", "102 JOÃO 25,50", "item ARROZ DA VENDA 2", "Total: 1.525,50",
                               "DENTRO DO QUADRO", "Emitido em"},
                        &missing))
        << missing.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(pdfInfo(pdf).value("Page size").startsWith(QStringLiteral("842")));
    // The barcode stands in the summary, which prints after the last sale, so [VENDAS.NUMERO]
    // gives 102 and not 101.
    EXPECT_TRUE(decodeCodes(pdf).contains(QStringLiteral("CODE-128:102")));
}

TEST_F(ReportTemplateTest, MistakesInATemplateAreReportedWithWhereTheyAre)
{
    struct Case {
        QByteArray json;
        QString message;
    };
    // Each template holds one mistake, and the message only has to contain the given part, since
    // the rest tells where the mistake is. The first is broken JSON, for which just the source
    // name is checked. A misspelled key such as "heigth" is an error and is not skipped, and a
    // band is named by its kind or, when that is absent, by its name.
    const std::vector<Case> cases{
        {"{", "teste.json"},
        {"[]", "o modelo deve ser um objeto"},
        {R"({"bands": [{"kind": "Detail", "heigth": 10}]})", "chave desconhecida \"heigth\" em banda Detail"},
        {R"({"bands": [{"kind": "Cabecalho"}]})", "valor inválido em \"kind\": Cabecalho"},
        {R"({"bands": [{"name": "x"}]})", "banda x sem \"kind\""},
        {R"({"bands": [{"kind": "Detail", "controls": [{"type": "Botao"}]}]})", "tipo de controle desconhecido: \"Botao\""},
        {R"({"bands": [{"kind": "Detail", "controls": [{"type": "Label", "name": "a", "align": "meio"}]}]})",
         "valor inválido em \"align\": meio"},
        {R"({"bands": [{"kind": "Detail", "controls": [{"type": "Label", "rotation": 45}]}]})", "Rotação de texto inválida: 45"},
        {R"({"bands": [{"kind": "Detail", "controls": [{"type": "Image", "file": "nao.png"}]}]})", "imagem não encontrada"},
        {R"({"bands": [{"kind": "SubDetail", "bands": [{"kind": "PageFooter"}]}]})", "um sub-detalhe só tem"},
        {R"({"page": {"size": "Custom", "widthMm": 80}})", "Tamanho de papel inválido"},
        {R"({"bands": [{"kind": "Detail", "color": "amarelado"}]})", "cor inválida em \"color\": amarelado"},
        {R"({"bands": [{"kind": "Detail", "height": "alta"}]})", "\"height\" deve ser um número"},
    };
    for (const Case &c : cases) {
        const QString message = loadError(c.json);
        EXPECT_TRUE(message.contains(c.message)) << c.json.toStdString() << " -> " << message.toStdString();
        // One report serves all the cases, so a failed load must leave no band behind, even when
        // the mistake sits in a control deep inside it. A leftover band would also make the cases
        // after it fail.
        EXPECT_TRUE(report.bands().empty()) << c.json.toStdString();
    }
}

}  // namespace
