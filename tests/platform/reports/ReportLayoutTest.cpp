// How the engine lays bands out on pages, read back from the prepared pages.

#include "platform/money/Decimal.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportBarcode.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportLine.h"
#include "platform/reports/ReportMemo.h"
#include "platform/reports/ReportRows.h"

#include "platform/reports/PdfTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// The band owns the label; the returned reference lets a test adjust it before prepare().
// Positions are in pixels relative to the band, and labels added with the defaults lie on top of
// each other.
ReportLabel &addLabel(ReportBand &band, const QString &text, double left = 0, double top = 0, double width = 200)
{
    auto &l = band.add(std::make_unique<ReportLabel>(QString(), text));
    l.setGeometry(left, top, width, 15);
    return l;
}

// The printed copies of a page whose text is exactly the given one.
std::vector<const ReportControl *> itemsWithText(const ReportPage &page, const QString &text)
{
    // The pointers borrow from page.items, so they must not be used once the page is rebuilt.
    // Controls without text, such as lines, are skipped before text() is asked.
    std::vector<const ReportControl *> found;
    for (const auto &item : page.items) {
        if (item->hasText() && item->text() == text)
            found.push_back(item.get());
    }
    return found;
}

// Matches come in the order of page.items, which the callers rely on when they number rows or take
// the first one.
std::vector<const ReportControl *> itemsStartingWith(const ReportPage &page, const QString &prefix)
{
    std::vector<const ReportControl *> found;
    for (const auto &item : page.items) {
        if (item->hasText() && item->text().startsWith(prefix))
            found.push_back(item.get());
    }
    return found;
}

// Each test gets a fresh report, adds bands and handlers, calls prepare() and then reads the
// finished pages. Handlers may capture the fixture or locals of the test, because preparation ends
// before either goes away.
class ReportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ensureReportApplication())
            GTEST_SKIP() << "a non-GUI application object exists";
        // Margins are in millimetres, while bands and controls are measured in pixels.
        report.setMargins(10, 10, 10, 10);
    }

    // n records of one detail band of the given height, shown as "linha <recNo>".
    ReportBand &rows(int n, double height = 20)
    {
        // Record numbers start at 1 and the first false ends the data. n is captured by value
        // because the handler runs in prepare(), long after rows() has returned.
        report.onDataRecord = [n](int recNo) { return recNo <= n; };
        ReportBand &detail = report.addBand(ReportBandKind::Detail, QStringLiteral("linha"), height);
        addLabel(detail, QStringLiteral("linha [LINE]"));
        return detail;
    }

    // The y position where the bottom margin begins, which is where a page footer has to end.
    double pageBottom() const { return report.page().sizePx().height() - report.page().marginsPx().bottom(); }

    Report report;
};

TEST_F(ReportLayoutTest, PagesRepeatHeadersKeepTheFooterFreeAndTheTitleOnlyOnTheFirst)
{
    addLabel(report.addBand(ReportBandKind::PageHeader, {}, 30), QStringLiteral("cabeçalho"));
    addLabel(report.addBand(ReportBandKind::Title, {}, 40), QStringLiteral("título"));
    addLabel(report.addBand(ReportBandKind::ColumnHeader, {}, 18), QStringLiteral("colunas"));
    addLabel(report.addBand(ReportBandKind::PageFooter, {}, 25), QStringLiteral("rodapé [PAGE] de [TOTALPAGES]"));
    // 120 rows of 20 px are 2400 px, enough to reach a third page, so there is a page that is
    // neither first nor last.
    rows(120);
    report.prepare();

    const auto &pages = report.pages();
    ASSERT_GE(pages.size(), 3u);
    // Runs on across the pages, so a row that is lost, repeated or out of order at a page break
    // fails the comparison.
    int next = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const ReportPage &page = pages[p];
        EXPECT_EQ(itemsWithText(page, QStringLiteral("cabeçalho")).size(), 1u);
        EXPECT_EQ(itemsWithText(page, QStringLiteral("título")).size(), p == 0 ? 1u : 0u);
        ASSERT_EQ(itemsWithText(page, QStringLiteral("colunas")).size(), 1u);
        // Page one already has to show the final total, which is known only after the whole report
        // has been laid out once.
        const auto footer = itemsWithText(page, QStringLiteral("rodapé %1 de %2").arg(p + 1).arg(pages.size()));
        ASSERT_EQ(footer.size(), 1u) << "page " << p + 1;
        // the footer band ends at the bottom margin
        EXPECT_NEAR(footer[0]->top() + 25, pageBottom(), 0.01);
        const double columnsBottom = itemsWithText(page, QStringLiteral("colunas"))[0]->top() + 18;
        for (const ReportControl *row : itemsStartingWith(page, QStringLiteral("linha "))) {
            EXPECT_EQ(row->text(), QStringLiteral("linha %1").arg(next));
            ++next;
            // Rows have to lie between the column header and the footer; the 0.01 absorbs rounding
            // from the conversion of millimetres to pixels.
            EXPECT_GE(row->top(), columnsBottom - 0.01);
            EXPECT_LE(row->top() + 20, footer[0]->top() + 0.01);
        }
    }
    EXPECT_EQ(next, 121);
}

