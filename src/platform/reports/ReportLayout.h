#pragma once

#include "platform/reports/ReportPage.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace kivo {

class Report;
class ReportBand;
class ReportControl;
class ReportDataset;

// One run of a report over its records, band by band, page by page. The counting run only
// finds how many pages there are; the final run also places the printed copies of the controls.
class ReportLayout {
public:
    // firstPage: the number the report's first page gets; pageTotal: the count "[TOTALPAGES]" shows.
    ReportLayout(Report &report, bool counting, int firstPage, int pageTotal);

    std::vector<ReportPage> run();

private:
    using Texts = QHash<const ReportControl *, QString>;
    using Bands = std::vector<std::unique_ptr<ReportBand>>;

    void startPage();
    void finishPage();
    void walk(const Bands &bands, ReportBand *owner);
    bool firstRecord(ReportBand *owner, ReportDataset *dataset, const QString &datasetName);
    bool nextRecord(ReportBand *owner, ReportDataset *dataset, const QString &datasetName, int recNo);
    void runSubDetail(ReportBand &subDetail);
    void groupHeader(ReportBand &band);

    bool prepareBand(ReportBand &band, Texts &texts, double &height, double &growth);
    void measure(ReportBand &band, Texts &texts, double &height, double &growth);
    void resolve(const ReportControl &control, Texts &texts);
    void printFixed(ReportBand &band);
    void printBody(ReportBand &band);
    void place(ReportBand &band, double y, double height, double growth, const Texts &texts);
    void placeControl(const ReportControl &control, double dx, double dy, double growth, const Texts &texts);
    ReportDataset *datasetOf(const QString &name) const;

    Report &m_report;
    bool m_counting;
    int m_firstPage;
    int m_pageTotal;

    std::vector<ReportPage> m_pages;
    ReportPage m_page;
    int m_localPage = 0;
    double m_left = 0;
    double m_width = 0;
    double m_y = 0;
    double m_bottom = 0;
    double m_reserve = 0;
    bool m_body = false;
    bool m_titleDone = false;
    std::vector<ReportBand *> m_openSubDetails;
    QHash<const ReportBand *, QString> m_groupKeys;
};

}  // namespace kivo
