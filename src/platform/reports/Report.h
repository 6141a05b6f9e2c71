#pragma once

#include "platform/reports/ReportBand.h"
#include "platform/reports/ReportDataset.h"
#include "platform/reports/ReportPage.h"
#include "platform/reports/ReportPageSetup.h"
#include "platform/reports/ReportPrinter.h"
#include "platform/reports/ReportRenderer.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QWidget;

namespace kivo {

// A banded report: paper, bands with their controls, the records it walks and the data its
// texts show. prepare() lays the pages out in two runs, the first only counting pages, so
// "[PAGE]/[TOTALPAGES]" (or pageNumber()/pageCount() in a handler) is right on every page;
// handlers therefore run once per run. A failure while preparing leaves no pages and no output.
//
// Records: onDataRecord when set, else the rows of the master dataset, else one record.
// Texts: "[...]" parts are, in this order, PAGE, TOTALPAGES, DATE, TIME, LINE (the record
// number), SUM(DATASET.FIELD), COUNT(DATASET), DATASET.FIELD (the dataset's current record: the
// one being printed, or its first), a variable, or what onGetValue answers.
//
// chain() appends other reports to the same job: they are prepared, printed and exported with
// this one, and their pages follow its pages. Page numbers run across the job, or start again
// at a report that asks for it.
class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // ---- paper
    const ReportPageSetup &page() const { return m_page; }
    void setPage(const ReportPageSetup &page);
    void setMargins(double topMm, double bottomMm, double leftMm, double rightMm);
    double contentWidth() const;  // report pixels between the side margins
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QFont defaultFont() const { return m_defaultFont; }
    void setDefaultFont(const QFont &font) { m_defaultFont = font; }

    // ---- bands
    ReportBand &addBand(ReportBandKind kind, const QString &name = {}, double height = 20);
    const std::vector<std::unique_ptr<ReportBand>> &bands() const { return m_bands; }
    ReportBand *findBand(const QString &name) const;
    ReportControl *findControl(const QString &name) const;
    // Drops bands, data, variables and handlers; the paper stays.
    void clear();
    // Drops the bands only (a template is about to be loaded).
    void clearBands();

    // ---- data
    std::function<void(Report &)> beforePrint;  // at the start of each run, before the first page
    ReportBand::DataRecord onDataRecord;
    void setDataset(const QString &name, std::shared_ptr<ReportDataset> dataset);
    ReportDataset *dataset(const QString &name) const;
    void setMasterDataset(const QString &name) { m_master = name; }
    QString masterDataset() const { return m_master; }
    int currentRow(const QString &dataset) const;  // from 0
    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const;
    // Asked for a name that is neither a field nor a variable; an invalid QVariant: unknown.
    std::function<QVariant(const QString &name)> onGetValue;
    // The value of one bracket expression, or a text with its brackets filled. Throws
    // ReportError for an unknown name.
    QVariant value(const QString &expression) const;
    QString evaluate(const QString &text, const QString &format = {}) const;

    // ---- while preparing
    int pageNumber() const { return m_pageNumber; }
    int pageCount() const { return m_pageCount; }  // 0 during the counting run
    int recNo() const { return m_recNo; }
    bool isCounting() const { return m_counting; }

    // ---- job
    void chain(Report &next);
    bool restartPageNumbers() const { return m_restartPageNumbers; }
    void setRestartPageNumbers(bool on) { m_restartPageNumbers = on; }

    void prepare();
    bool isPrepared() const { return m_prepared; }
    const std::vector<ReportPage> &pages() const { return m_pages; }

    // ---- outputs (each prepares first when the report is not prepared)
    void exportPdf(const QString &fileName, const PdfInfo &info = {});
    void exportPdf(QIODevice *stream, const PdfInfo &info = {});
    void exportHtml(const QString &fileName);
    QImage renderPage(int index, double dpi = 150);
    bool print(const PrintOptions &options = {});
    bool preview(QWidget *parent = nullptr, const QString &caption = {});

private:
    friend class ReportLayout;
    std::vector<Report *> job();
    PdfInfo completed(const PdfInfo &info) const;

    ReportPageSetup m_page;
    QString m_title;
    QFont m_defaultFont;
    std::vector<std::unique_ptr<ReportBand>> m_bands;
    QHash<QString, std::shared_ptr<ReportDataset>> m_datasets;  // by upper-case name
    QString m_master;
    QHash<QString, QVariant> m_variables;  // by upper-case name
    std::vector<Report *> m_chain;
    bool m_restartPageNumbers = false;

    bool m_prepared = false;
    std::vector<ReportPage> m_pages;

    // state of the run in progress
    int m_pageNumber = 0;
    int m_pageCount = 0;
    int m_recNo = 0;
    bool m_counting = false;
    QHash<QString, int> m_rows;  // current record per dataset (upper-case name)
};

}  // namespace kivo