TEST_F(ReportLayoutTest, HandlersDecidePerPageWhatPrints)
{
    ReportBand &stub = report.addBand(ReportBandKind::PageHeader, {}, 60);
    addLabel(stub, QStringLiteral("canhoto"));
    // Clearing print drops the band from this page only; the handler is asked again on the next
    // one.
    stub.beforePrint = [this](ReportBand &, bool &print) { print = report.pageNumber() == 1; };
    ReportBand &footer = report.addBand(ReportBandKind::PageFooter, {}, 200);
    addLabel(footer, QStringLiteral("dados adicionais"));
    // The header's handler switches the footer both on and off, before the rows of that page are
    // placed. Setting it to true on page 1 matters because prepare() lays the report out twice,
    // and the first run ends with the footer hidden.
    ReportBand &header = report.addBand(ReportBandKind::PageHeader, {}, 30);
    addLabel(header, QStringLiteral("emitente"));
    // from page 2 on the additional data footer is gone, and its space goes to the rows
    header.beforePrint = [this, &footer](ReportBand &, bool &) { footer.setVisible(report.pageNumber() == 1); };
    // Enough rows for three pages, so page 2 is full and its row count can be compared with page
    // 1.
    rows(150);
    report.prepare();

    const auto &pages = report.pages();
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(itemsWithText(pages[0], QStringLiteral("canhoto")).size(), 1u);
    EXPECT_EQ(itemsWithText(pages[0], QStringLiteral("dados adicionais")).size(), 1u);
    for (std::size_t p = 1; p < pages.size(); ++p) {
        EXPECT_TRUE(itemsWithText(pages[p], QStringLiteral("canhoto")).empty());
        EXPECT_TRUE(itemsWithText(pages[p], QStringLiteral("dados adicionais")).empty());
        EXPECT_EQ(itemsWithText(pages[p], QStringLiteral("emitente")).size(), 1u);
    }
    const auto rowsOn = [](const ReportPage &page) { return itemsStartingWith(page, QStringLiteral("linha ")).size(); };
    // page 1 loses the stub and the footer: 260 px, 13 rows of 20
    EXPECT_EQ(rowsOn(pages[1]) - rowsOn(pages[0]), 13u);
}

