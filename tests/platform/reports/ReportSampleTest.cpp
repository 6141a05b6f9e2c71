// The sample report: every band kind, a sub-detail, several pages with "fl. n/total", a
// chained second report, a Code 128, an Interleaved 2 of 5 and a QR code, exported to PDF and
// read back with the poppler and zbar tools.

#include "platform/money/Decimal.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportBarcode.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportLine.h"
#include "platform/reports/ReportMemo.h"
#include "platform/reports/ReportQrCode.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportShade.h"

#include "platform/reports/PdfTools.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Builds a sales report and a landscape summary, exports both as one PDF and checks the pages,
// texts and codes read back from it. SetUp fills the two reports and chains the summary to the
// sales, so preparing or exporting vendas also yields the pages of resumo. The expected totals,
// row order and item counts follow from the loops in buildSales, so a change to the generated rows
// must be carried into the tests. The code texts are constants because they are both drawn and
// searched for among the decoded codes.
const QString Code128Text = QStringLiteral("VENDA 12345678");
const QString QrText = QStringLiteral("https://kivo.example/venda?id=42&total=1234.56");
// Interleaved 2 of 5 encodes digits in pairs, so the count must be even; here there are 44.
const QString BoletoDigits = QStringLiteral("23791234500000123459876543210987654321098765");

// The band takes ownership of the new label, and the reference returned lets the caller go on
// setting it, as in label(...).setBold(true). The position is relative to the band. An empty name
// is enough for a label that nobody looks up later.
ReportLabel &label(ReportBand &band, const QString &name, const QString &text, double left, double top, double width,
                   double height = 16, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto &l = band.add(std::make_unique<ReportLabel>(name, text));
    l.setGeometry(left, top, width, height);
    l.setAlignment(alignment);
    return l;
}

QString cliente(int i)
{
    // Gives the long name to customers 3, 10, 17, 24, 31, 38 and 45. The test checks number 3,
    // whose name has to wrap inside its column.
    if (i % 7 == 3)
        return QStringLiteral("CLIENTE %1 COM UM NOME BEM COMPRIDO QUE NÃO CABE EM UMA LINHA SÓ DA COLUNA DE CLIENTES").arg(i);
    return QStringLiteral("CLIENTE %1").arg(i);
}

class ReportSampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ensureReportApplication())
            GTEST_SKIP() << "a non-GUI application object exists";
        buildSales();
        buildSummary();
        // The summary is chained as the member itself, so a setting made on resumo later in a test
        // still takes effect.
        vendas.chain(resumo);
    }

    void buildSales()
    {
        auto sales = std::make_shared<ReportRows>(QStringList{"DATA", "NUMERO", "CLIENTE", "VENDEDOR", "TOTAL"});
        for (int i = 1; i <= 45; ++i) {
            // Integer division moves the date on every third row: rows 1 and 2 fall on 1 March,
            // rows 3 to 5 on 2 March, and row 45 on 16 March. The total is given in hundredths, so
            // row 1 is 1055, or 10.55. Rows 1 to 20 belong to ANA and the rest to BRUNO, which
            // keeps each seller's rows together for the group band.
            sales->addRow({QDate(2026, 3, 1).addDays(i / 3), 1000 + i, cliente(i),
                           i <= 20 ? QStringLiteral("ANA") : QStringLiteral("BRUNO"),
                           QVariant::fromValue(Decimal::fromUnscaled(1000 * i + 55, 2))});
        }
        auto items = std::make_shared<ReportRows>(QStringList{"PRODUTO", "QTD", "VALOR"});
        // Items of the current sale: sale n has n % 4 items.
        items->onOpen = [this](ReportRows &rows) {
            // The same rows object is opened again for each sale, so without this the items of
            // earlier sales would pile up.
            rows.clear();
            // currentRow counts from 0, while the sales are numbered from 1.
            const int sale = vendas.currentRow(QStringLiteral("VENDAS")) + 1;
            // Sale 1 gets one item, sale 2 two, sale 3 three and sale 4 none, so the sub-detail
            // also meets an empty dataset. Item k costs 2.50 times k: sale 2 adds 2.50 and 5.00 to
            // reach the 7,50 the test looks for.
            for (int k = 1; k <= sale % 4; ++k)
                rows.addRow({QStringLiteral("PRODUTO %1-%2").arg(sale).arg(k), k,
                             QVariant::fromValue(Decimal::fromUnscaled(250 * k, 2))});
        };
        vendas.setTitle(QStringLiteral("Relatório de exemplo"));
        vendas.setMargins(10, 10, 10, 10);
        vendas.setDataset(QStringLiteral("VENDAS"), sales);
        vendas.setDataset(QStringLiteral("ITENS"), items);
        // The master dataset drives the detail band, which prints once for each of the 45 sales.
        vendas.setMasterDataset(QStringLiteral("VENDAS"));
        // Taken after the margins are set, because the right-hand controls are placed back from
        // this width.
        const double w = vendas.contentWidth();

        ReportBand &header = vendas.addBand(ReportBandKind::PageHeader, QStringLiteral("cabecalho"), 24);
        label(header, {}, QStringLiteral("KIVO PDV - RELATÓRIO DE EXEMPLO"), 0, 0, 400);
        // The total takes in the chained report too: the test expects the same page count on the
        // sales pages and on the summary.
        label(header, QStringLiteral("folha"), QStringLiteral("fl. [PAGE]/[TOTALPAGES]"), w - 120, 0, 120, 16,
              Qt::AlignRight | Qt::AlignVCenter);
        header.borders().bottom = true;

        ReportBand &title = vendas.addBand(ReportBandKind::Title, QStringLiteral("titulo"), 150);
        auto &caption = label(title, {}, QStringLiteral("RELATÓRIO DE VENDAS DE EXEMPLO"), 0, 4, w, 24, Qt::AlignCenter);
        caption.setFont(ReportFonts::font(QStringLiteral("Arial"), 14, true));
        auto &bars = title.add(std::make_unique<ReportBarcode>(QStringLiteral("codigo")));
        bars.setText(Code128Text);
        bars.setGeometry(40, 40, 300, 60);
        auto &qr = title.add(std::make_unique<ReportQrCode>(QStringLiteral("qr")));
        qr.setText(QrText);
        qr.setGeometry(w - 150, 34, 110, 110);

        ReportBand &columns = vendas.addBand(ReportBandKind::ColumnHeader, QStringLiteral("colunas"), 18);
        columns.setColor(QColor(0xE0, 0xE0, 0xE0));
        label(columns, {}, QStringLiteral("Data"), 4, 1, 80);
        label(columns, {}, QStringLiteral("Número"), 90, 1, 60);
        label(columns, {}, QStringLiteral("Cliente"), 160, 1, 300);
        label(columns, {}, QStringLiteral("Total"), w - 124, 1, 120, 16, Qt::AlignRight | Qt::AlignVCenter);

        ReportBand &group = vendas.addBand(ReportBandKind::GroupHeader, QStringLiteral("grupo"), 20);
        // A new header prints when this value changes from one row to the next. The rows arrive
        // grouped by seller, so there are two headers; mixed rows would bring a header at each
        // change.
        group.setGroupExpression(QStringLiteral("[VENDAS.VENDEDOR]"));
        label(group, {}, QStringLiteral("Vendedor: [VENDAS.VENDEDOR]"), 4, 2, 300).setBold(true);

        ReportBand &detail = vendas.addBand(ReportBandKind::Detail, QStringLiteral("venda"), 18);
        // Works together with the settings below: the memo grows to hold a wrapped name, the band
        // grows with the memo, and the vertical line stretches with the band so that the column
        // rule has no gap.
        detail.setAutoExpand(true);
        label(detail, {}, QStringLiteral("[VENDAS.DATA|dd/MM/yyyy]"), 4, 1, 80);
        label(detail, {}, QStringLiteral("[VENDAS.NUMERO]"), 90, 1, 60);
        auto &name = detail.add(std::make_unique<ReportMemo>(QStringLiteral("cliente"), QStringLiteral("[VENDAS.CLIENTE]")));
        name.setGeometry(160, 2, 300, 15);
        name.setAutoSize(true);
        auto &total = label(detail, {}, QStringLiteral("[VENDAS.TOTAL]"), w - 124, 1, 120, 16, Qt::AlignRight | Qt::AlignVCenter);
        total.setFormat(QStringLiteral("#,##0.00"));
        auto &rule = detail.add(std::make_unique<ReportLine>(QString(), ReportLine::Orientation::Vertical));
        rule.setGeometry(155, 0, 1, 18);
        rule.setStretchWithBand(true);

        ReportBand &sub = vendas.addBand(ReportBandKind::SubDetail, QStringLiteral("itens"));
        // This dataset is opened anew for each sale, which runs the onOpen above and leaves only
        // that sale's items to print.
        sub.setDataset(QStringLiteral("ITENS"));
        ReportBand &itemHeader = sub.addBand(ReportBandKind::ColumnHeader, QStringLiteral("itensCabecalho"), 16);
        label(itemHeader, {}, QStringLiteral("Produto"), 60, 0, 200).setFontSize(7);
        label(itemHeader, {}, QStringLiteral("Qtd"), 300, 0, 40).setFontSize(7);
        ReportBand &item = sub.addBand(ReportBandKind::Detail, QStringLiteral("item"), 15);
        label(item, {}, QStringLiteral("[ITENS.PRODUTO]"), 60, 0, 200).setFontSize(7);
        label(item, {}, QStringLiteral("[ITENS.QTD]"), 300, 0, 40).setFontSize(7);
        label(item, {}, QStringLiteral("[ITENS.VALOR|#,##0.00]"), 360, 0, 80).setFontSize(7);
        ReportBand &itemSummary = sub.addBand(ReportBandKind::Summary, QStringLiteral("itensResumo"), 15);
        // COUNT and SUM cover the items of the current sale only. For sale 2 they give 2 and 7,50;
        // carried over from sale 1 they would give 3 and 10,00.
        label(itemSummary, {}, QStringLiteral("Itens da venda: [COUNT(ITENS)]  Soma: [SUM(ITENS.VALOR)|#,##0.00]"), 60, 0, 300)
            .setFontSize(7);

        ReportBand &summary = vendas.addBand(ReportBandKind::Summary, QStringLiteral("resumo"), 30);
        summary.borders().top = true;
        auto &sum = label(summary, {}, QStringLiteral("TOTAL GERAL: [SUM(VENDAS.TOTAL)|#,##0.00]"), 0, 6, w, 18,
                          Qt::AlignRight | Qt::AlignVCenter);
        sum.setBold(true);

        ReportBand &footer = vendas.addBand(ReportBandKind::PageFooter, QStringLiteral("rodape"), 20);
        footer.borders().top = true;
        label(footer, {}, QStringLiteral("Rodapé da página [PAGE]"), 0, 3, 300);
    }

    void buildSummary()
    {
        // The landscape paper lets the test tell the summary page from the sales pages by its
        // width.
        resumo.setPage(ReportPageSetup::a4Landscape());
        resumo.setMargins(10, 10, 10, 10);
        auto rows = std::make_shared<ReportRows>(QStringList{"VENDEDOR", "TOTAL"});
        // These totals are typed in, not summed from the sales, so changing the sales rows does
        // not change them.
        rows->addRow({QStringLiteral("ANA"), QVariant::fromValue(Decimal(2100))});
        rows->addRow({QStringLiteral("BRUNO"), QVariant::fromValue(Decimal(8400))});
        resumo.setDataset(QStringLiteral("POR_VENDEDOR"), rows);
        resumo.setMasterDataset(QStringLiteral("POR_VENDEDOR"));
        const double w = resumo.contentWidth();

        ReportBand &header = resumo.addBand(ReportBandKind::PageHeader, {}, 24);
        label(header, {}, QStringLiteral("RESUMO POR VENDEDOR"), 0, 0, 400).setBold(true);
        label(header, {}, QStringLiteral("fl. [PAGE]/[TOTALPAGES]"), w - 120, 0, 120, 16, Qt::AlignRight | Qt::AlignVCenter);
        ReportBand &detail = resumo.addBand(ReportBandKind::Detail, {}, 18);
        label(detail, {}, QStringLiteral("[POR_VENDEDOR.VENDEDOR]"), 0, 0, 200);
        label(detail, {}, QStringLiteral("[POR_VENDEDOR.TOTAL|#,##0.00]"), 220, 0, 100, 16, Qt::AlignRight | Qt::AlignVCenter);
        ReportBand &summary = resumo.addBand(ReportBandKind::Summary, {}, 90);
        auto &slip = summary.add(std::make_unique<ReportBarcode>(QStringLiteral("boleto"), ReportBarcode::Symbology::Interleaved2of5));
        slip.setText(BoletoDigits);
        slip.setGeometry(20, 10, 0, 50);
        slip.setModuleWidth(1.0);
    }

    Report vendas;
    Report resumo;
    QTemporaryDir folder;
};

