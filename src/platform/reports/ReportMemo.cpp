/*
 * Draws text wrapped to the width of the box and tells the layout how high that text is. Measuring
 * and painting share ReportFonts::wrap and the same line height, so a box sized by autoSizeFor has
 * room for the lines paint draws.
 */
#include "platform/reports/ReportMemo.h"

#include "platform/reports/ReportFonts.h"

#include <QPainter>

namespace kivo {

ReportMemo::ReportMemo(const QString &name, const QString &text) : ReportTextControl(name)
{
    setText(text);
    // A memo makes its band grow only after autoSize is turned on, as ReportLayout::measure checks
    // it.
    setAutoSize(false);
}

std::unique_ptr<ReportControl> ReportMemo::clone() const
{
    return std::unique_ptr<ReportControl>(new ReportMemo(*this));
}

QStringList ReportMemo::lines() const
{
    return ReportFonts::wrap(text(), font(), width());
}

double ReportMemo::measuredHeight() const
{
    return autoSizeFor(text()).height();
}

QSizeF ReportMemo::autoSizeFor(const QString &text) const
{
    // An empty text still counts as one line, so an auto-sized memo does not collapse to zero
    // height.
    const qsizetype count = std::max<qsizetype>(1, ReportFonts::wrap(text, font(), width()).size());
    return {width(), double(count) * ReportFonts::lineHeight(font())};
}

void ReportMemo::paint(QPainter &painter, const ReportPaintContext &context) const
{
    paintBackground(painter);
    if (text().isEmpty())
        return;
    const QRectF box = geometry();
    const QStringList drawn = lines();
    const double lineHeight = ReportFonts::lineHeight(font());
    const double blockHeight = double(drawn.size()) * lineHeight;

    // Three lines of 20 in a box of 100 start 40 px down at the bottom and 20 px down when
    // centred; a block taller than the box starts above it.
    double y = box.top();
    if (alignment() & Qt::AlignBottom)
        y = box.bottom() - blockHeight;
    else if (alignment() & Qt::AlignVCenter)
        y = box.top() + (box.height() - blockHeight) / 2;

    painter.save();
    painter.setFont(deviceFont(context));
    painter.setPen(color());
    painter.setClipRect(box.adjusted(-1, -lineHeight, 1, lineHeight), Qt::IntersectClip);
    const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    // The first line is drawn even in a box lower than one line. Later lines may hang over by a
    // quarter line: at 17 px in a box of 100, the sixth ends at 102 and is drawn, the seventh at
    // 119 is not.
    bool first = true;
    for (const QString &line : drawn) {
        // whole lines only: a line that would hang below the box is left out
        if (!first && y + lineHeight > box.bottom() + lineHeight / 4)
            break;
        first = false;
        painter.drawText(QRectF(box.left(), y, box.width(), lineHeight), flags, line);
        y += lineHeight;
    }
    painter.restore();
}

}  // namespace kivo