TEST_F(ReportLayoutTest, BandGrowsWithItsMemoAndStretchesItsColumnLines)
{
    report.onDataRecord = [](int recNo) { return recNo <= 2; };
    ReportBand &detail = report.addBand(ReportBandKind::Detail, {}, 20);
    detail.setAutoExpand(true);
    auto &memo = detail.add(std::make_unique<ReportMemo>(QStringLiteral("descricao")));
    memo.setGeometry(10, 2, 120, 16);
    memo.setAutoSize(true);
    // Runs before each record is measured, so the memo's height follows the text set here: short
    // for record 1, several lines for record 2.
    detail.beforePrint = [this, &memo](ReportBand &, bool &) {
        memo.setText(report.recNo() == 1 ? QStringLiteral("curto")
                                         : QStringLiteral("um texto comprido que precisa de várias linhas nesta coluna estreita"));
    };
    auto &rule = detail.add(std::make_unique<ReportLine>(QStringLiteral("coluna"), ReportLine::Orientation::Vertical));
    rule.setGeometry(140, 0, 1, 20);
    rule.setStretchWithBand(true);
    addLabel(detail, QStringLiteral("fim [LINE]"), 150, 2, 60);
    // The caption starts at 18, exactly where the memo ends (2 + 16), so it counts as below the
    // memo and has to move when the memo grows.
    auto &under = detail.add(std::make_unique<ReportLabel>(QStringLiteral("legenda")));
    under.setText(QStringLiteral("sob a descricao"));
    under.setGeometry(10, 18, 120, 2);
    under.setMoveWithBand(true);
    report.prepare();

    const ReportPage &page = report.pages().at(0);
    // Picked by type, since lines have no text and the memo's text differs in each row.
    std::vector<const ReportControl *> memos, lines;
    for (const auto &item : page.items) {
        if (item->type() == ReportControl::Type::Memo)
            memos.push_back(item.get());
        if (item->type() == ReportControl::Type::Line)
            lines.push_back(item.get());
    }
    ASSERT_EQ(memos.size(), 2u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(memos[0]->height(), 16, 4);  // one line
    const auto *long_ = static_cast<const ReportMemo *>(memos[1]);
    ASSERT_GE(long_->lines().size(), 3);
    // Growth is measured from the designed 16 px. With four lines of 15 px, for example, the memo
    // would be 60 high and the growth 44, so the rule becomes 64 high and the caption moves from
    // 18 to 62.
    const double growth = long_->height() - 16;
    EXPECT_NEAR(long_->height(), long_->lines().size() * (memos[0]->height()), 0.01);
    // The short row keeps its designed 20 px, so only the row with the long text stretches its
    // rule.
    EXPECT_NEAR(lines[0]->height(), 20, 0.01);
    EXPECT_NEAR(lines[1]->height(), 20 + growth, 0.01);
    // the second row starts where the first ended, and nothing follows the grown row closer than its height
    EXPECT_NEAR(lines[1]->top() - lines[0]->top(), 20, 0.01);
    // the caption under the memo moves down by the growth, its height unchanged
    const auto captions = itemsWithText(page, QStringLiteral("sob a descricao"));
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_NEAR(captions[0]->top() - lines[0]->top(), 18, 0.01);
    EXPECT_NEAR(captions[1]->top() - lines[1]->top(), 18 + growth, 0.01);
    EXPECT_NEAR(captions[1]->height(), 2, 0.01);
    EXPECT_EQ(report.pages().size(), 1u);
}

TEST_F(ReportLayoutTest, SubDetailRepeatsItsHeaderOnTheNextPageAndSkipsEmptyRecords)
{
    auto items = std::make_shared<ReportRows>(QStringList{"N"});
    // The dataset is opened again for each master record, and again in each layout run. Clearing
    // first keeps the rows of an earlier opening from piling up.
    items->onOpen = [this](ReportRows &r) {
        r.clear();
        const int count = report.recNo() == 1 ? 0 : 80;  // the first record has no items
        for (int i = 1; i <= count; ++i)
            r.addRow({i});
    };
    report.setDataset(QStringLiteral("ITENS"), items);
    report.onDataRecord = [](int recNo) { return recNo <= 2; };
    addLabel(report.addBand(ReportBandKind::Detail, {}, 20), QStringLiteral("venda [LINE]"));
    // A sub-detail is a container: its own header, detail and summary print for each master
    // record, driven by the dataset it names. The same name is used in [ITENS.N] and COUNT(ITENS).
    ReportBand &sub = report.addBand(ReportBandKind::SubDetail);
    sub.setDataset(QStringLiteral("ITENS"));
    addLabel(sub.addBand(ReportBandKind::ColumnHeader, {}, 18), QStringLiteral("itens da venda [LINE]"));
    addLabel(sub.addBand(ReportBandKind::Detail, {}, 15), QStringLiteral("item [ITENS.N]"));
    addLabel(sub.addBand(ReportBandKind::Summary, {}, 15), QStringLiteral("itens: [COUNT(ITENS)]"));
    report.prepare();

    const auto &pages = report.pages();
    ASSERT_EQ(pages.size(), 2u);
    // The first sale has no items, so neither header nor summary of the sub-detail prints for it.
    EXPECT_TRUE(itemsWithText(pages[0], QStringLiteral("itens da venda 1")).empty());
    EXPECT_TRUE(itemsWithText(pages[0], QStringLiteral("itens: 0")).empty());
    EXPECT_EQ(itemsWithText(pages[0], QStringLiteral("itens da venda 2")).size(), 1u);
    ASSERT_EQ(itemsWithText(pages[1], QStringLiteral("itens da venda 2")).size(), 1u);
    const double repeatedTop = itemsWithText(pages[1], QStringLiteral("itens da venda 2"))[0]->top();
    const auto continued = itemsStartingWith(pages[1], QStringLiteral("item "));
    ASSERT_FALSE(continued.empty());
    // The repeated header has to stand above the items that continue on the new page.
    EXPECT_GT(continued.front()->top(), repeatedTop);
    // The two pages together hold all 80 items, so none is lost or printed twice at the break.
    EXPECT_EQ(itemsStartingWith(pages[0], QStringLiteral("item ")).size() + continued.size(), 80u);
    EXPECT_EQ(itemsWithText(pages[1], QStringLiteral("itens: 80")).size(), 1u);

    // asked to print when empty, the first sale shows its header and summary
    sub.setPrintIfEmpty(true);
    report.prepare();
    EXPECT_EQ(itemsWithText(report.pages()[0], QStringLiteral("itens da venda 1")).size(), 1u);
    EXPECT_EQ(itemsWithText(report.pages()[0], QStringLiteral("itens: 0")).size(), 1u);
}

TEST_F(ReportLayoutTest, ForcedPageBreakNeverLeavesAPageWithHeadersOnly)
{
    addLabel(report.addBand(ReportBandKind::PageHeader, {}, 20), QStringLiteral("cabeçalho"));
    ReportBand &detail = rows(3);
    // The detail asks for a new page before each record, yet record 1 stays on page 1, because
    // only the header is there so far. Three records and the summary therefore give four pages,
    // not five.
    detail.setForceNewPage(true);
    ReportBand &summary = report.addBand(ReportBandKind::Summary, {}, 20);
    addLabel(summary, QStringLiteral("continuação"));
    summary.setForceNewPage(true);
    report.prepare();
    const auto &pages = report.pages();
    ASSERT_EQ(pages.size(), 4u);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(itemsStartingWith(pages[std::size_t(p)], QStringLiteral("linha ")).size(), 1u);
    EXPECT_EQ(itemsWithText(pages[3], QStringLiteral("continuação")).size(), 1u);
}

TEST_F(ReportLayoutTest, ContinuousRollIsOnePageAsTallAsItsContent)
{
    report.setPage(ReportPageSetup::continuousMm(80));
    // The side margins of 2 mm each leave 76 of the 80 mm for content, as checked at the end.
    report.setMargins(2, 4, 2, 2);
    addLabel(report.addBand(ReportBandKind::PageHeader, {}, 30), QStringLiteral("cupom"));
    rows(200, 15);
    addLabel(report.addBand(ReportBandKind::PageFooter, {}, 20), QStringLiteral("fim"));
    report.prepare();
    ASSERT_EQ(report.pages().size(), 1u);
    const ReportPage &page = report.pages()[0];
    EXPECT_NEAR(page.sizeMm.width(), 80, 0.001);
    // The bands add up to 30 + 200 * 15 + 20 = 3050 px, plus the vertical margins. The footer
    // follows the last row directly, as there is no fixed page bottom to align it to.
    const double expectedPx = report.page().marginsPx().top() + 30 + 200 * 15 + 20 + report.page().marginsPx().bottom();
    EXPECT_NEAR(page.sizePx().height(), expectedPx, 0.01);
    EXPECT_EQ(itemsStartingWith(page, QStringLiteral("linha ")).size(), 200u);
    EXPECT_NEAR(report.contentWidth(), ReportPageSetup::mmToPx(76), 0.01);
}

TEST_F(ReportLayoutTest, HandlersSeeTheTotalOnlyInTheFinalRun)
{
    // prepare() lays out everything twice: the first run counts the pages, the second knows the
    // total. With two pages the list would be (1,0), (2,0), (1,2), (2,2), so a handler must cope
    // with a page count of 0.
    std::vector<std::pair<int, int>> seen;  // (page, total) of the footer, each run
    ReportBand &footer = report.addBand(ReportBandKind::PageFooter, {}, 20);
    footer.beforePrint = [&](ReportBand &, bool &) { seen.emplace_back(report.pageNumber(), report.pageCount()); };
    rows(100);
    report.prepare();
    const int total = int(report.pages().size());
    // Fatal on purpose, because the loop below indexes both halves of the list.
    ASSERT_EQ(seen.size(), std::size_t(2 * total));
    for (int p = 0; p < total; ++p) {
        EXPECT_EQ(seen[std::size_t(p)], std::make_pair(p + 1, 0));
        EXPECT_EQ(seen[std::size_t(total + p)], std::make_pair(p + 1, total));
    }
}

TEST_F(ReportLayoutTest, AutoSizedLabelKeepsTheEdgeItsAlignmentNames)
{
    ReportBand &band = rows(1);
    // Far narrower than its text. Growing has to keep the right edge at 300 + 20 = 320 and move
    // the left one.
    auto &right = addLabel(band, QStringLiteral("R$ 1.234,56"), 300, 0, 20);
    right.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right.setAutoSize(true);
    // Far wider than its text. With the default alignment the left edge stays at 400 and the right
    // one moves in.
    auto &left = addLabel(band, QStringLiteral("esquerda"), 400, 0, 300);
    left.setAutoSize(true);
    report.prepare();
    const ReportPage &page = report.pages()[0];
    const auto *r = itemsWithText(page, QStringLiteral("R$ 1.234,56")).at(0);
    const auto *l = itemsWithText(page, QStringLiteral("esquerda")).at(0);
    // Printed copies hold page coordinates, so the left margin is added to the positions given
    // within the band.
    const double x0 = report.page().marginsPx().left();
    EXPECT_NEAR(r->right(), x0 + 320, 0.01);
    EXPECT_GT(r->width(), 40);
    EXPECT_NEAR(l->left(), x0 + 400, 0.01);
    EXPECT_LT(l->width(), 100);
}

TEST_F(ReportLayoutTest, ControlsArePaintedInTheirOrderFrontLast)
{
    ReportBand &band = rows(1);
    ReportControl &a = addLabel(band, QStringLiteral("a"));
    addLabel(band, QStringLiteral("b"));
    ReportControl &c = addLabel(band, QStringLiteral("c"));
    // The order starts as row label, a, b, c. Moving a to the front gives row label, b, c, a;
    // sending c to the back then gives c, row label, b, a.
    band.bringToFront(a);
    band.sendToBack(c);
    report.prepare();
    // The order of the page items is the painting order, so the last one ends up on top.
    QStringList order;
    for (const auto &item : report.pages()[0].items)
        order << item->text();
    EXPECT_EQ(order, (QStringList{"c", "linha 1", "b", "a"}));
}

TEST_F(ReportLayoutTest, TextsTakeVariablesAnswersAndFormats)
{
    ReportBand &band = rows(1);
    addLabel(band, QStringLiteral("[PARAMETRO]"));
    addLabel(band, QStringLiteral("Valor: [VALOR|#,##0.00] em [DIA|dd/MM/yyyy]"));
    addLabel(band, QStringLiteral("[troco] e [sem fim"));
    // Set in lower case but used as [PARAMETRO], so variable names are matched without regard to
    // case. The leading blank of the value has to survive.
    report.setVariable(QStringLiteral("parametro"), QStringLiteral(" CLIENTE:JOSÉ"));
    report.setVariable(QStringLiteral("VALOR"), QVariant::fromValue(Decimal::fromUnscaled(123456, 2)));
    report.setVariable(QStringLiteral("DIA"), QDate(2026, 3, 14));
    int asked = 0;
    // Asked only for names that are not variables; an invalid QVariant means the handler has no
    // answer. The count of 2 therefore also shows that the three variables and the unclosed "[sem
    // fim" never get here.
    report.onGetValue = [&asked](const QString &name) {
        ++asked;
        return name == QLatin1String("troco") ? QVariant(QStringLiteral("0,00")) : QVariant();
    };
    report.prepare();
    const ReportPage &page = report.pages()[0];
    EXPECT_EQ(itemsWithText(page, QStringLiteral(" CLIENTE:JOSÉ")).size(), 1u);
    EXPECT_EQ(itemsWithText(page, QStringLiteral("Valor: 1.234,56 em 14/03/2026")).size(), 1u);
    EXPECT_EQ(itemsWithText(page, QStringLiteral("0,00 e [sem fim")).size(), 1u);
    EXPECT_EQ(asked, 2);  // asked again in each run
}

TEST_F(ReportLayoutTest, AFailedPreparationLeavesNoPagesAndWritesNoFile)
{
    // The rows come before the failing summary, so there is content already laid out that has to
    // be thrown away.
    rows(30);
    ReportBand &summary = report.addBand(ReportBandKind::Summary, {}, 20);
    addLabel(summary, QStringLiteral("[NAO_EXISTE]"));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("falha.pdf"));
    try {
        // exportPdf() prepares the report itself, and this has to fail before the file is created.
        report.exportPdf(pdf);
        FAIL() << "expected a ReportError";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("[NAO_EXISTE]"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(report.pages().empty());
    EXPECT_FALSE(report.isPrepared());
}

TEST_F(ReportLayoutTest, ContentThatCannotBeDrawnFailsThePreparation)
{
    // build puts the bad content into a fresh band; message is a fragment the error text has to
    // contain, so that the user can tell what went wrong.
    struct Case {
        const char *what;
        std::function<void(ReportBand &)> build;
        QString message;
    };
    const std::vector<Case> cases{
        {"Code 128 outside ASCII",
         [](ReportBand &b) { b.add(std::make_unique<ReportBarcode>()).setText(QStringLiteral("AÇÃO")); }, "Code 128"},
        {"2 of 5 with a letter",
         [](ReportBand &b) {
             b.add(std::make_unique<ReportBarcode>(QString(), ReportBarcode::Symbology::Interleaved2of5)).setText("12A4");
         },
         "apenas dígitos"},
        {"sub-detail over a dataset not given",
         [](ReportBand &b) { b.setKind(ReportBandKind::SubDetail), b.setDataset(QStringLiteral("FALTA")); }, "FALTA"},
        {"field a dataset does not have",
         [this](ReportBand &b) {
             report.setDataset(QStringLiteral("D"), std::make_shared<ReportRows>(QStringList{"A"}));
             addLabel(b, QStringLiteral("[D.B]"));
         },
         "Campo não encontrado no relatório: B"},
    };
    for (const Case &c : cases) {
        // Removes the previous case's band, which would otherwise fail again and hide the error of
        // this case.
        report.clear();
        ReportBand &band = report.addBand(ReportBandKind::Detail, {}, 40);
        // Runs outside the try block: setting bad content must not throw, and the error has to
        // come from prepare(). This lets a band name its dataset before the dataset is given to
        // the report.
        c.build(band);
        try {
            report.prepare();
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": expected a ReportError";
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << c.what << ": " << e.what();
        }
        EXPECT_TRUE(report.pages().empty()) << c.what;
    }
}

}  // namespace
