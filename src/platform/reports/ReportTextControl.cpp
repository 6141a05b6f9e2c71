/*
 * Keeps a text control's font, lowers its size to fit the width, and derives the device font from
 * it on request without changing the stored one.
 */
#include "platform/reports/ReportTextControl.h"

#include "platform/reports/ReportFonts.h"

#include <cmath>

namespace kivo {

ReportTextControl::ReportTextControl(const QString &name)
    : ReportControl(name), m_font(ReportFonts::font(QStringLiteral("Arial"), 8))
{
}

void ReportTextControl::setFont(const QFont &font)
{
    m_font = ReportFonts::normalized(font);
}

void ReportTextControl::setFontSize(double pointSize)
{
    m_font.setPointSizeF(pointSize);
}

void ReportTextControl::setBold(bool bold)
{
    m_font.setBold(bold);
}

void ReportTextControl::shrinkFontToFit(double minPointSize)
{
    const double floor = std::max(1.0, minPointSize);
    double size = m_font.pointSizeF();
    QFont f = m_font;
    // From 8 points with a minimum of 6.5, the sizes tried are 7 and then 6.5; a text still too
    // wide there stays at 6.5.
    while (size > floor && ReportFonts::textWidth(f, m_text) > width()) {
        size = std::max(floor, size - 1);
        f.setPointSizeF(size);
    }
    m_font = f;
}

QFont ReportTextControl::deviceFont(const ReportPaintContext &context) const
{
    return ReportFonts::forDevice(m_font, context.deviceDpi);
}

}  // namespace kivo
