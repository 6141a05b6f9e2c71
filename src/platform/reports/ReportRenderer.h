#pragma once

#include "platform/reports/ReportPage.h"

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <vector>

class QIODevice;
class QPagedPaintDevice;
class QPainter;

namespace kivo {

// Document information of a PDF.
struct PdfInfo {
    QString title;
    QString creator;
    QString keywords;  // written into the document's XMP metadata
};

// Paints prepared pages: onto a painter, a printer or a PDF writer, or into a picture.
class ReportRenderer {
public:
    static QPageLayout pageLayout(const ReportPage &page);
    // The painter's device must be at the page's top left corner.
    static void paint(QPainter &painter, const ReportPage &page, double deviceDpiX, double deviceDpiY);
    // Every page in order, each with its own paper; false when the device cannot be painted on.
    static bool paintPages(QPagedPaintDevice &device, const std::vector<ReportPage> &pages);
    // Throws ReportError when the device cannot be written.
    static void writePdf(const std::vector<ReportPage> &pages, QIODevice *device, const PdfInfo &info);
    static QImage image(const ReportPage &page, double dpi);
    // A minimal HTML copy: texts placed as on the page, pictures, codes and shapes as images.
    static QByteArray html(const std::vector<ReportPage> &pages, const QString &title);
};

}  // namespace kivo
