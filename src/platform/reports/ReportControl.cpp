/*
 * Holds the parts shared by the concrete controls; their paint() can call paintBackground() first,
 * which draws nothing for an invalid or fully transparent colour.
 */
#include "platform/reports/ReportControl.h"

#include <QPainter>

namespace kivo {

ReportControl::ReportControl(const QString &name) : m_name(name) {}

ReportControl::~ReportControl() = default;

void ReportControl::setGeometry(double left, double top, double width, double height)
{
    m_rect = QRectF(left, top, width, height);
}

void ReportControl::paintBackground(QPainter &painter) const
{
    if (m_background.isValid() && m_background.alpha() > 0)
        painter.fillRect(m_rect, m_background);
}

}  // namespace kivo
