/*
 * Encodes a text as a QR code and paints it as vector rectangles. finalize() stores the matrix for
 * painting; each setter that affects the encoding empties it, and paint() encodes anew when it
 * finds none.
 */
#include "platform/reports/ReportQrCode.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo {

ReportQrCode::ReportQrCode(const QString &name) : ReportControl(name)
{
    setGeometry(0, 0, 100, 100);
}

std::unique_ptr<ReportControl> ReportQrCode::clone() const
{
    return std::unique_ptr<ReportControl>(new ReportQrCode(*this));
}

void ReportQrCode::setText(const QString &text)
{
    m_text = text;
    // Without this, paint() would go on drawing the code of the previous text.
    m_matrix = QrMatrix();
}

void ReportQrCode::setLevel(QrMatrix::Level level)
{
    m_level = level;
    m_matrix = QrMatrix();
}

void ReportQrCode::setByteOrderMark(bool on)
{
    m_bom = on;
    m_matrix = QrMatrix();
}

QByteArray ReportQrCode::data() const
{
    QByteArray bytes = m_text.toUtf8();
    // Put before the UTF-8 bytes, so the mark becomes part of the encoded content.
    if (m_bom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

QrMatrix ReportQrCode::matrix() const
{
    return QrMatrix::encode(data(), m_level);
}

void ReportQrCode::finalize()
{
    // An encoding error leaves this method as an exception, whereas paint() swallows it.
    m_matrix = m_text.isEmpty() ? QrMatrix() : matrix();
}

void ReportQrCode::paint(QPainter &painter, const ReportPaintContext &) const
{
    paintBackground(painter);
    QrMatrix modules = m_matrix;
    if (modules.isEmpty() && !m_text.isEmpty()) {
        try {
            modules = matrix();
        } catch (...) {
            return;  // refused by the engine before painting; a preview draws nothing
        }
    }
    if (modules.isEmpty())
        return;
    const QRectF box = geometry();
    // The quiet zone counts on both sides: 25 modules with a zone of 4 make 33, so a box of 100
    // gives modules of about 3.03.
    const int total = modules.size() + 2 * m_quietZone;
    const double module = std::min(box.width(), box.height()) / total;
    const double side = module * total;
    const QRectF area(box.left() + (box.width() - side) / 2, box.top() + (box.height() - side) / 2, side, side);

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < modules.size(); ++y) {
        int x = 0;
        while (x < modules.size()) {
            if (!modules.dark(x, y)) {
                ++x;
                continue;
            }
            // Dark neighbours in a row become one rectangle, which avoids hairline seams between
            // them and keeps the path short.
            int run = 1;
            while (x + run < modules.size() && modules.dark(x + run, y))
                ++run;
            path.addRect(QRectF(area.left() + (m_quietZone + x) * module, area.top() + (m_quietZone + y) * module,
                                run * module, module));
            x += run;
        }
    }
    painter.save();
    // Smoothing would turn module edges that fall between pixels grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // White covers the quiet zone too, whatever the control's background colour.
    painter.fillRect(area, Qt::white);
    painter.fillPath(path, color());
    painter.restore();
}

}  // namespace kivo
