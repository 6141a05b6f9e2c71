#pragma once

#include "platform/reports/ReportControl.h"

namespace kivo {

// A box filled with the control's colour (light grey by default), without border.
class ReportShade : public ReportControl {
public:
    explicit ReportShade(const QString &name = {});

    Type type() const override { return Type::Shade; }
    std::unique_ptr<ReportControl> clone() const override;
    void paint(QPainter &painter, const ReportPaintContext &context) const override;

private:
    ReportShade(const ReportShade &) = default;
};

}  // namespace kivo
