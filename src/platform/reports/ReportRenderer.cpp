/*
 * Turns laid-out pages into PDF, printer output, pictures or HTML. The writePdf() route goes
 * through paintPages() to paint(), and image() also ends in paint(), so these outputs share one
 * drawing path and differ only in the resolution they pass. Items hold layout units of
 * PixelsPerInch to the inch; paint() scales them to the device. The html() route does not use
 * paint(): it writes text as positioned elements and lets other items draw themselves into
 * embedded PNGs. No state is kept between calls.
 */
#include "platform/reports/ReportRenderer.h"

#include "platform/reports/ReportError.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportMemo.h"
#include "platform/reports/ReportTextControl.h"

#include <QBuffer>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtMath>

namespace kivo {

namespace {

// Escapes markup characters before the UTF-8 conversion: "A & B" becomes "A &amp; B". It serves
// text placed between tags, both in the XMP packet and in the HTML title.
QByteArray xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Builds the whole packet by hand, with title and creator beside the keywords, because a packet
// given to QPdfWriter replaces the one Qt would generate from its own title and creator.
QByteArray xmpMetadata(const PdfInfo &info)
{
    QByteArray xmp;
    xmp += "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
           " xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n";
    xmp += "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + xmlEscaped(info.title) + "</rdf:li></rdf:Alt></dc:title>\n";
    xmp += "<xmp:CreatorTool>" + xmlEscaped(info.creator) + "</xmp:CreatorTool>\n";
    xmp += "<pdf:Keywords>" + xmlEscaped(info.keywords) + "</pdf:Keywords>\n";
    xmp += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
    return xmp;
}

QString cssColor(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

}  // namespace

// Margins are zero so that the device origin is the paper's corner, where paint() expects it.
QPageLayout ReportRenderer::pageLayout(const ReportPage &page)
{
    const QMarginsF none(0, 0, 0, 0);
    switch (page.kind) {
    case ReportPageSetup::Kind::A4:
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, none);
    case ReportPageSetup::Kind::A4Landscape:
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, none);
    default:
        break;
    }
    const QSizeF mm = page.sizeMm;
    // QPageSize is given in portrait form and the orientation turns it: 200 x 100 mm becomes a 100
    // x 200 size marked Landscape. Square paper stays Portrait. ExactMatch keeps Qt from swapping
    // a custom size for a standard one that is merely close.
    if (mm.width() > mm.height()) {
        const QPageSize size(QSizeF(mm.height(), mm.width()), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        return QPageLayout(size, QPageLayout::Landscape, none);
    }
    const QPageSize size(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, none);
}

// The scale lives between save() and restore() because paintPages() reuses one painter; without
// that, the second page would be scaled twice. Items are drawn in list order, so later ones cover
// earlier ones.
void ReportRenderer::paint(QPainter &painter, const ReportPage &page, double deviceDpiX, double deviceDpiY)
{
    painter.save();
    painter.scale(deviceDpiX / ReportPageSetup::PixelsPerInch, deviceDpiY / ReportPageSetup::PixelsPerInch);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ReportPaintContext context{deviceDpiY};
    for (const auto &item : page.items)
        item->paint(painter, context);
    painter.restore();
}

bool ReportRenderer::paintPages(QPagedPaintDevice &device, const std::vector<ReportPage> &pages)
{
    // An empty list counts as success and leaves the device untouched, so writePdf() does not
    // throw for it.
    if (pages.empty())
        return true;
    // The first layout must be set before begin(), which already starts the first page; newPage()
    // is therefore called only from the second page on.
    device.setPageLayout(pageLayout(pages.front()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // The layout is set before newPage() because it applies to the page that is started
            // next, not to the one already painted.
            device.setPageLayout(pageLayout(pages[i]));
            device.newPage();
        }
        paint(painter, pages[i], device.logicalDpiX(), device.logicalDpiY());
    }
    return painter.end();
}

void ReportRenderer::writePdf(const std::vector<ReportPage> &pages, QIODevice *device, const PdfInfo &info)
{
    if (!device)
        throw ReportError(QStringLiteral("Destino do PDF não informado"));
    QPdfWriter writer(device);
    // The resolution must be set before painting starts: paintPages() reads it back as the logical
    // dpi, giving a scale of 1200 / PixelsPerInch.
    writer.setResolution(1200);
    writer.setTitle(info.title);
    writer.setCreator(info.creator);
    // Without keywords the packet is left to Qt, which builds it from the title and creator set
    // above.
    if (!info.keywords.isEmpty())
        writer.setDocumentXmpMetadata(xmpMetadata(info));
    if (!paintPages(writer, pages))
        throw ReportError(QStringLiteral("Não foi possível gravar o PDF"));
}

QImage ReportRenderer::image(const ReportPage &page, double dpi)
{
    const QSizeF px = page.sizePx() * (dpi / ReportPageSetup::PixelsPerInch);
    // At least one pixel each way, since a QImage with a zero side is null and cannot be painted
    // on.
    QImage image(qMax(1, qRound(px.width())), qMax(1, qRound(px.height())), QImage::Format_RGB32);
    // QImage stores dots per metre, so dpi is divided by 0.0254: 300 dpi gives 11811, which
    // logicalDpiX() rounds back to 300 for the paint() call below.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, page, image.logicalDpiX(), image.logicalDpiY());
    painter.end();
    return image;
}

// Boxes are placed in CSS pixels taken directly from layout units. Labels and memos become text,
// while other types go through their own paint() into a PNG.
QByteArray ReportRenderer::html(const std::vector<ReportPage> &pages, const QString &title)
{
    QByteArray out;
    out += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + xmlEscaped(title) + "</title>\n"
           "<style>.page{position:relative;background:#fff;margin:8px auto;box-shadow:0 0 4px #888;overflow:hidden}"
           ".page div,.page img{position:absolute;white-space:pre;overflow:hidden}</style></head><body style=\"background:#ddd\">\n";
    for (const ReportPage &page : pages) {
        const QSizeF size = page.sizePx();
        out += QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\">\n")
                   .arg(qRound(size.width())).arg(qRound(size.height())).toUtf8();
        for (const auto &item : page.items) {
            const QRectF r = item->geometry();
            const QString box = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;")
                                    .arg(r.left(), 0, 'f', 1).arg(r.top(), 0, 'f', 1)
                                    .arg(r.width(), 0, 'f', 1).arg(r.height(), 0, 'f', 1);
            const bool textual = item->type() == ReportControl::Type::Label || item->type() == ReportControl::Type::Memo;
            const auto *text = textual ? static_cast<const ReportTextControl *>(item.get()) : nullptr;
            if (text && item->type() == ReportControl::Type::Memo) {
                QString content;
                // Each line from lines() ends in a <br>, and the style sheet's white-space:pre
                // stops the browser from wrapping it again.
                for (const QString &line : static_cast<const ReportMemo *>(item.get())->lines())
                    content += line.toHtmlEscaped() + QStringLiteral("<br>");
                const QFont f = text->font();
                out += QStringLiteral("<div style=\"%1font-family:'%2';font-size:%3pt;font-weight:%4;color:%5\">%6</div>\n")
                           .arg(box, f.family()).arg(f.pointSizeF()).arg(f.bold() ? 700 : 400)
                           .arg(cssColor(text->color()), content).toUtf8();
                continue;
            }
            if (text) {
                const QFont f = text->font();
                const Qt::Alignment a = text->alignment();
                const QString align = (a & Qt::AlignRight) ? QStringLiteral("right")
                                      : (a & Qt::AlignHCenter) ? QStringLiteral("center") : QStringLiteral("left");
                out += QStringLiteral("<div style=\"%1font-family:'%2';font-size:%3pt;font-weight:%4;color:%5;text-align:%6\">%7</div>\n")
                           .arg(box, f.family()).arg(f.pointSizeF()).arg(f.bold() ? 700 : 400)
                           .arg(cssColor(text->color()), align, text->text().toHtmlEscaped()).toUtf8();
                continue;
            }
            // shapes, pictures and codes: drawn into a small picture of their own at 2x
            const QSize pixels(qMax(1, qCeil(r.width() * 2)), qMax(1, qCeil(r.height() * 2)));
            // The picture has twice the box's pixels, rounded up: a width of 100.2 gives 201. The
            // CSS box keeps the layout size, so the browser shows it at double density.
            QImage picture(pixels, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            const int dpm = qRound(2 * ReportPageSetup::PixelsPerInch / 0.0254);
            picture.setDotsPerMeterX(dpm);
            picture.setDotsPerMeterY(dpm);
            QPainter painter(&picture);
            painter.scale(2, 2);
            // Items paint at their page position, so the box's corner is moved to the picture's
            // origin. This comes after scale(), which keeps the offset in layout units.
            painter.translate(-r.topLeft());
            item->paint(painter, ReportPaintContext{2 * ReportPageSetup::PixelsPerInch});
            // The painter must finish before the picture is encoded.
            painter.end();
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            out += "<img style=\"" + box.toUtf8() + "\" src=\"data:image/png;base64," + png.toBase64() + "\">\n";
        }
        out += "</div>\n";
    }
    out += "</body></html>\n";
    return out;
}

}  // namespace kivo
