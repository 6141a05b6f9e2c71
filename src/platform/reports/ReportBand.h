#pragma once

#include "platform/reports/ReportControl.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

enum class ReportBandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, Summary, PageFooter };

// A band of a report. Kinds, in the order a page is built:
//   PageHeader   top of every page (a handler may skip it on some pages)
//   Title        once, on the first page, under the page headers
//   ColumnHeader every page, under the title; inside a sub-detail: before its records and
//                again at the top of each page its records continue on
//   GroupHeader  before the first record and whenever groupExpression changes value
//   Detail       once per record
//   SubDetail    a container with records of its own (onDataRecord or a named dataset) and
//                child bands (ColumnHeader, Detail, SubDetail, Summary), run after each record
//   Summary      after the last record (inside a sub-detail: after its last record)
//   PageFooter   bottom of every page; the space is kept free while the page fills
// autoExpand: the band grows by as much as its tallest auto-size memo grows; controls marked
// stretchWithBand grow with it. forceNewPage: the band starts a new page unless the page has
// nothing but headers yet.
class ReportBand {
public:
    using Kind = ReportBandKind;
    struct Borders {
        bool left = false;
        bool top = false;
        bool right = false;
        bool bottom = false;
        QColor color = Qt::black;
        double width = 1;
    };
    // print: set to false to leave the band out this time.
    using BeforePrint = std::function<void(ReportBand &band, bool &print)>;
    using AfterPrint = std::function<void(ReportBand &band)>;
    // recNo from 1; false ends the records.
    using DataRecord = std::function<bool(int recNo)>;

    explicit ReportBand(Kind kind, const QString &name = {}, double height = 20);
    ~ReportBand();
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    bool autoExpand() const { return m_autoExpand; }
    void setAutoExpand(bool on) { m_autoExpand = on; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool forceNewPage() const { return m_forceNewPage; }
    void setForceNewPage(bool on) { m_forceNewPage = on; }
    Borders &borders() { return m_borders; }
    const Borders &borders() const { return m_borders; }
    QColor color() const { return m_color; }  // invalid: transparent
    void setColor(const QColor &color) { m_color = color; }

    BeforePrint beforePrint;
    AfterPrint afterPrint;

    ReportControl &add(std::unique_ptr<ReportControl> control);
    template <class T>
    T &add(std::unique_ptr<T> control)
    {
        T &ref = *control;
        add(std::unique_ptr<ReportControl>(std::move(control)));
        return ref;
    }
    const std::vector<std::unique_ptr<ReportControl>> &controls() const { return m_controls; }
    // Controls are painted in their order: the front one last.
    void bringToFront(const ReportControl &control);
    void sendToBack(const ReportControl &control);
    // The control of that name on this band, inside its panels or in its child bands.
    ReportControl *findControl(const QString &name) const;

    // ---- sub-detail
    ReportBand &addBand(Kind kind, const QString &name = {}, double height = 20);
    const std::vector<std::unique_ptr<ReportBand>> &bands() const { return m_bands; }
    ReportBand *findBand(const QString &name) const;  // this band or one inside it
    DataRecord onDataRecord;
    QString dataset() const { return m_dataset; }
    void setDataset(const QString &name) { m_dataset = name; }
    bool printIfEmpty() const { return m_printIfEmpty; }  // headers and summary without records
    void setPrintIfEmpty(bool on) { m_printIfEmpty = on; }

    // ---- group header: an expression as in a text ("[VENDAS.CLIENTE]")
    QString groupExpression() const { return m_groupExpression; }
    void setGroupExpression(const QString &expression) { m_groupExpression = expression; }

private:
    Kind m_kind;
    QString m_name;
    double m_height;
    bool m_autoExpand = false;
    bool m_visible = true;
    bool m_forceNewPage = false;
    Borders m_borders;
    QColor m_color;
    std::vector<std::unique_ptr<ReportControl>> m_controls;
    std::vector<std::unique_ptr<ReportBand>> m_bands;
    QString m_dataset;
    bool m_printIfEmpty = false;
    QString m_groupExpression;
};

}  // namespace kivo
