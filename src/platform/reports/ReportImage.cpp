/*
 * Holds a picture read from a file or from bytes and draws it in the control's box. The load
 * methods end in setImage, which stores the picture and then lets applyAutoSize fit the box to it.
 * Painting asks targetRect where the picture goes and clips it to the box.
 */
#include "platform/reports/ReportImage.h"

#include <QFileInfo>
#include <QPainter>

namespace kivo {

ReportImage::ReportImage(const QString &name) : ReportControl(name) {}

std::unique_ptr<ReportControl> ReportImage::clone() const
{
    return std::unique_ptr<ReportControl>(new ReportImage(*this));
}

void ReportImage::setImage(const QImage &image)
{
    m_image = image;
    applyAutoSize();
}

bool ReportImage::loadFile(const QString &path)
{
    QImage loaded;
    if (!loaded.load(path)) {
        // A failed load drops the earlier picture too, but the box keeps its size, also with
        // autoSize on.
        m_image = QImage();
        return false;
    }
    setImage(loaded);
    return true;
}

bool ReportImage::loadData(const QByteArray &data)
{
    QImage loaded;
    if (data.isEmpty() || !loaded.loadFromData(data)) {
        m_image = QImage();
        return false;
    }
    setImage(loaded);
    return true;
}

bool ReportImage::loadFromFileOrData(const QString &fileOrData)
{
    m_image = QImage();
    if (fileOrData.trimmed().isEmpty())
        return false;
    const QFileInfo info(fileOrData);
    // The length is tested before the disk is asked, so a text of 4096 characters or more goes
    // straight to loadData.
    if (fileOrData.size() < 4096 && info.exists() && info.isFile())
        return loadFile(fileOrData);
    // Picture bytes kept in a text: one character per byte.
    return loadData(fileOrData.toLatin1());
}

void ReportImage::setAutoSize(bool on)
{
    m_autoSize = on;
    applyAutoSize();
}

void ReportImage::applyAutoSize()
{
    // Without a picture the box stays as it is, instead of shrinking to nothing.
    if (m_autoSize && !m_image.isNull())
        setGeometry(left(), top(), m_image.width(), m_image.height());
}

QRectF ReportImage::targetRect() const
{
    const QRectF box = geometry();
    if (m_image.isNull())
        return {};
    if (m_stretch)
        return box;
    // Stretch has already won over scaled here. A 200 x 100 picture scaled into a 100 x 100 box
    // becomes 100 x 50, and centring puts it 25 px down; a smaller picture is enlarged the same
    // way.
    QSizeF size(m_image.width(), m_image.height());
    if (m_scaled)
        size.scale(box.size(), Qt::KeepAspectRatio);
    QRectF target(box.topLeft(), size);
    if (m_center)
        target.moveCenter(box.center());
    return target;
}

void ReportImage::paint(QPainter &painter, const ReportPaintContext &) const
{
    paintBackground(painter);
    if (m_image.isNull())
        return;
    painter.save();
    painter.setClipRect(geometry(), Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(targetRect(), m_image);
    painter.restore();
}

}  // namespace kivo
