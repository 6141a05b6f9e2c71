/*
 * Draws one line of text, upright or turned in quarter steps, and tells the layout how wide that
 * line is. Measuring and drawing both pass the text through singleLine, so the width found belongs
 * to the text drawn.
 */
#include "platform/reports/ReportLabel.h"

#include "platform/reports/ReportError.h"
#include "platform/reports/ReportFonts.h"

#include <QPainter>

namespace kivo {

namespace {

QString singleLine(QString text)
{
    // The pair goes first, or "\r\n" would become two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}  // namespace

ReportLabel::ReportLabel(const QString &name, const QString &text) : ReportTextControl(name)
{
    setText(text);
}

std::unique_ptr<ReportControl> ReportLabel::clone() const
{
    return std::unique_ptr<ReportControl>(new ReportLabel(*this));
}

void ReportLabel::setRotation(int degrees)
{
    // The remainder of a negative number is negative in C++, hence the added turn: -90 gives 270,
    // and 450 gives 90. An angle such as 45 throws and leaves the old rotation in place.
    const int normalized = ((degrees % 360) + 360) % 360;
    if (normalized % 90 != 0)
        throw ReportError(QStringLiteral("Rotação de texto inválida: %1").arg(degrees));
    m_rotation = normalized;
}

QSizeF ReportLabel::autoSizeFor(const QString &text) const
{
    // A turned label keeps its box, since paint narrows the text to fit it.
    if (m_rotation != 0)
        return geometry().size();
    return {ReportFonts::textWidth(font(), singleLine(text)) + 1, height()};
}

void ReportLabel::paint(QPainter &painter, const ReportPaintContext &context) const
{
    paintBackground(painter);
    const QString line = singleLine(text());
    if (line.isEmpty())
        return;
    const QRectF box = geometry();
    painter.save();
    painter.setFont(deviceFont(context));
    painter.setPen(color());
    const int flags = int(alignment()) | Qt::TextSingleLine | Qt::TextDontClip;
    if (m_rotation == 0) {
        // Only the sides clip: a font taller than the box still shows whole.
        const double extra = ReportFonts::lineHeight(font());
        painter.setClipRect(box.adjusted(0, -extra, 0, extra), Qt::IntersectClip);
        painter.drawText(box, flags, line);
    } else {
        // At 90 and 270 the text runs along the box's height, so the two sides change places.
        const bool upright = m_rotation == 180;
        const double along = upright ? box.width() : box.height();
        const double across = upright ? box.height() : box.width();
        painter.translate(box.center());
        // Qt turns clockwise for positive angles, so the sign is reversed to make 90 read upwards.
        painter.rotate(-m_rotation);
        const double textWidth = ReportFonts::textWidth(font(), line);
        if (textWidth > along && textWidth > 0)
            painter.scale(along / textWidth, 1);
        // The rectangle is in scaled units: text 200 wide in a length of 50 is scaled by 0.25, and
        // a rectangle of 200 then covers exactly 50.
        const double drawnAlong = textWidth > along ? textWidth : along;
        painter.drawText(QRectF(-drawnAlong / 2, -across / 2, drawnAlong, across), flags, line);
    }
    painter.restore();
}

}  // namespace kivo
