/*
 * Keeps the bands, datasets and variables of a report and turns them into finished pages for PDF,
 * HTML, images, printing and preview. prepare lays out this report and those chained to it, first
 * to count pages and then to make them with the right numbers. The output methods call it when
 * m_prepared is false, which is how the setters here mark the pages as out of date. During layout,
 * texts come back through evaluate and value to get their data.
 */
#include "platform/reports/Report.h"

#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/money/Decimal.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportExpression.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportLayout.h"
#include "platform/reports/ReportPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kivo {

namespace {

// "NAME(argument)" -> argument, when the expression calls that function.
bool call(const QString &expression, const QString &function, QString &argument)
{
    // Both the opening name and the final bracket must match. For "SUM(A.B)" the argument is
    // "A.B"; without a match argument is left as it was.
    if (!expression.startsWith(function + QLatin1Char('('), Qt::CaseInsensitive) || !expression.endsWith(QLatin1Char(')')))
        return false;
    argument = expression.mid(function.size() + 1, expression.size() - function.size() - 2).trimmed();
    return true;
}

// Printouts hold customers' names and documents: their files are the program user's alone.
void openForWriting(QSaveFile &file, const QString &fileName)
{
    const QFileInfo info(fileName);
    // Missing folders are created, and the permissions are narrowed before any content is written,
    // so the data is not readable by others even while the file is being made.
    if (!QDir().mkpath(info.absolutePath()) || !file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
}

void commit(QSaveFile &file, const QString &fileName)
{
    // QSaveFile writes to a temporary file and puts it in place only here. An earlier write error
    // also makes commit fail, so the single writes need no check of their own.
    if (!file.commit())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
}

}  // namespace

Report::Report() : m_page(ReportPageSetup::a4()), m_defaultFont(QStringLiteral("Arial"))
{
    m_defaultFont.setPointSizeF(8);
}

Report::~Report() = default;

void Report::setPage(const ReportPageSetup &page)
{
    // The margins already set on the report win over those that come with the new page.
    const QMarginsF margins = m_page.marginsMm();
    m_page = page;
    m_page.setMarginsMm(margins.top(), margins.bottom(), margins.left(), margins.right());
    m_prepared = false;
}

void Report::setMargins(double topMm, double bottomMm, double leftMm, double rightMm)
{
    m_page.setMarginsMm(topMm, bottomMm, leftMm, rightMm);
    m_prepared = false;
}

double Report::contentWidth() const
{
    const QMarginsF margins = m_page.marginsPx();
    return m_page.sizePx().width() - margins.left() - margins.right();
}

ReportBand &Report::addBand(ReportBandKind kind, const QString &name, double height)
{
    // Each band has its own allocation, so the returned reference stays valid as more bands are
    // added, until clear or clearBands destroys them.
    m_bands.push_back(std::make_unique<ReportBand>(kind, name, height));
    m_prepared = false;
    return *m_bands.back();
}

ReportBand *Report::findBand(const QString &name) const
{
    // Searches depth first: the bands inside one band are tried before its next sibling, and the
    // first match wins if a name occurs twice.
    for (const auto &band : m_bands) {
        if (band->name().compare(name, Qt::CaseInsensitive) == 0)
            return band.get();
        if (ReportBand *inner = band->findBand(name))
            return inner;
    }
    return nullptr;
}

ReportControl *Report::findControl(const QString &name) const
{
    for (const auto &band : m_bands) {
        if (ReportControl *control = band->findControl(name))
            return control;
    }
    return nullptr;
}

// Page setup, default font and title survive; everything that ties the report to its data, the
// callbacks included, is dropped.
void Report::clear()
{
    m_bands.clear();
    m_datasets.clear();
    m_master.clear();
    m_variables.clear();
    m_chain.clear();
    beforePrint = nullptr;
    onDataRecord = nullptr;
    onGetValue = nullptr;
    m_pages.clear();
    m_prepared = false;
}

// Datasets, variables, callbacks and chained reports stay, so new bands can be built on the same
// data.
void Report::clearBands()
{
    m_bands.clear();
    m_pages.clear();
    m_prepared = false;
}

void Report::setDataset(const QString &name, std::shared_ptr<ReportDataset> dataset)
{
    m_datasets.insert(name.toUpper(), std::move(dataset));
    m_prepared = false;
}

ReportDataset *Report::dataset(const QString &name) const
{
    const auto found = m_datasets.constFind(name.toUpper());
    return found == m_datasets.constEnd() ? nullptr : found.value().get();
}

int Report::currentRow(const QString &dataset) const
{
    // A dataset with no recorded position gives row 0, so value then reads its first record.
    return m_rows.value(dataset.toUpper(), 0);
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(name.toUpper(), value);
    m_prepared = false;
}

QVariant Report::variable(const QString &name) const
{
    return m_variables.value(name.toUpper());
}

// The order of the tests decides who wins: built-in names, SUM and COUNT, dataset fields,
// variables, then onGetValue. A variable called DATE is therefore hidden by the built-in one. A
// name nobody knows is an error, not an empty text.
QVariant Report::value(const QString &expression) const
{
    const QString e = expression.trimmed();
    const QString upper = e.toUpper();
    if (upper == QLatin1String("PAGE") || upper == QLatin1String("PAGE#"))
        return m_pageNumber;
    if (upper == QLatin1String("TOTALPAGES") || upper == QLatin1String("TOTALPAGES#"))
        return m_pageCount;
    if (upper == QLatin1String("DATE"))
        return Clock::today();
    if (upper == QLatin1String("TIME"))
        return Clock::time();
    if (upper == QLatin1String("LINE"))
        return m_recNo;

    QString argument;
    if (call(e, QStringLiteral("SUM"), argument)) {
        const qsizetype dot = argument.indexOf(QLatin1Char('.'));
        ReportDataset *data = dot > 0 ? dataset(argument.left(dot)) : nullptr;
        if (!data)
            throw ReportError(QStringLiteral("Soma inválida no relatório: [%1]").arg(e));
        Decimal sum;
        // The sum covers all records of the dataset, whatever the current row is; null values are
        // skipped.
        for (int row = 0; row < data->recordCount(); ++row) {
            const QVariant v = data->value(row, argument.mid(dot + 1));
            if (v.isValid() && !v.isNull())
                sum += FieldValue::toDecimal(v);
        }
        return FieldValue::fromDecimal(sum);
    }
    if (call(e, QStringLiteral("COUNT"), argument)) {
        ReportDataset *data = dataset(argument);
        if (!data)
            throw ReportError(QStringLiteral("Contagem inválida no relatório: [%1]").arg(e));
        return data->recordCount();
    }
    const qsizetype dot = e.indexOf(QLatin1Char('.'));
    // An unknown dataset name is no error yet: a name with a dot may still be a variable or be
    // answered by onGetValue.
    if (dot > 0) {
        if (ReportDataset *data = dataset(e.left(dot)))
            return data->value(currentRow(e.left(dot)), e.mid(dot + 1));
    }
    const auto variable = m_variables.constFind(upper);
    if (variable != m_variables.constEnd())
        return variable.value();
    if (onGetValue) {
        const QVariant asked = onGetValue(e);
        // An invalid QVariant means the handler does not know the name; a null but valid one is
        // taken as the answer.
        if (asked.isValid())
            return asked;
    }
    throw ReportError(QStringLiteral("Variável ou campo desconhecido no relatório: [%1]").arg(e));
}

QString Report::evaluate(const QString &text, const QString &format) const
{
    return ReportExpression::evaluate(text, format, [this](const QString &expression) { return value(expression); });
}

void Report::chain(Report &next)
{
    if (&next == this)
        throw ReportError(QStringLiteral("Um relatório não pode ser encadeado a si mesmo"));
    // Only the pointer is kept, so the chained report must outlive its use here.
    m_chain.push_back(&next);
    m_prepared = false;
}

// This report first, then the chained ones with their own chains, each listed once. If A chains B
// and C, and B chains C, the result is A, B, C.
std::vector<Report *> Report::job()
{
    std::vector<Report *> reports{this};
    for (Report *next : m_chain) {
        for (Report *r : next->job()) {
            if (std::find(reports.begin(), reports.end(), r) == reports.end())
                reports.push_back(r);
        }
    }
    return reports;
}

void Report::prepare()
{
    ReportFonts::install();
    // Stays false until the very end, so after a failure the next output call prepares again.
    m_prepared = false;
    m_pages.clear();
    const std::vector<Report *> reports = job();

    // first page number and page total of each report: numbering runs across the job and
    // starts again at a report that restarts it
    std::vector<int> counts(reports.size(), 0), first(reports.size(), 1), totals(reports.size(), 0);
    // Page counts of 3, 2 and 4, with the third report restarting, give first pages 1, 4, 1 and
    // totals 5, 5, 4. The first report starts at 1 whatever its own setting.
    const auto number = [&] {
        std::size_t group = 0;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            if (i == 0 || reports[i]->m_restartPageNumbers) {
                group = i;
                first[i] = 1;
            } else {
                first[i] = first[i - 1] + counts[i - 1];
            }
            int total = 0;
            for (std::size_t j = group; j <= i; ++j)
                total += counts[j];
            for (std::size_t j = group; j <= i; ++j)
                totals[j] = total;
        }
    };

