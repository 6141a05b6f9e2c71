#pragma once

#include "platform/reports/ReportTextControl.h"

#include <QStringList>

namespace kivo {

// Text over several lines, wrapped at the control's width. With autoSize the height follows
// the text (at least one line); without it, lines past the bottom are cut.
class ReportMemo : public ReportTextControl {
public:
    explicit ReportMemo(const QString &name = {}, const QString &text = {});

    Type type() const override { return Type::Memo; }
    std::unique_ptr<ReportControl> clone() const override;
    void paint(QPainter &painter, const ReportPaintContext &context) const override;
    QSizeF autoSizeFor(const QString &text) const override;

    // The lines of the current text as they are drawn.
    QStringList lines() const;
    // Height of the current text's lines.
    double measuredHeight() const;

private:
    ReportMemo(const ReportMemo &) = default;
};

}  // namespace kivo
