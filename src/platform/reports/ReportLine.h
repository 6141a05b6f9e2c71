#pragma once

#include "platform/reports/ReportControl.h"

namespace kivo {

// A line across its box: horizontal along the box's top, vertical along its left edge, or a
// diagonal from corner to corner.
class ReportLine : public ReportControl {
public:
    enum class Orientation { Horizontal, Vertical, DiagonalDown, DiagonalUp };

    explicit ReportLine(const QString &name = {}, Orientation orientation = Orientation::Horizontal);

    Type type() const override { return Type::Line; }
    std::unique_ptr<ReportControl> clone() const override;
    void paint(QPainter &painter, const ReportPaintContext &context) const override;

    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation orientation) { m_orientation = orientation; }
    double penWidth() const { return m_penWidth; }
    void setPenWidth(double px) { m_penWidth = px; }
    Qt::PenStyle penStyle() const { return m_penStyle; }
    void setPenStyle(Qt::PenStyle style) { m_penStyle = style; }

private:
    ReportLine(const ReportLine &) = default;

    Orientation m_orientation;
    double m_penWidth = 1;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
};

}  // namespace kivo
