#pragma once

#include <QMarginsF>
#include <QSizeF>

namespace kivo {

// Paper of a report. Layout works in report pixels: 96 to the inch, so A4 portrait is about
// 794 x 1123 and landscape 1123 x 794. A continuous roll has a width only: its one page grows
// with what is printed on it.
class ReportPageSetup {
public:
    enum class Kind { A4, A4Landscape, Custom, Continuous };

    static constexpr double PixelsPerInch = 96.0;
    static constexpr double MmPerInch = 25.4;
    static double mmToPx(double mm) { return mm * PixelsPerInch / MmPerInch; }
    static double pxToMm(double px) { return px * MmPerInch / PixelsPerInch; }

    static ReportPageSetup a4();
    static ReportPageSetup a4Landscape();
    static ReportPageSetup customMm(double widthMm, double heightMm);
    static ReportPageSetup continuousMm(double widthMm);

    Kind kind() const { return m_kind; }
    bool isContinuous() const { return m_kind == Kind::Continuous; }
    QSizeF sizeMm() const { return m_sizeMm; }  // height 0 for a continuous roll
    QSizeF sizePx() const { return {mmToPx(m_sizeMm.width()), mmToPx(m_sizeMm.height())}; }

    // Margins in millimetres.
    void setMarginsMm(double top, double bottom, double left, double right);
    QMarginsF marginsMm() const { return m_marginsMm; }
    QMarginsF marginsPx() const;

private:
    ReportPageSetup(Kind kind, QSizeF sizeMm) : m_kind(kind), m_sizeMm(sizeMm) {}

    Kind m_kind;
    QSizeF m_sizeMm;
    QMarginsF m_marginsMm{10, 10, 10, 10};  // left, top, right, bottom
};

}  // namespace kivo