    try {
        for (std::size_t i = 0; i < reports.size(); ++i) {
            // Renumbered before each count, because a report's first page depends on the counts of
            // those before it. The total is not known yet and goes in as 0.
            number();
            counts[i] = int(ReportLayout(*reports[i], true, first[i], 0).run().size());
        }
        // Once more, so that the count of the last report enters the totals.
        number();
        // Texts with the total may change how the pages break; run again until the count holds.
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::vector<ReportPage> pages;
            std::vector<int> made(reports.size(), 0);
            for (std::size_t i = 0; i < reports.size(); ++i) {
                std::vector<ReportPage> part = ReportLayout(*reports[i], false, first[i], totals[i]).run();
                made[i] = int(part.size());
                std::move(part.begin(), part.end(), std::back_inserter(pages));
            }
            m_pages = std::move(pages);
            // If 9 pages were counted but 10 came out, the printed total was wrong: the new counts
            // are taken over and the pages made again. After three attempts the last pages are
            // kept even if the counts still differ.
            if (made == counts)
                break;
            counts = made;
            number();
        }
    } catch (...) {
        // No half-made pages remain, and m_counting is cleared on each report of the job because a
        // layout may have been interrupted while counting.
        m_pages.clear();
        for (Report *r : reports)
            r->m_counting = false;
        throw;
    }
    for (Report *r : reports)
        r->m_counting = false;
    m_prepared = true;
}

