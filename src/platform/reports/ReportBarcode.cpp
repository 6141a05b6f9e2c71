/*
 * Turns a text into alternating bar and space widths and fills the bars as one path. finalize()
 * computes the widths once for the printed copy and lets an encoding error reach its caller, while
 * paint() uses those widths or works them out itself when there are none. Changing the text or the
 * symbology drops the stored widths, so paint() cannot show bars of the earlier content.
 */
#include "platform/reports/ReportBarcode.h"

#include "platform/reports/Code128.h"
#include "platform/reports/Interleaved2of5.h"

#include <QPainter>
#include <QPainterPath>

#include <numeric>

namespace kivo {

ReportBarcode::ReportBarcode(const QString &name, Symbology symbology)
    : ReportControl(name), m_symbology(symbology)
{
    setGeometry(0, 0, 200, 40);
}

std::unique_ptr<ReportControl> ReportBarcode::clone() const
{
    // The copy constructor is private, so make_unique could not call it here.
    return std::unique_ptr<ReportControl>(new ReportBarcode(*this));
}

void ReportBarcode::setText(const QString &text)
{
    m_text = text;
    m_widths.clear();
}

void ReportBarcode::setSymbology(Symbology symbology)
{
    m_symbology = symbology;
    m_widths.clear();
}

QList<int> ReportBarcode::widths() const
{
    return m_symbology == Symbology::Code128 ? Code128::widths(m_text) : Interleaved2of5::widths(m_text, m_wideRatio);
}

void ReportBarcode::finalize()
{
    // An empty text never reaches the encoder; it leaves no widths and paints only the background.
    m_widths = m_text.isEmpty() ? QList<int>() : widths();
}

void ReportBarcode::paint(QPainter &painter, const ReportPaintContext &) const
{
    paintBackground(painter);
    QList<int> bars = m_widths;
    if (bars.isEmpty() && !m_text.isEmpty()) {
        try {
            bars = widths();
        } catch (...) {
            return;  // the engine refuses such a text before painting; a preview draws nothing
        }
    }
    if (bars.isEmpty())
        return;
    const int modules = std::accumulate(bars.begin(), bars.end(), 0);
    const QRectF box = geometry();
    // For example, a box 200 wide and widths adding up to 100 modules give 2 pixels a module, so a
    // bar of 3 modules is 6 wide.
    const double module = m_moduleWidth > 0 ? m_moduleWidth : box.width() / modules;
    QPainterPath path;
    double x = box.left();
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const double w = bars.at(i) * module;
        // Even positions are bars and odd ones spaces, which only advance x.
        if (i % 2 == 0)
            path.addRect(QRectF(x, box.top(), w, box.height()));
        x += w;
    }
    painter.save();
    // Smoothed edges would blur the border between bar and space.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, color());
    painter.restore();
}

}  // namespace kivo
