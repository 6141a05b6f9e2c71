/*
 * Draws a plain or round-cornered rectangle whose whole pen stroke stays inside the control's box.
 */
#include "platform/reports/ReportFrame.h"

#include <QPainter>

namespace kivo {

ReportFrame::ReportFrame(const QString &name) : ReportControl(name)
{
    setGeometry(0, 0, 100, 50);
}

std::unique_ptr<ReportControl> ReportFrame::clone() const
{
    return std::unique_ptr<ReportControl>(new ReportFrame(*this));
}

void ReportFrame::paint(QPainter &painter, const ReportPaintContext &) const
{
    // A pen is centred on its path, so the path moves in by half: a 4 px pen in a 100 x 50 box
    // follows 96 x 46.
    const double half = m_penWidth / 2;
    const QRectF inner = geometry().adjusted(half, half, -half, -half);
    painter.save();
    // Qt draws a pen of width 0 as a one-pixel line, so a frame without a pen needs NoPen.
    painter.setPen(m_penWidth > 0 ? QPen(color(), m_penWidth, m_penStyle, Qt::SquareCap, Qt::MiterJoin) : QPen(Qt::NoPen));
    painter.setBrush(background().isValid() ? QBrush(background()) : QBrush(Qt::NoBrush));
    if (m_radius > 0)
        painter.drawRoundedRect(inner, m_radius, m_radius);
    else
        painter.drawRect(inner);
    painter.restore();
}

}  // namespace kivo
