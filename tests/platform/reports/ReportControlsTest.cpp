// Controls: text measurement and wrapping, font shrinking, pictures, rotated labels.

#include "platform/money/Decimal.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportExpression.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportImage.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportMemo.h"

#include "platform/reports/PdfTools.h"

#include <QBuffer>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Fixture for the tests that measure or draw text and pictures, which need a GUI application
// object. The expression tests further down use plain TEST because they only turn values into
// strings.
class ReportControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp() keeps the test body from running, so no font or image code runs
        // without the application object.
        if (!ensureReportApplication())
            GTEST_SKIP() << "a non-GUI application object exists";
    }
};

TEST_F(ReportControlsTest, LayoutFamiliesAreDrawnWithLiberation)
{
    ReportFonts::install();
    // A QFont holds the family that was asked for, while QFontInfo reports the one really used, so
    // the checks go through QFontInfo. The width check depends on pixel rounding: 10 * 0.556 * 13
    // is 72.3, while an unrounded 13.33 px would give 74.1 and miss the 0.5 tolerance.
    const QFont arial = ReportFonts::font(QStringLiteral("Arial"), 10);
    EXPECT_EQ(QFontInfo(arial).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(ReportFonts::font(QStringLiteral("Times New Roman"), 10)).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(ReportFonts::font(QStringLiteral("Courier New"), 10)).family(), QStringLiteral("Liberation Mono"));
    // Arial metrics: "0" is 0.556 em; sizes are whole pixels at 96 dpi, so 10 pt is 13 px
    EXPECT_NEAR(ReportFonts::textWidth(arial, QStringLiteral("0000000000")), 10 * 0.556 * 13, 0.5)
        << ReportFonts::textWidth(arial, QStringLiteral("0000000000"));
}

TEST_F(ReportControlsTest, WrapKeepsLineBreaksBreaksAtBlanksAndCutsLongWords)
{
    const QFont font = ReportFonts::font(QStringLiteral("Arial"), 8);
    // The limit is measured with the same font instead of being a fixed number of pixels, so
    // exactly two words fit on a line.
    const double width = ReportFonts::textWidth(font, QStringLiteral("palavra palavra"));
    // At 500 px nothing wraps, so only the line breaks split the text. "\r\n" has to count as one
    // break, or an empty line would appear after "um".
    EXPECT_EQ(ReportFonts::wrap(QStringLiteral("um\r\ndois\nquatro\rcinco"), font, 500),
              (QStringList{"um", "dois", "quatro", "cinco"}));
    const QStringList words = ReportFonts::wrap(QStringLiteral("palavra palavra palavra palavra palavra"), font, width + 1);
    EXPECT_EQ(words, (QStringList{"palavra palavra", "palavra palavra", "palavra"}));
    // The 44 digits are wider than the limit and hold no blank, so they are cut between
    // characters. They start on a line of their own, which leaves "x" alone; the blank after "x"
    // is lost at the break, while the one before "y" stays.
    const QStringList cut = ReportFonts::wrap(QStringLiteral("x 35260312345678000190650010000000011000000010 y"), font, width);
    ASSERT_GE(cut.size(), 4);
    EXPECT_EQ(cut.first(), QStringLiteral("x"));
    // the cut word's last piece goes on with the words after it
    EXPECT_EQ(cut.join(QString()), QStringLiteral("x35260312345678000190650010000000011000000010 y"));
    for (const QString &line : cut)
        EXPECT_LE(ReportFonts::textWidth(font, line), width);
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(ReportFonts::wrap(QString(), font, 100), QStringList{QString()});
}

TEST_F(ReportControlsTest, ShrinkFontToFitStopsAtTheMinimumAndNeverBelowOnePoint)
{
    // Font sizes are in points, the label width in pixels.
    struct Case {
        double start;
        double minimum;
        double width;
        double expected;
    };
    const QString text = QStringLiteral("CNPJ: 12345678000190 IE: 123456789012 IM: 99999");
    // Widths are derived from the text at 8 pt. 9 pt is 12 px and 8 pt rounds to 11 px, so
    // starting from 10 the first whole size to fit at8 + 1 is 8. A quarter of that width would
    // need far less than 6 pt, so there the minimum decides.
    const double at8 = ReportFonts::textWidth(ReportFonts::font(QStringLiteral("Arial"), 8), text);
    const std::vector<Case> cases{
        {8, 6, at8 + 1, 8},     // fits: unchanged
        {10, 6, at8 + 1, 8},    // shrinks until it fits
        {10, 6, at8 / 4, 6},    // stops at the minimum
        {10, 0, 1, 1},          // a minimum of 0 still stops at 1 point
    };
    for (const Case &c : cases) {
        ReportLabel label(QString(), text);
        // Font and geometry come first, because the shrinking starts from the label's current size
        // and compares with its current width.
        label.setFont(ReportFonts::font(QStringLiteral("Arial"), c.start));
        label.setGeometry(0, 0, c.width, 15);
        label.shrinkFontToFit(c.minimum);
        EXPECT_DOUBLE_EQ(label.font().pointSizeF(), c.expected) << c.start << " " << c.minimum << " " << c.width;
    }
}

