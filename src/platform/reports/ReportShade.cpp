/*
 * Fills the control's box with its colour; clone() uses new because make_unique cannot reach the
 * private copy constructor.
 */
#include "platform/reports/ReportShade.h"

#include <QPainter>

namespace kivo {

ReportShade::ReportShade(const QString &name) : ReportControl(name)
{
    setColor(QColor(0xE5, 0xE5, 0xE5));
}

std::unique_ptr<ReportControl> ReportShade::clone() const
{
    return std::unique_ptr<ReportControl>(new ReportShade(*this));
}

void ReportShade::paint(QPainter &painter, const ReportPaintContext &) const
{
    painter.fillRect(geometry(), color());
}

}  // namespace kivo
