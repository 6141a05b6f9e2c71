#pragma once

#include "platform/reports/ReportControl.h"

#include <QByteArray>
#include <QImage>

namespace kivo {

// A picture from a file or from bytes. stretch: fills the box; scaled: as large as fits
// keeping its proportions; otherwise drawn at its own size (one picture pixel per report
// pixel) and cut at the box. center: the picture sits in the middle of the box instead of its
// top left corner. autoSize: the box takes the picture's size.
class ReportImage : public ReportControl {
public:
    explicit ReportImage(const QString &name = {});

    Type type() const override { return Type::Image; }
    std::unique_ptr<ReportControl> clone() const override;
    void paint(QPainter &painter, const ReportPaintContext &context) const override;

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    void clear() { m_image = QImage(); }
    bool isEmpty() const { return m_image.isNull(); }
    bool loadFile(const QString &path);
    bool loadData(const QByteArray &data);
    // A logo setting: empty (after trimming) clears and gives false; the name of an existing
    // file loads it; anything else is taken as the picture's own bytes. False, with the
    // picture cleared, when nothing could be read.
    bool loadFromFileOrData(const QString &fileOrData);

    bool stretch() const { return m_stretch; }
    void setStretch(bool on) { m_stretch = on; }
    bool scaled() const { return m_scaled; }
    void setScaled(bool on) { m_scaled = on; }
    bool center() const { return m_center; }
    void setCenter(bool on) { m_center = on; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    // Where the picture lands inside the box.
    QRectF targetRect() const;

private:
    ReportImage(const ReportImage &) = default;
    void applyAutoSize();

    QImage m_image;
    bool m_stretch = false;
    bool m_scaled = true;
    bool m_center = true;
    bool m_autoSize = false;
};

}  // namespace kivo
