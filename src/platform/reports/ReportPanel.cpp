/*
 * Keeps a box of owned child controls, copies it whole or as a bare frame, searches names through
 * nested panels and paints the box alone.
 */
#include "platform/reports/ReportPanel.h"

#include <QPainter>

namespace kivo {

ReportPanel::ReportPanel(const QString &name) : ReportControl(name)
{
    setGeometry(0, 0, 100, 50);
}

ReportPanel::~ReportPanel() = default;

ReportPanel::ReportPanel(const ReportPanel &other) : ReportControl(other), m_borderWidth(other.m_borderWidth)
{
    // The children are held by unique_ptr, so each is cloned; the virtual clone() keeps its
    // concrete type.
    for (const auto &child : other.m_controls)
        m_controls.push_back(child->clone());
}

std::unique_ptr<ReportControl> ReportPanel::clone() const
{
    return std::unique_ptr<ReportControl>(new ReportPanel(*this));
}

std::unique_ptr<ReportPanel> ReportPanel::cloneFrame() const
{
    // Starts from a new panel because the copy constructor would bring the children along. A
    // property added to the panel has to be copied here too.
    auto copy = std::make_unique<ReportPanel>(name());
    copy->setGeometry(geometry());
    copy->setVisible(isVisible());
    copy->setTag(tag());
    copy->setColor(color());
    copy->setBackground(background());
    copy->setBorderWidth(m_borderWidth);
    return copy;
}

ReportControl &ReportPanel::add(std::unique_ptr<ReportControl> control)
{
    m_controls.push_back(std::move(control));
    return *m_controls.back();
}

ReportControl *ReportPanel::findControl(const QString &name) const
{
    for (const auto &child : m_controls) {
        // Depth first, in the order of adding: the first match wins when names repeat.
        if (child->name().compare(name, Qt::CaseInsensitive) == 0)
            return child.get();
        if (child->type() == Type::Panel) {
            if (ReportControl *inner = static_cast<const ReportPanel &>(*child).findControl(name))
                return inner;
        }
    }
    return nullptr;
}

void ReportPanel::paint(QPainter &painter, const ReportPaintContext &) const
{
    paintBackground(painter);
    if (m_borderWidth > 0) {
        // The pen is centred on its line, so a border of 2 is inset by 1 to stay inside the
        // geometry.
        const double half = m_borderWidth / 2;
        painter.save();
        painter.setPen(QPen(color(), m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(geometry().adjusted(half, half, -half, -half));
        painter.restore();
    }
}

}  // namespace kivo
