// Barcode and QR encoders.

#include "platform/reports/Code128.h"
#include "platform/reports/Interleaved2of5.h"
#include "platform/reports/QrMatrix.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportQrCode.h"

#include <QSet>

#include <gtest/gtest.h>

#include <numeric>

using namespace kivo;

namespace {

int modules(const QList<int> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

TEST(Code128Test, TableHasElevenModulesPerSymbolAllDistinct)
{
    QSet<QString> seen;
    for (int v = 0; v < 106; ++v) {
        const QString p = Code128::pattern(v);
        ASSERT_EQ(p.size(), 6) << v;
        int sum = 0;
        for (const QChar c : p)
            sum += c.digitValue();
        EXPECT_EQ(sum, 11) << v;
        // bars (odd positions) always add up to an even count of modules
        EXPECT_EQ((p[0].digitValue() + p[2].digitValue() + p[4].digitValue()) % 2, 0) << v;
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 106);
    EXPECT_EQ(Code128::pattern(106), QStringLiteral("2331112"));
    EXPECT_THROW(Code128::pattern(107), ReportError);
}

TEST(Code128Test, ChoosesSubsetsAndCheckSymbol)
{
    struct Case {
        QString text;
        QList<int> values;
    };
    const std::vector<Case> cases{
        // all digits, even: subset C throughout; check (105 + 12 + 2*34 + 3*56) % 103 = 44
        {QStringLiteral("123456"), {105, 12, 34, 56, 44, 106}},
        // two digits alone also go in C
        {QStringLiteral("42"), {105, 42, 44, 106}},
        // letters, then a run of digits to the end: B, then C
        {QStringLiteral("AB12345678"), {104, 33, 34, 99, 12, 34, 56, 78, (104 + 33 + 2 * 34 + 3 * 99 + 4 * 12 + 5 * 34 + 6 * 56 + 7 * 78) % 103, 106}},
        // odd run of five digits at the end: its first digit stays in B
        {QStringLiteral("X12345"), {104, 56, 17, 99, 23, 45, (104 + 56 + 2 * 17 + 3 * 99 + 4 * 23 + 5 * 45) % 103, 106}},
        // digits first, odd count, then letters: C for the pairs, B for the rest
        {QStringLiteral("12345A"), {105, 12, 34, 100, 21, 33, (105 + 12 + 2 * 34 + 3 * 100 + 4 * 21 + 5 * 33) % 103, 106}},
        // short digit runs inside text stay in B
        {QStringLiteral("A12B"), {104, 33, 17, 18, 34, (104 + 33 + 2 * 17 + 3 * 18 + 4 * 34) % 103, 106}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Code128::encode(c.text), c.values) << c.text.toStdString();
    // the 44 digits of an access key: 22 symbols of C
    const QList<int> key = Code128::encode(QStringLiteral("35260312345678000190650010000000011000000010"));
    EXPECT_EQ(key.size(), 1 + 22 + 2);
    EXPECT_EQ(modules(Code128::widths(QStringLiteral("123456"))), 11 * 5 + 13);
}

TEST(Code128Test, RefusesWhatItCannotCarry)
{
    EXPECT_THROW(Code128::encode(QString()), ReportError);
    EXPECT_THROW(Code128::encode(QStringLiteral("AÇÃO")), ReportError);
    EXPECT_THROW(Code128::encode(QStringLiteral("A\tB")), ReportError);
}

TEST(Interleaved2of5Test, PairsDigitsBetweenStartAndStop)
{
    const QList<int> w = Interleaved2of5::widths(QStringLiteral("12"), 3);
    // start nnnn; "1" in bars wnnnw, "2" in spaces nwnnw; stop wnn
    EXPECT_EQ(w, (QList<int>{1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1, 1, 3, 3, 3, 1, 1}));
    // an odd count gets a leading zero
    EXPECT_EQ(Interleaved2of5::widths(QStringLiteral("123")), Interleaved2of5::widths(QStringLiteral("0123")));
    // each digit is 2 wide + 3 narrow elements
    EXPECT_EQ(modules(Interleaved2of5::widths(QStringLiteral("0123456789"), 3)), 4 + 10 * (2 * 3 + 3) + 5);
    EXPECT_THROW(Interleaved2of5::widths(QString()), ReportError);
    EXPECT_THROW(Interleaved2of5::widths(QStringLiteral("12 4")), ReportError);
}

TEST(QrCodeTest, EncodesBytesWithOptionalByteOrderMark)
{
    ReportQrCode qr;
    qr.setText(QStringLiteral("ção"));
    EXPECT_EQ(qr.data(), QByteArray("\xC3\xA7\xC3\xA3o"));
    qr.setByteOrderMark(true);
    EXPECT_EQ(qr.data(), QByteArray("\xEF\xBB\xBF\xC3\xA7\xC3\xA3o"));

    const QrMatrix low = QrMatrix::encode(QByteArray(100, 'a'), QrMatrix::Level::L);
    const QrMatrix high = QrMatrix::encode(QByteArray(100, 'a'), QrMatrix::Level::H);
    EXPECT_EQ((low.size() - 17) % 4, 0);
    EXPECT_GT(high.size(), low.size());
    // finder pattern in the top left corner
    EXPECT_TRUE(low.dark(0, 0) && low.dark(6, 0) && low.dark(0, 6) && !low.dark(1, 1) && low.dark(2, 2));

    EXPECT_THROW(QrMatrix::encode(QByteArray(), QrMatrix::Level::M), ReportError);
    EXPECT_THROW(QrMatrix::encode(QByteArray(4000, 'x'), QrMatrix::Level::H), ReportError);
}

}  // namespace
