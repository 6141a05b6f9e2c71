/*
 * Pins down the text format and the limits of Crypt. Enciphering with "C" writes the start byte
 * and then one byte per character, each as two upper-case hex digits, and "D" reverses it. The
 * tests cover round trips, chaining between bytes, odd-length input and the two kinds of refusal:
 * ConversionError for text that isn't hex, std::invalid_argument for characters outside codes 1 to
 * 254.
 */
#include "app/Crypt.h"

#include "platform/money/ConversionError.h"
#include "platform/money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <stdexcept>

using kivo::ConversionError;
using kivo::Crypt;

namespace {

// Zero-padded to two digits, so a start byte of 10 would give "0A".
QString startPair() { return QStringLiteral("%1").arg(Crypt::startByte(), 2, 16, QLatin1Char('0')).toUpper(); }

// Every code that can be enciphered; 0 and 255 are left out because they are refused.
QString everyCode()
{
    QString text;
    for (int code = 1; code <= 254; ++code)
        text += QChar(code);
    return text;
}

}  // namespace

TEST(CryptTest, EmptyTextAndUnknownActionGiveEmptyText)
{
    EXPECT_EQ(Crypt::apply("C", ""), "");
    EXPECT_EQ(Crypt::apply("D", ""), "");
    EXPECT_EQ(Crypt::apply("X", "senha"), "");
    EXPECT_EQ(Crypt::apply("c", "senha"), "");  // the action is a capital letter
}

TEST(CryptTest, OneCharacterGivesStartByteAndOnePair)
{
    const QString cipher = Crypt::apply("C", "a");
    ASSERT_EQ(cipher.size(), 4);
    EXPECT_EQ(cipher.left(2), startPair());
    EXPECT_EQ(Crypt::apply("D", cipher), "a");
}

TEST(CryptTest, RoundTripGivesBackTheText)
{
    const QString texts[] = {
        "x",
        "senha123",
        "Ação, pão e maçã!",
        "  blanks kept  ",
        QString(100, u'Z'),  // longer than the key: the key index starts again
        everyCode(),
    };
    static const QRegularExpression upperHex("^[0-9A-F]+$");
    for (const QString &plain : texts) {
        SCOPED_TRACE(plain.toStdString());
        const QString cipher = Crypt::apply("C", plain);
        // The extra pair is the start byte: "senha123" has 8 characters and gives 18 digits.
        EXPECT_EQ(cipher.size(), 2 * (plain.size() + 1));
        EXPECT_TRUE(upperHex.match(cipher).hasMatch()) << cipher.toStdString();
        EXPECT_NE(cipher.mid(2), plain);
        EXPECT_EQ(Crypt::apply("D", cipher), plain);
        EXPECT_EQ(Crypt::apply("D", cipher.toLower()), plain);
    }
}

TEST(CryptTest, SameTextAtDifferentPlacesEnciphersDifferently)
{
    // Each byte chains on the previous one, so repeated letters do not show as repeated pairs.
    const QString cipher = Crypt::apply("C", "aaaa");
    EXPECT_NE(cipher.mid(2, 2), cipher.mid(4, 2));
}

TEST(CryptTest, UnpairedLastDigitIsIgnored)
{
    const QString cipher = Crypt::apply("C", "abc");
    // "abc" gives 8 digits, so the added F is a ninth without a partner and is dropped.
    EXPECT_EQ(Crypt::apply("D", cipher + "F"), "abc");
    EXPECT_EQ(Crypt::apply("D", startPair()), "");
    EXPECT_EQ(Crypt::apply("D", "7"), "");
}

TEST(CryptTest, DecipherOfNonHexTextIsAConversionError)
{
    const QString cipher = Crypt::apply("C", "abc");
    // The last three begin with valid pairs, so the error must also come from a later pair. " 1"
    // and "-1" are there because a lenient number parser could accept them as 1 and -1.
    const QString bad[] = {"ZZ", "hello", cipher.left(4) + "G1", cipher.left(2) + " 1", cipher.left(2) + "-1"};
    for (const QString &text : bad) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(Crypt::apply("D", text), ConversionError);
    }
}

TEST(CryptTest, CharactersThatCannotComeBackAreRefused)
{
    // Code 0 and codes from 255 up would decipher to another character: refused, not stored.
    const QString bad[] = {QString(QChar(0)), QString(QChar(255)), "preço€", QString(QChar(0x0100))};
    for (const QString &text : bad) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(Crypt::apply("C", text), std::invalid_argument);
    }
}
