#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace kivo {

// Fonts and text measurement of the report engine. Reports name the families of the original
// layouts ("Arial", "Times New Roman", "Courier New"); they are drawn with the metric-compatible
// Liberation families. Every measurement is made at 96 dpi without hinting, so a text wraps and
// fits the same way in the preview, the PDF and on paper. Needs a QGuiApplication.
class ReportFonts {
public:
    // Maps the layout families to Liberation (done once; the engine calls it itself).
    static void install();

    static QFont font(const QString &family, double pointSize, bool bold = false, bool italic = false);
    // The same font for measuring or drawing (hinting off); the engine passes every font through it.
    static QFont normalized(const QFont &font);

    static QFontMetricsF metrics(const QFont &font);
    static double textWidth(const QFont &font, const QString &text);
    static double lineHeight(const QFont &font);

    // Word wrap to a width in report pixels: line breaks in the text are kept ("\r\n", "\n" or
    // "\r"), lines break at blanks, and a word wider than the width is cut where it must be.
    static QStringList wrap(const QString &text, const QFont &font, double width);

    // The font to set on a painter whose device has the given dots per inch and which is scaled
    // so that one unit is one report pixel.
    static QFont forDevice(const QFont &font, double deviceDpi);

private:
    static void requireGui();
};

}  // namespace kivo
