#pragma once

#include "platform/reports/ReportControl.h"

#include <vector>

namespace kivo {

// A box holding controls placed relative to its top left corner. It paints its background and
// an optional border; the engine prints its children itself.
class ReportPanel : public ReportControl {
public:
    explicit ReportPanel(const QString &name = {});
    ~ReportPanel() override;

    Type type() const override { return Type::Panel; }
    std::unique_ptr<ReportControl> clone() const override;
    // A copy without the children (what a printed page keeps of the panel).
    std::unique_ptr<ReportPanel> cloneFrame() const;
    void paint(QPainter &painter, const ReportPaintContext &context) const override;

    ReportControl &add(std::unique_ptr<ReportControl> control);
    const std::vector<std::unique_ptr<ReportControl>> &controls() const { return m_controls; }
    // This panel's control of that name, or of a panel inside it; nullptr when none.
    ReportControl *findControl(const QString &name) const;

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double px) { m_borderWidth = px; }

private:
    ReportPanel(const ReportPanel &other);

    std::vector<std::unique_ptr<ReportControl>> m_controls;
    double m_borderWidth = 0;
};

}  // namespace kivo