TEST_F(ReportSampleTest, PdfHasThePagesTextsInOrderAndReadableCodes)
{
    const QString pdf = folder.filePath(QStringLiteral("exemplo.pdf"));
    vendas.exportPdf(pdf, PdfInfo{QStringLiteral("Relatório de exemplo"), QStringLiteral("KIVO PDV"), {}});
    ASSERT_TRUE(QFile::exists(pdf));

    // After the export, pages() holds the pages of both reports, the summary last.
    const int pages = int(vendas.pages().size());
    ASSERT_GE(pages, 4);  // at least three of sales and the landscape summary
    const auto info = pdfInfo(pdf);
    EXPECT_EQ(info.value("Pages").toInt(), pages);
    EXPECT_EQ(info.value("Title"), QStringLiteral("Relatório de exemplo"));
    EXPECT_EQ(info.value("Creator"), QStringLiteral("KIVO PDV"));
    // PDF sizes are in points of 1/72 inch: the 210 mm width of A4 is about 595 points, and the
    // 297 mm width of the landscape page checked below is about 842.
    EXPECT_TRUE(info.value("Page size").startsWith(QStringLiteral("595"))) << info.value("Page size").toStdString();
    EXPECT_TRUE(info.value("Page size").contains(QStringLiteral("A4")));
    const auto last = pdfInfo(pdf, pages, pages);
    EXPECT_TRUE(last.value(QStringLiteral("Page %1 size").arg(pages)).startsWith(QStringLiteral("842")))
        << last.value(QStringLiteral("Page %1 size").arg(pages)).toStdString();

    const QStringList texts = pdfPages(pdf);
    ASSERT_EQ(texts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const QString page = squeezed(texts[p]);
        EXPECT_TRUE(page.contains(QStringLiteral("fl. %1/%2").arg(p + 1).arg(pages))) << "page " << p + 1;
        // title on the first page only; column headers and footers on every page of the sales
        EXPECT_EQ(page.contains(QStringLiteral("RELATÓRIO DE VENDAS DE EXEMPLO")), p == 0) << "page " << p + 1;
        // The last page belongs to the summary, which has none of the sales headers or footers.
        if (p < pages - 1) {
            EXPECT_TRUE(inOrder(page, {"KIVO PDV - RELATÓRIO DE EXEMPLO", "Data Número Cliente Total",
                                       QStringLiteral("Rodapé da página %1").arg(p + 1)}))
                << page.toStdString();
        }
    }

    // The pages are joined in order, so a sequence of texts can be followed across page breaks.
    const QString all = squeezed(texts.join(QLatin1Char('\f')));
    QStringList expected{"RELATÓRIO DE VENDAS DE EXEMPLO", "Vendedor: ANA", "1001", "1002", "PRODUTO 2-1",
                         "PRODUTO 2-2", "Itens da venda: 2 Soma: 7,50", "1003"};
    // Sales 1001 to 1003 are spelled out above with the items of sale 2; this adds the numbers
    // 1004 to 1045, so a lost or misplaced row breaks the sequence.
    for (int i = 4; i <= 45; ++i)
        expected << QString::number(1000 + i);
    // The grand total in hundredths is 1000 × (1 + … + 45) + 45 × 55 = 1,035,000 + 2,475 =
    // 1,037,475, printed as 10.374,75.
    expected << "TOTAL GERAL: 10.374,75" << "RESUMO POR VENDEDOR" << "ANA 2.100,00" << "BRUNO 8.400,00";
    QString missing;
    EXPECT_TRUE(inOrder(all, expected, &missing)) << "out of order or missing: " << missing.toStdString();
    // Sale 20 is the last of ANA, so the second group header must fall between 1020 and 1021.
    EXPECT_TRUE(inOrder(all, {"1020", "Vendedor: BRUNO", "1021"}));
    // Exactly two, although the sales run over several pages: the group header is not repeated at
    // the top of a new page.
    EXPECT_EQ(all.count(QStringLiteral("Vendedor: ")), 2);
    // the long customer name wraps inside its column and the row grows to take it
    EXPECT_TRUE(inOrder(all, {"1003", "CLIENTE 3 COM UM NOME BEM COMPRIDO", "CLIENTES", "1004"}));

    const QStringList codes = decodeCodes(pdf);
    EXPECT_TRUE(codes.contains(QStringLiteral("CODE-128:") + Code128Text)) << codes.join(" | ").toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("QR-Code:") + QrText)) << codes.join(" | ").toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("I2/5:") + BoletoDigits)) << codes.join(" | ").toStdString();

    // The temporary folder is deleted with the fixture, so a copy goes to the test output folder
    // for someone to look at.
    const QString keep = testOutputFolder(QStringLiteral("reports")) + QStringLiteral("/exemplo.pdf");
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(keep);
    QFile::copy(pdf, keep);
    const QString png = testOutputFolder(QStringLiteral("reports")) + QStringLiteral("/exemplo-pagina1.png");
    vendas.renderPage(0, 110).save(png);
}

TEST_F(ReportSampleTest, ChainedReportCanRestartItsPageNumbers)
{
    // Set before prepare(), which lays out the pages that are counted and exported below.
    resumo.setRestartPageNumbers(true);
    vendas.prepare();
    const int pages = int(vendas.pages().size());
    const QString pdf = folder.filePath(QStringLiteral("reinicia.pdf"));
    vendas.exportPdf(pdf);
    const QStringList texts = pdfPages(pdf);
    ASSERT_EQ(texts.size(), pages);
    // Each report now counts its own pages. With five pages in all, the first would read "fl. 1/4"
    // and the last "fl. 1/1", the summary being a single page.
    EXPECT_TRUE(squeezed(texts[0]).contains(QStringLiteral("fl. 1/%1").arg(pages - 1)));
    EXPECT_TRUE(squeezed(texts[pages - 1]).contains(QStringLiteral("fl. 1/1")));
}

}  // namespace
