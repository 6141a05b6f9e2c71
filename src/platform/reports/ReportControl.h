#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;

namespace kivo {

// What a control needs to know of the surface it is painted on.
struct ReportPaintContext {
    double deviceDpi = 96;  // dots per inch of the device; the painter is scaled to report pixels
};

// A control of a report band: position and size in report pixels relative to its band (or
// panel), visibility, a free numeric tag, a colour (text or pen) and an optional background.
// stretchWithBand: the control grows in height with its band when the band expands (column
// lines of a table row whose memo grew). moveWithBand: it moves down by as much instead (a
// caption under a memo that grew).
class ReportControl {
public:
    enum class Type { Label, Memo, Image, Barcode, QrCode, Line, Frame, Shade, Panel };

    explicit ReportControl(const QString &name = {});
    virtual ~ReportControl();

    virtual Type type() const = 0;
    virtual std::unique_ptr<ReportControl> clone() const = 0;
    // Paints at geometry(); the painter's unit is one report pixel.
    virtual void paint(QPainter &painter, const ReportPaintContext &context) const = 0;

    // Text controls, barcodes and QR codes carry a text ("[...]" parts are filled from the
    // report's data when the band prints).
    virtual bool hasText() const { return false; }
    virtual QString text() const { return {}; }
    virtual void setText(const QString &) {}
    // Called by the engine on the printed copy once its text is final; throws ReportError
    // when the content cannot be drawn (a barcode of invalid characters).
    virtual void finalize() {}

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    double left() const { return m_rect.left(); }
    double top() const { return m_rect.top(); }
    double width() const { return m_rect.width(); }
    double height() const { return m_rect.height(); }
    QRectF geometry() const { return m_rect; }
    void setGeometry(double left, double top, double width, double height);
    void setGeometry(const QRectF &rect) { m_rect = rect; }
    void setLeft(double left) { m_rect.moveLeft(left); }
    void setTop(double top) { m_rect.moveTop(top); }
    void setWidth(double width) { m_rect.setWidth(width); }
    void setHeight(double height) { m_rect.setHeight(height); }
    double right() const { return m_rect.left() + m_rect.width(); }
    double bottom() const { return m_rect.top() + m_rect.height(); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    // Invalid colour: transparent.
    QColor background() const { return m_background; }
    void setBackground(const QColor &color) { m_background = color; }
    bool stretchWithBand() const { return m_stretchWithBand; }
    void setStretchWithBand(bool on) { m_stretchWithBand = on; }
    bool moveWithBand() const { return m_moveWithBand; }
    void setMoveWithBand(bool on) { m_moveWithBand = on; }

protected:
    ReportControl(const ReportControl &) = default;
    void paintBackground(QPainter &painter) const;

private:
    QString m_name;
    QRectF m_rect{0, 0, 100, 17};
    bool m_visible = true;
    int m_tag = 0;
    QColor m_color = Qt::black;
    QColor m_background;
    bool m_stretchWithBand = false;
    bool m_moveWithBand = false;
};

}  // namespace kivo
