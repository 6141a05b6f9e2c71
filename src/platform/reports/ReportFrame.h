#pragma once

#include "platform/reports/ReportControl.h"

namespace kivo {

// A rectangle drawn inside its box with the control's colour as pen; the background, when
// set, fills it.
class ReportFrame : public ReportControl {
public:
    explicit ReportFrame(const QString &name = {});

    Type type() const override { return Type::Frame; }
    std::unique_ptr<ReportControl> clone() const override;
    void paint(QPainter &painter, const ReportPaintContext &context) const override;

    double penWidth() const { return m_penWidth; }
    void setPenWidth(double px) { m_penWidth = px; }
    Qt::PenStyle penStyle() const { return m_penStyle; }
    void setPenStyle(Qt::PenStyle style) { m_penStyle = style; }
    double radius() const { return m_radius; }
    void setRadius(double px) { m_radius = px; }

private:
    ReportFrame(const ReportFrame &) = default;

    double m_penWidth = 1;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    double m_radius = 0;
};

}  // namespace kivo
