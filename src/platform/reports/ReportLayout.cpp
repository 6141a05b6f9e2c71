/*
 * Turns a report's tree of bands into pages of positioned control copies. run opens the first
 * page, walk goes through the records of each level, calling itself for sub-details, and
 * finishPage closes the last page. Body bands pass through printBody, which may close a page and
 * open the next; page headers, the title and repeated column headers go through printFixed, which
 * does not test for room. Both move m_y, the top of the next band. The counting run takes the same
 * path, handlers included, and stops short of creating items, so both runs break pages by the same
 * rules.
 */
#include "platform/reports/ReportLayout.h"

#include "platform/reports/Report.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportLine.h"
#include "platform/reports/ReportPanel.h"
#include "platform/reports/ReportShade.h"
#include "platform/reports/ReportTextControl.h"

#include <limits>

namespace kivo {

namespace {

// A quarter of the largest double, so that adding heights or margins to it cannot overflow.
constexpr double Unlimited = std::numeric_limits<double>::max() / 4;

// Guards the casts to ReportTextControl: labels and memos derive from it, while another control
// may have text without doing so.
bool isText(const ReportControl &control)
{
    return control.type() == ReportControl::Type::Label || control.type() == ReportControl::Type::Memo;
}

}  // namespace

ReportLayout::ReportLayout(Report &report, bool counting, int firstPage, int pageTotal)
    : m_report(report), m_counting(counting), m_firstPage(firstPage), m_pageTotal(pageTotal)
{
}

std::vector<ReportPage> ReportLayout::run()
{
    // Handlers and expressions read these values from the report, so they are set before the first
    // handler runs. The object serves one run: the local page count and m_titleDone are not reset
    // here, and the pages are moved out at the end.
    m_report.m_counting = m_counting;
    m_report.m_pageCount = m_counting ? 0 : m_pageTotal;
    m_report.m_pageNumber = 0;
    m_report.m_recNo = 0;
    m_report.m_rows.clear();
    if (m_report.beforePrint)
        m_report.beforePrint(m_report);

    // Read after beforePrint, so a page setup changed in that handler still counts.
    const QMarginsF margins = m_report.page().marginsPx();
    m_left = margins.left();
    m_width = m_report.contentWidth();

    startPage();
    walk(m_report.bands(), nullptr);
    finishPage();
    return std::move(m_pages);
}

ReportDataset *ReportLayout::datasetOf(const QString &name) const
{
    // No name means a level without a dataset, which is allowed; a name the report does not know
    // is an error.
    if (name.isEmpty())
        return nullptr;
    ReportDataset *dataset = m_report.dataset(name);
    if (!dataset)
        throw ReportError(QStringLiteral("Conjunto de dados não informado ao relatório: %1").arg(name));
    return dataset;
}

// ---- pages

void ReportLayout::startPage()
{
    const ReportPageSetup &setup = m_report.page();
    m_page = ReportPage{setup.kind(), setup.sizeMm(), {}};
    ++m_localPage;
    // With firstPage 5, the third page of this run gets number 7.
    m_report.m_pageNumber = m_firstPage + m_localPage - 1;
    const QMarginsF margins = setup.marginsPx();
    m_y = margins.top();
    m_bottom = setup.isContinuous() ? Unlimited : setup.sizePx().height() - margins.bottom();
    // Headers do not count as body. The first body band of a page is therefore printed even when
    // it is too tall, which keeps printBody from opening pages without end.
    m_body = false;
    m_reserve = 0;

    for (const auto &band : m_report.bands()) {
        if (band->kind() == ReportBandKind::PageHeader)
            printFixed(*band);
    }
    if (!m_titleDone) {
        m_titleDone = true;
        for (const auto &band : m_report.bands()) {
            if (band->kind() == ReportBandKind::Title)
                printFixed(*band);
        }
    }
    // Footers are only measured here, to know how much room printBody must leave free. Their
    // beforePrint waits for finishPage, so it runs once per page.
    if (!setup.isContinuous()) {
        for (const auto &band : m_report.bands()) {
            if (band->kind() == ReportBandKind::PageFooter && band->isVisible()) {
                Texts texts;
                double height = 0, growth = 0;
                measure(*band, texts, height, growth);
                m_reserve += height;
            }
        }
    }
    for (const auto &band : m_report.bands()) {
        if (band->kind() == ReportBandKind::ColumnHeader)
            printFixed(*band);
    }
    // Outer levels were pushed first, so their column headers come out above those of the inner
    // ones.
    for (ReportBand *open : m_openSubDetails) {
        for (const auto &band : open->bands()) {
            if (band->kind() == ReportBandKind::ColumnHeader)
                printFixed(*band);
        }
    }
}

void ReportLayout::finishPage()
{
    struct Footer {
        ReportBand *band;
        Texts texts;
        double height;
        double growth;
    };
    // All footers are prepared before one is placed, because the first position depends on their
    // total height: with m_bottom at 1000, footers of 20 and 30 start at 950 and 970.
    std::vector<Footer> footers;
    double total = 0;
    for (const auto &band : m_report.bands()) {
        if (band->kind() != ReportBandKind::PageFooter)
            continue;
        Footer footer{band.get(), {}, 0, 0};
        if (prepareBand(*band, footer.texts, footer.height, footer.growth)) {
            total += footer.height;
            footers.push_back(std::move(footer));
        }
    }
    const ReportPageSetup &setup = m_report.page();
    double y = setup.isContinuous() ? m_y : m_bottom - total;
    for (Footer &footer : footers) {
        place(*footer.band, y, footer.height, footer.growth, footer.texts);
        y += footer.height;
        if (footer.band->afterPrint)
            footer.band->afterPrint(*footer.band);
    }
    // A continuous page has no fixed length, so it ends after its last footer plus the bottom
    // margin.
    if (setup.isContinuous())
        m_page.sizeMm.setHeight(ReportPageSetup::pxToMm(y + setup.marginsPx().bottom()));
    m_pages.push_back(std::move(m_page));
    m_page = ReportPage{};
}

// ---- records

bool ReportLayout::firstRecord(ReportBand *owner, ReportDataset *dataset, const QString &datasetName)
{
    if (dataset) {
        dataset->open();
        // The row is set before nextRecord, so an onDataRecord handler already finds the dataset
        // on its first row.
        m_report.m_rows[datasetName.toUpper()] = 0;
    }
    return nextRecord(owner, dataset, datasetName, 1);
}

bool ReportLayout::nextRecord(ReportBand *owner, ReportDataset *dataset, const QString &datasetName, int recNo)
{
    // The handler decides alone when there is one, even against the record count. With neither
    // handler nor dataset the level runs once.
    const ReportBand::DataRecord &onData = owner ? owner->onDataRecord : m_report.onDataRecord;
    bool more;
    if (onData)
        more = onData(recNo);
    else if (dataset)
        more = recNo <= dataset->recordCount();
    else
        more = recNo == 1;
    // Records count from 1, rows from 0. The row is left alone when the records run out, so a
    // summary still sees the last one. The upper-case key makes names differing only in case share
    // a row.
    if (more && dataset)
        m_report.m_rows[datasetName.toUpper()] = recNo - 1;
    // Sub-details leave the record number of the main level untouched.
    if (more && !owner)
        m_report.m_recNo = recNo;
    return more;
}

void ReportLayout::walk(const Bands &bands, ReportBand *owner)
{
    const QString datasetName = owner ? owner->dataset() : m_report.masterDataset();
    ReportDataset *dataset = datasetOf(datasetName);
    // Forgetting the keys makes each group header print again at the first record, also when a
    // sub-detail starts anew under the next master record.
    for (const auto &band : bands)
        m_groupKeys.remove(band.get());

    bool more = firstRecord(owner, dataset, datasetName);
    // Leaves before the push below, so push and pop stay paired. The main level goes on without
    // records and can still print its summary.
    if (owner && !more && !owner->printIfEmpty())
        return;
    if (owner) {
        for (const auto &band : bands) {
            if (band->kind() == ReportBandKind::ColumnHeader)
                printBody(*band);
        }
        // from here on a new page repeats the sub-detail's column headers
        m_openSubDetails.push_back(owner);
    }
    // Bands print in list order within a record, so a group header must stand before the details
    // it heads.
    for (int recNo = 1; more; more = nextRecord(owner, dataset, datasetName, ++recNo)) {
        for (const auto &band : bands) {
            switch (band->kind()) {
            case ReportBandKind::GroupHeader:
                groupHeader(*band);
                break;
            case ReportBandKind::Detail:
                printBody(*band);
                break;
            case ReportBandKind::SubDetail:
                runSubDetail(*band);
                break;
            default:
                break;
            }
        }
    }
    // The sub-detail is still open here, so a page break before its summary repeats its column
    // headers.
    for (const auto &band : bands) {
        if (band->kind() == ReportBandKind::Summary)
            printBody(*band);
    }
    if (owner)
        m_openSubDetails.pop_back();
}

void ReportLayout::runSubDetail(ReportBand &subDetail)
{
    if (!subDetail.isVisible())
        return;
    bool print = true;
    if (subDetail.beforePrint)
        subDetail.beforePrint(subDetail, print);
    // Tested again because the handler may have hidden the band.
    if (!print || !subDetail.isVisible())
        return;
    // The sub-detail band itself is not drawn; its child bands are. afterPrint runs even when the
    // walk found no records.
    walk(subDetail.bands(), &subDetail);
    if (subDetail.afterPrint)
        subDetail.afterPrint(subDetail);
}

void ReportLayout::groupHeader(ReportBand &band)
{
    // Keys A, A, B print the header at the first and third record; a key that returns later prints
    // it again.
    const QString key = m_report.evaluate(band.groupExpression());
    const auto previous = m_groupKeys.constFind(&band);
    if (previous != m_groupKeys.constEnd() && previous.value() == key)
        return;
    m_groupKeys.insert(&band, key);
    printBody(band);
}

// ---- bands

bool ReportLayout::prepareBand(ReportBand &band, Texts &texts, double &height, double &growth)
{
    if (!band.isVisible())
        return false;
    bool print = true;
    // Runs before the texts are evaluated, so what the handler changes in the controls is measured
    // and printed.
    if (band.beforePrint)
        band.beforePrint(band, print);
    if (!print || !band.isVisible())
        return false;
    measure(band, texts, height, growth);
    return true;
}

void ReportLayout::resolve(const ReportControl &control, Texts &texts)
{
    if (!control.isVisible())
        return;
    if (control.hasText()) {
        const QString format = isText(control) ? static_cast<const ReportTextControl &>(control).format() : QString();
        // Evaluated once and kept by control, so measuring and placing work with the same text.
        texts.insert(&control, m_report.evaluate(control.text(), format));
    }
    if (control.type() == ReportControl::Type::Panel) {
        for (const auto &child : static_cast<const ReportPanel &>(control).controls())
            resolve(*child, texts);
    }
}

void ReportLayout::measure(ReportBand &band, Texts &texts, double &height, double &growth)
{
    texts.clear();
    for (const auto &control : band.controls())
        resolve(*control, texts);
    growth = 0;
    // The memo that needs most sets the growth: two memos of 20 needing 45 and 30 make a band of
    // 50 grow by 25 to 75. Memos inside panels do not count.
    if (band.autoExpand()) {
        for (const auto &control : band.controls()) {
            if (!control->isVisible() || control->type() != ReportControl::Type::Memo)
                continue;
            const auto &memo = static_cast<const ReportTextControl &>(*control);
            if (memo.autoSize())
                growth = std::max(growth, memo.autoSizeFor(texts.value(control.get())).height() - memo.height());
        }
    }
    height = band.height() + growth;
}

void ReportLayout::printFixed(ReportBand &band)
{
    Texts texts;
    double height = 0, growth = 0;
    if (!prepareBand(band, texts, height, growth))
        return;
    place(band, m_y, height, growth, texts);
    m_y += height;
    if (band.afterPrint)
        band.afterPrint(band);
}

void ReportLayout::printBody(ReportBand &band)
{
    Texts texts;
    double height = 0, growth = 0;
    if (!prepareBand(band, texts, height, growth))
        return;
    // With m_bottom 1000, 50 reserved and m_y 900, a band of 50 just fits and one of 60 moves on.
    // Asking for m_body keeps forceNewPage from leaving a page without body bands.
    if (m_body && (band.forceNewPage() || m_y + height > m_bottom - m_reserve)) {
        finishPage();
        startPage();
        measure(band, texts, height, growth);  // the page number may show in it
    }
    place(band, m_y, height, growth, texts);
    m_y += height;
    m_body = true;
    if (band.afterPrint)
        band.afterPrint(band);
}

void ReportLayout::place(ReportBand &band, double y, double height, double growth, const Texts &texts)
{
    // The callers still advance m_y by the height, so leaving out the items does not alter the
    // page breaks.
    if (m_counting)
        return;
    const QRectF area(m_left, y, m_width, height);
    if (band.color().isValid() && band.color().alpha() > 0) {
        auto shade = std::make_shared<ReportShade>();
        shade->setGeometry(area);
        shade->setColor(band.color());
        m_page.items.push_back(shade);
    }
    for (const auto &control : band.controls())
        placeControl(*control, area.left(), area.top(), growth, texts);

    const ReportBand::Borders &borders = band.borders();
    const auto line = [&](ReportLine::Orientation orientation, double left, double top, double width, double h) {
        auto border = std::make_shared<ReportLine>(QString(), orientation);
        border->setGeometry(left, top, width, h);
        border->setPenWidth(borders.width);
        border->setColor(borders.color);
        m_page.items.push_back(border);
    };
    using O = ReportLine::Orientation;
    if (borders.top)
        line(O::Horizontal, area.left(), area.top(), area.width(), borders.width);
    if (borders.bottom)
        line(O::Horizontal, area.left(), area.bottom() - borders.width, area.width(), borders.width);
    if (borders.left)
        line(O::Vertical, area.left(), area.top(), borders.width, area.height());
    if (borders.right)
        line(O::Vertical, area.right() - borders.width, area.top(), borders.width, area.height());
}

void ReportLayout::placeControl(const ReportControl &control, double dx, double dy, double growth, const Texts &texts)
{
    if (!control.isVisible())
        return;
    const bool panel = control.type() == ReportControl::Type::Panel;
    // A panel is copied through cloneFrame, since its children are placed as separate items at the
    // end.
    std::unique_ptr<ReportControl> copy =
        panel ? std::unique_ptr<ReportControl>(static_cast<const ReportPanel &>(control).cloneFrame()) : control.clone();
    QRectF geometry = control.geometry();
    if (control.hasText()) {
        const QString text = texts.value(&control, control.text());
        copy->setText(text);
        // A label from 10 to 110 with text 40 wide becomes 70 to 110 when right-aligned and 40 to
        // 80 when centred. Moving the left edge keeps the right one in place, so the width is set
        // afterwards.
        if (isText(control) && static_cast<const ReportTextControl &>(control).autoSize()) {
            const auto &textControl = static_cast<const ReportTextControl &>(control);
            const QSizeF size = textControl.autoSizeFor(text);
            if (control.type() == ReportControl::Type::Label) {
                const Qt::Alignment alignment = textControl.alignment();
                if (alignment & Qt::AlignRight)
                    geometry.setLeft(geometry.right() - size.width());
                else if (alignment & Qt::AlignHCenter)
                    geometry.setLeft(geometry.center().x() - size.width() / 2);
                geometry.setWidth(size.width());
            } else {
                geometry.setHeight(size.height());
            }
        }
    }
    if (control.stretchWithBand())
        geometry.setHeight(geometry.height() + growth);
    else if (control.moveWithBand())
        geometry.translate(0, growth);
    // Control positions are relative to their band or panel. A panel at (20, 10) in a band at (40,
    // 200) lands at (60, 210), and its child at (5, 5) at (65, 215).
    geometry.translate(dx, dy);
    copy->setGeometry(geometry);
    copy->finalize();
    m_page.items.push_back(std::shared_ptr<const ReportControl>(std::move(copy)));
    if (panel) {
        for (const auto &child : static_cast<const ReportPanel &>(control).controls())
            placeControl(*child, geometry.left(), geometry.top(), 0, texts);
    }
}

}  // namespace kivo
