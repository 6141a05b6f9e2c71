/*
 * Makes fonts and measures and wraps text independently of the screen or printer in use. Every
 * measurement goes through metrics(), which checks for a GUI application, installs the font
 * substitutions, normalizes the font and binds it to one fixed-resolution image. forDevice() is
 * the counterpart for painting: it applies the same normalization and corrects the size for the
 * device's resolution, so that painted text keeps to the measured widths.
 */
#include "platform/reports/ReportFonts.h"

#include "platform/reports/ReportError.h"
#include "platform/reports/ReportPageSetup.h"

#include <QGuiApplication>
#include <QImage>

#include <mutex>

namespace kivo {

namespace {

// The 96-dpi surface every text is measured on.
const QImage &referenceDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // Qt wants dots per metre: 96 / 0.0254 is about 3779.5, rounded to 3780.
        const int dpm = qRound(ReportPageSetup::PixelsPerInch / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

}  // namespace

void ReportFonts::requireGui()
{
    // The cast also gives null when there is no application object at all, so that case throws
    // too.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw ReportError(QStringLiteral("O gerador de relatórios precisa de uma aplicação gráfica (QGuiApplication)."));
}

void ReportFonts::install()
{
    static std::once_flag once;
    // The substitution table is shared by the whole process, so repeated calls must not add the
    // entries again.
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    });
}

QFont ReportFonts::normalized(const QFont &font)
{
    QFont f(font);
    // Hinting would fit glyphs to the pixel grid of one device and make widths differ between
    // devices.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QFont ReportFonts::font(const QString &family, double pointSize, bool bold, bool italic)
{
    install();
    QFont f(family);
    // Zero or a negative size becomes 8 points, since Qt accepts only sizes above zero.
    f.setPointSizeF(pointSize > 0 ? pointSize : 8);
    f.setBold(bold);
    f.setItalic(italic);
    return normalized(f);
}

QFontMetricsF ReportFonts::metrics(const QFont &font)
{
    requireGui();
    install();
    return QFontMetricsF(normalized(font), &referenceDevice());
}

double ReportFonts::textWidth(const QFont &font, const QString &text)
{
    return metrics(font).horizontalAdvance(text);
}

double ReportFonts::lineHeight(const QFont &font)
{
    return metrics(font).lineSpacing();
}

// Breaks at blanks and keeps explicit line breaks. If a line holds five equal-width characters,
// "aaa bbb" gives "aaa" and "bbb": adding " bbb" would make seven.
QStringList ReportFonts::wrap(const QString &text, const QFont &font, double width)
{
    const QFontMetricsF fm = metrics(font);
    QString normalizedText = text;
    // Pairs must go first; replacing a lone CR first would turn each CR LF into two breaks.
    normalizedText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalizedText.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QStringList lines;
    for (const QString &paragraph : normalizedText.split(QLatin1Char('\n'))) {
        // An empty paragraph stays as a blank line, and a width of zero or less turns wrapping
        // off.
        if (paragraph.isEmpty() || width <= 0 || fm.horizontalAdvance(paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QString line;
        qsizetype i = 0;
        while (i < paragraph.size()) {
            // next word with the blanks in front of it
            qsizetype j = i;
            while (j < paragraph.size() && paragraph.at(j) == QLatin1Char(' '))
                ++j;
            while (j < paragraph.size() && paragraph.at(j) != QLatin1Char(' '))
                ++j;
            const QString piece = paragraph.mid(i, j - i);
            if (fm.horizontalAdvance(line + piece) <= width) {
                line += piece;
                i = j;
                continue;
            }
            // The full line is stored and the blanks at the break are dropped; the word is then
            // tried again on an empty line.
            if (!line.trimmed().isEmpty()) {
                lines << line;
                line.clear();
                while (i < paragraph.size() && paragraph.at(i) == QLatin1Char(' '))
                    ++i;
                continue;
            }
            // a word wider than the line on its own: cut it
            QString word = piece.trimmed();
            i = j;
            while (!word.isEmpty()) {
                // At least one character is taken even if it is wider than the line, otherwise the
                // loop would not end. With room for four, "abcdefghij" gives "abcd" and "efgh",
                // and "ij" stays open for the words that follow.
                qsizetype n = 1;
                while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= width)
                    ++n;
                if (n >= word.size()) {
                    line = word;
                    break;
                }
                lines << word.left(n);
                word = word.mid(n);
            }
        }
        // The second test gives even a text of nothing but blanks one line.
        if (!line.isEmpty() || lines.isEmpty())
            lines << line;
    }
    return lines;
}

QFont ReportFonts::forDevice(const QFont &font, double deviceDpi)
{
    QFont f = normalized(font);
    // A size in pixels is in the page's own units, which the painter already scales to the device.
    if (font.pointSizeF() > 0 && deviceDpi > 0 && !qFuzzyCompare(deviceDpi, ReportPageSetup::PixelsPerInch))
        f.setPointSizeF(font.pointSizeF() * ReportPageSetup::PixelsPerInch / deviceDpi);
    return f;
}

}  // namespace kivo