TEST_F(ReportControlsTest, ImageLoadsFromAFileOrFromItsBytes)
{
    // A 2:1 picture in a square box makes scaling, centring and stretching give different
    // rectangles.
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(red.save(file));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");

    ReportImage image;
    image.setGeometry(0, 0, 100, 100);
    // Text made only of blanks counts as no picture, not as a file name.
    EXPECT_FALSE(image.loadFromFileOrData(QStringLiteral("   ")));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_TRUE(image.loadFromFileOrData(file));
    EXPECT_EQ(image.image().size(), QSize(40, 20));
    // Latin-1 maps each byte to the character of the same value, so binary PNG data can travel in
    // a QString and be recognised as a picture.
    EXPECT_TRUE(image.loadFromFileOrData(QString::fromLatin1(png)));
    EXPECT_EQ(image.image().size(), QSize(40, 20));
    // A failed load also drops the picture held before, so an old logo can't stay behind.
    EXPECT_FALSE(image.loadFromFileOrData(QStringLiteral("/não/existe.png")));
    EXPECT_TRUE(image.isEmpty());

    // A new image control is scaled and centred. The scale is the smaller of 100/40 = 2.5 and
    // 100/20 = 5, giving 100 x 50, and centring puts the top at (100 - 50) / 2 = 25. The settings
    // below build on each other, so their order matters.
    ASSERT_TRUE(image.loadFile(file));
    EXPECT_EQ(image.targetRect(), QRectF(0, 25, 100, 50));  // scaled, centred
    image.setCenter(false);
    EXPECT_EQ(image.targetRect(), QRectF(0, 0, 100, 50));
    image.setScaled(false);
    EXPECT_EQ(image.targetRect(), QRectF(0, 0, 40, 20));
    image.setStretch(true);
    EXPECT_EQ(image.targetRect(), QRectF(0, 0, 100, 100));
    // Auto size wins over stretch and changes the control's own geometry, not just the rectangle
    // drawn into.
    image.setAutoSize(true);
    EXPECT_EQ(image.geometry(), QRectF(0, 0, 40, 20));
}

TEST_F(ReportControlsTest, RotatedLabelIsDrawnUpwardsInsideItsBox)
{
    Report report;
    // Without margins, and rendered at 96 dpi, the label's coordinates are also pixel positions in
    // the image.
    report.setPage(ReportPageSetup::customMm(60, 60));
    report.setMargins(0, 0, 0, 0);
    ReportBand &band = report.addBand(ReportBandKind::Detail, {}, 200);
    auto &label = band.add(std::make_unique<ReportLabel>(QString(), QStringLiteral("DESTINATÁRIO / REMETENTE")));
    label.setFont(ReportFonts::font(QStringLiteral("Arial"), 12, true));
    label.setGeometry(50, 20, 30, 100);  // text longer than the box: narrowed to fit
    label.setAlignment(Qt::AlignCenter);
    label.setRotation(90);
    const QImage page = report.renderPage(0, 96);
    // Grows into the bounding box of the dark pixels; uniting a null QRect with a pixel gives just
    // that pixel.
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    // Text drawn horizontally would be wider than tall, so this ratio proves the rotation. The
    // next check allows one pixel of slack on each side.
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_TRUE(QRect(50, 20, 30, 100).adjusted(-1, -1, 1, 1).contains(ink)) << ink.x() << "," << ink.y() << " "
                                                                            << ink.width() << "x" << ink.height();
    EXPECT_THROW(label.setRotation(45), ReportError);
}

TEST(ReportExpressionTest, FormatsValuesAsTheCounterShowsThem)
{
    struct Case {
        QVariant value;
        QString format;
        QString expected;
    };
    // Masks use the comma for thousands and the point for decimals, while the output uses them the
    // other way round. fromUnscaled(-123456, 2) is -1234.56 and prints as "-1.234,56". Text that
    // reads as a number, such as "7,5", is formatted like one; other text passes unchanged and a
    // null value prints as nothing.
    const std::vector<Case> cases{
        {QVariant::fromValue(Decimal::fromUnscaled(-123456, 2)), "#,##0.00", "-1.234,56"},
        {QVariant::fromValue(Decimal::fromUnscaled(5, 1)), "R$ ,0.00", "R$ 0,50"},
        {QVariant::fromValue(Decimal::fromUnscaled(5, 1)), {}, "0,5"},
        {12, "000", "012"},
        {QStringLiteral("7,5"), "#,##0.000", "7,500"},
        {QStringLiteral("texto"), "#,##0.00", "texto"},
        {QDate(2026, 3, 14), "dd/MM/yyyy", "14/03/2026"},
        {QDate(2026, 3, 14), {}, "14/03/2026"},
        {QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7)), "dd/MM/yyyy hh:mm:ss", "14/03/2026 09:05:07"},
        {QVariant(), "#,##0.00", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportExpression::formatValue(c.value, c.format), c.expected) << c.expected.toStdString();
    // The resolver gets only the name: "d|x" is split at the bar and "d" is looked up. The
    // unclosed "[e" is copied as it stands.
    const auto resolver = [](const QString &e) { return QVariant(e.toUpper()); };
    EXPECT_EQ(ReportExpression::evaluate(QStringLiteral("a [b] c [d|x] [e"), {}, resolver), QStringLiteral("a B c D [e"));
    // A closing bracket before an opening one doesn't make an expression.
    EXPECT_FALSE(ReportExpression::hasExpressions(QStringLiteral("sem ] colchetes [")));
}

}  // namespace
