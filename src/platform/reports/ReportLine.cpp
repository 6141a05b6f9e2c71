/*
 * Draws a straight line through the control's box, along its top or left edge or from corner to
 * corner; ReportLayout also uses it for band borders.
 */
#include "platform/reports/ReportLine.h"

#include <QPainter>

namespace kivo {

ReportLine::ReportLine(const QString &name, Orientation orientation) : ReportControl(name), m_orientation(orientation)
{
    // A straight line starts with a box as thin as its default pen, a diagonal with a 100 x 100
    // square.
    setGeometry(0, 0, orientation == Orientation::Vertical ? 1 : 100, orientation == Orientation::Horizontal ? 1 : 100);
}

std::unique_ptr<ReportControl> ReportLine::clone() const
{
    return std::unique_ptr<ReportControl>(new ReportLine(*this));
}

void ReportLine::paint(QPainter &painter, const ReportPaintContext &) const
{
    const QRectF box = geometry();
    // Shifting by half the pen keeps a straight line within its edge: a 4 px pen on a box whose
    // top is 10 runs at 12 and covers 10 to 14. Diagonals are not shifted.
    const double half = m_penWidth / 2;
    painter.save();
    QPen pen(color(), m_penWidth, m_penStyle, Qt::FlatCap);
    painter.setPen(pen);
    switch (m_orientation) {
    case Orientation::Horizontal:
        painter.drawLine(QPointF(box.left(), box.top() + half), QPointF(box.right(), box.top() + half));
        break;
    case Orientation::Vertical:
        painter.drawLine(QPointF(box.left() + half, box.top()), QPointF(box.left() + half, box.bottom()));
        break;
    case Orientation::DiagonalDown:
        painter.drawLine(box.topLeft(), box.bottomRight());
        break;
    case Orientation::DiagonalUp:
        painter.drawLine(box.bottomLeft(), box.topRight());
        break;
    }
    painter.restore();
}

}  // namespace kivo