PdfInfo Report::completed(const PdfInfo &info) const
{
    PdfInfo result = info;
    // A title given by the caller wins; the report's own only fills the gap.
    if (result.title.isEmpty())
        result.title = m_title;
    return result;
}

void Report::exportPdf(const QString &fileName, const PdfInfo &info)
{
    if (!m_prepared)
        prepare();
    // If rendering throws, the file is never committed, and an existing one with that name stays
    // as it was.
    QSaveFile file(fileName);
    openForWriting(file, fileName);
    ReportRenderer::writePdf(m_pages, &file, completed(info));
    commit(file, fileName);
}

void Report::exportPdf(QIODevice *stream, const PdfInfo &info)
{
    if (!m_prepared)
        prepare();
    ReportRenderer::writePdf(m_pages, stream, completed(info));
}

void Report::exportHtml(const QString &fileName)
{
    if (!m_prepared)
        prepare();
    QSaveFile file(fileName);
    openForWriting(file, fileName);
    file.write(ReportRenderer::html(m_pages, m_title));
    commit(file, fileName);
}

QImage Report::renderPage(int index, double dpi)
{
    if (!m_prepared)
        prepare();
    // The page count is known only after prepare. The index runs from 0, while the message counts
    // from 1 as a reader would.
    if (index < 0 || index >= int(m_pages.size()))
        throw ReportError(QStringLiteral("Página inexistente no relatório: %1").arg(index + 1));
    return ReportRenderer::image(m_pages[std::size_t(index)], dpi);
}

bool Report::print(const PrintOptions &options)
{
    if (!m_prepared)
        prepare();
    return ReportPrinter::print(m_pages, options, m_title);
}

bool Report::preview(QWidget *parent, const QString &caption)
{
    if (!m_prepared)
        prepare();
    return ReportPrinter::preview(m_pages, parent, caption.isEmpty() ? m_title : caption);
}

}  // namespace kivo
