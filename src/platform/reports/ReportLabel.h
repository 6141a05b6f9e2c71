#pragma once

#include "platform/reports/ReportTextControl.h"

namespace kivo {

// One line of text. Line breaks in the text are drawn as blanks. A rotated label (90: reading
// upwards, 270: reading downwards, 180: upside down) is drawn fitted to its box: text longer
// than the box is narrowed to fit. autoSize widens or narrows the box to the text, keeping the
// edge its alignment names (the right edge of a right-aligned label, the centre of a centred one).
class ReportLabel : public ReportTextControl {
public:
    explicit ReportLabel(const QString &name = {}, const QString &text = {});

    Type type() const override { return Type::Label; }
    std::unique_ptr<ReportControl> clone() const override;
    void paint(QPainter &painter, const ReportPaintContext &context) const override;
    QSizeF autoSizeFor(const QString &text) const override;

    int rotation() const { return m_rotation; }
    void setRotation(int degrees);  // 0, 90, 180 or 270

private:
    ReportLabel(const ReportLabel &) = default;
    int m_rotation = 0;
};

}  // namespace kivo
