/*
 * Fixes the contract of Decimal, an exact decimal number with a scale of 0 to 18 places. Cases are
 * written as text and turned into values by d(), then run through arithmetic, comparison,
 * division, the three rounding modes, text output and conversions. Equality goes by value and
 * ignores the scale, so 1.50 equals 1.5; where the number of places matters, scale() or the text
 * is checked as well. Results that do not fit throw instead of wrapping.
 */
#include "platform/money/Decimal.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kivo::Decimal;

namespace {
// Throws with the offending text when a literal does not parse, so a typo in a table fails its
// test by name instead of dereferencing an empty optional.
Decimal d(const char *text)
{
    const auto value = Decimal::parse(QString::fromLatin1(text));
    if (!value)
        throw std::invalid_argument(text);
    return *value;
}
}  // namespace

TEST(DecimalParse, AcceptsCLocaleNumbers)
{
    struct Case { const char *text; const char *shortest; int scale; };
    // The scale follows the places as written, while toString() drops trailing zeros: "+3.10" has
    // scale 2 but prints "3.1".
    const Case cases[] = {
        {"-12.345", "-12.345", 3}, {"7", "7", 0}, {".5", "0.5", 1}, {"12.", "12", 0},
        {"+3.10", "3.1", 2}, {"0.000", "0", 3}, {"-0.05", "-0.05", 2},
        {"1.000000000000000000000", "1", 18},  // zeros past 18 places are harmless
        {"123456789012345678901234567890.12345678", "123456789012345678901234567890.12345678", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = Decimal::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toString(), QString::fromLatin1(c.shortest));
        EXPECT_EQ(value->scale(), c.scale);
    }
}

TEST(DecimalParse, RejectsAnythingElse)
{
    // Only plain digits with an optional sign and one point pass: no surrounding spaces, no comma,
    // no exponent. Too many significant places or too large a value also give an empty optional,
    // not an exception.
    for (const char *text : {"", " ", " 1", "1 ", "1,5", "abc", "1e3", "-", ".", "1.2.3", "--1", "0x10",
                             "0.0000000000000000001",  // 19 significant places
                             "999999999999999999999999999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(text)).has_value());
    }
}

TEST(DecimalArithmetic, IsExact)
{
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    EXPECT_EQ((d("0.1") + d("0.2")).toString(), "0.3");
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_EQ(d("10") - d("0.01"), d("9.99"));
    EXPECT_EQ(d("-2.5") * d("0.004"), d("-0.01"));
    // Scales add up in a product: 3 places and 0 places give 3, so 3.015 keeps its three.
    EXPECT_EQ((d("1.005") * d("3")).scale(), 3);
    EXPECT_EQ(d("3.333") * d("2.50"), d("8.3325"));
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += d("0.1");
    EXPECT_EQ(sum, Decimal(1));
    // The plain integer converts to a Decimal implicitly.
    sum -= 1;
    EXPECT_TRUE(sum.isZero());
    EXPECT_EQ(-d("4.2"), d("-4.2"));
    EXPECT_EQ(d("-4.2").abs(), d("4.2"));
    EXPECT_EQ(d("-4.2").sign(), -1);
    EXPECT_EQ(Decimal().sign(), 0);
    EXPECT_EQ(Decimal::fromUnscaled(12345, 2), d("123.45"));
}

TEST(DecimalArithmetic, ProductPastEighteenPlacesDropsZerosThenRounds)
{
    // 15 x 1000 = 15000 at 22 places; dropping three zeros leaves 15 at 19 places, and the one
    // place still too many is rounded half away from zero, giving 2 at 18.
    const Decimal product = d("0.0000000015") * d("0.000000001000");  // 1.5e-18, 22 places written
    EXPECT_EQ(product.scale(), 18);
    EXPECT_EQ(product, Decimal::fromUnscaled(2, 18));
    // Ten places plus eight make exactly 18, the most a Decimal can hold, so nothing is lost.
    EXPECT_EQ((d("0.0000000001") * d("0.00000001")).scale(), 18);  // 1e-18 fits once zeros go
}

TEST(DecimalCompare, OrdersByValue)
{
    EXPECT_LT(d("-1.5"), d("-1.2"));
    EXPECT_LT(d("-0.5"), d("0.3"));
    EXPECT_GT(d("2"), d("1.999999999999999999"));
    EXPECT_EQ(d("2.000") <=> d("2"), std::strong_ordering::equal);
    // The operands differ only in the 18th place and have different scales, so a comparison
    // through double would call them equal.
    EXPECT_LT(d("100000000000000000000"), d("100000000000000000000.000000000000000001"));
}

TEST(DecimalDivide, RoundsHalfAwayFromZero)
{
    struct Case { const char *a; const char *b; int places; const char *expected; };
    // Negative quotients mirror positive ones whichever operand has the sign: 1 / -8 = -0.125
    // becomes -0.13. 0.001 / 1000 is far below half a cent and becomes 0.
    const Case cases[] = {
        {"10", "3", 2, "3.33"},   {"20", "3", 2, "6.67"},   {"-20", "3", 2, "-6.67"},
        {"1", "8", 2, "0.13"},    {"-1", "8", 2, "-0.13"},  {"1", "-8", 2, "-0.13"},
        {"12.5", "100", 2, "0.13"}, {"1234", "1000", 3, "1.234"}, {"0.001", "1000", 2, "0"},
        {"7.5", "0.25", 0, "30"}, {"1", "3", 18, "0.333333333333333333"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(d(c.a).divide(d(c.b), c.places), d(c.expected));
        // Checked on its own because equality would not notice it: 7.5 / 0.25 at 0 places must
        // have scale 0, and a zero result at 2 places still has scale 2.
        EXPECT_EQ(d(c.a).divide(d(c.b), c.places).scale(), c.places);
    }
    // Division by zero throws; there is no infinity to return.
    EXPECT_THROW(d("1").divide(Decimal(), 2), std::domain_error);
}

// The rounding table: ABNT NBR 5891 with its tolerance, half away from zero, truncation.
TEST(DecimalRounding, Table)
{
    struct Case { const char *value; int places; const char *abnt; const char *halfAway; const char *truncated; };
    // The tolerance is measured in units of the last kept place. For 0.12500011 at 2 places the
    // excess over the half is 0.00000011 / 0.01 = 0.000011, more than 0.00001, so it rounds up;
    // 0.12500001 has 0.000001, counts as a half, and the even 2 stays.
    const Case cases[] = {
        // exact halves: the last kept digit decides (odd goes up, even stays)
        {"0.125", 2, "0.12", "0.13", "0.12"},
        {"0.135", 2, "0.14", "0.14", "0.13"},
        {"2.5", 0, "2", "3", "2"},
        {"3.5", 0, "4", "4", "3"},
        {"0.0450", 2, "0.04", "0.05", "0.04"},
        // a non-zero digit after the 5 that is beyond the tolerance rounds up
        {"0.1251", 2, "0.13", "0.13", "0.12"},
        {"0.12500001", 2, "0.12", "0.13", "0.12"},   // 0.000001 of the last place: within tolerance
        {"0.1250001", 2, "0.12", "0.13", "0.12"},    // exactly 0.00001 of the last place: still a half
        {"0.12500011", 2, "0.13", "0.13", "0.12"},   // just beyond the tolerance
        {"0.1250002", 2, "0.13", "0.13", "0.12"},
        {"0.1350000001", 2, "0.14", "0.14", "0.13"},
        // above and below one half
        {"0.126", 2, "0.13", "0.13", "0.12"},
        {"0.1249999", 2, "0.12", "0.12", "0.12"},
        {"0.124", 2, "0.12", "0.12", "0.12"},
        // negatives mirror positives
        {"-0.125", 2, "-0.12", "-0.13", "-0.12"},
        {"-0.135", 2, "-0.14", "-0.14", "-0.13"},
        {"-0.1251", 2, "-0.13", "-0.13", "-0.12"},
        {"-2.5", 0, "-2", "-3", "-2"},
        {"-0.129", 2, "-0.13", "-0.13", "-0.12"},
        // already at (or below) the places asked for
        {"1.23", 2, "1.23", "1.23", "1.23"},
        {"1.2", 2, "1.2", "1.2", "1.2"},
        {"7", 3, "7", "7", "7"},
        // three places, quantities
        {"1.2345", 3, "1.234", "1.235", "1.234"},
        {"1.2355", 3, "1.236", "1.236", "1.235"},
        {"9.9995", 3, "10", "10", "9.999"},
        {"9.995", 2, "10", "10", "9.99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.places));
        // The expected texts carry no padding: "9.995" at 2 places is compared with "10", which
        // works because equality ignores the scale.
        EXPECT_EQ(d(c.value).roundAbnt(c.places), d(c.abnt));
        EXPECT_EQ(d(c.value).roundHalfAwayFromZero(c.places), d(c.halfAway));
        EXPECT_EQ(d(c.value).truncate(c.places), d(c.truncated));
    }
}

TEST(DecimalRounding, LineValueOfQuantityTimesPrice)
{
    // 1.5 x 0.75 = 1.125 -> 1.12 (even), 0.5 x 0.27 = 0.135 -> 0.14 (odd)
    EXPECT_EQ((d("1.500") * d("0.75")).roundAbnt(2).toString(2), "1.12");
    // roundAbnt() has to come before toString(2), which does its own rounding half away from zero:
    // 1.125 passed straight to it would print 1.13, not 1.12.
    EXPECT_EQ((d("0.500") * d("0.27")).roundAbnt(2).toString(2), "0.14");
    // 0.333 x 3.0015 = 0.9994995, which rounds up to 1 and is printed with both zeros.
    EXPECT_EQ((d("0.333") * d("3.0015")).roundAbnt(2).toString(2), "1.00");
}

TEST(DecimalText, FixedAndShortest)
{
    struct Case { const char *value; int decimals; const char *fixed; };
    // toString(n) pads or rounds to exactly n places, half away from zero. A value that rounds to
    // zero loses its minus: -0.004 prints "0.00", but -0.005 prints "-0.01".
    const Case cases[] = {
        {"12.3", 2, "12.30"}, {"-0.05", 2, "-0.05"}, {"-0.005", 2, "-0.01"}, {"-0.004", 2, "0.00"},
        {"0", 3, "0.000"},    {"1234567.891", 0, "1234568"}, {"0.5", 0, "1"}, {"5", 4, "5.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(d(c.value).toString(c.decimals), QString::fromLatin1(c.fixed));
    }
    EXPECT_EQ(d("12.300").toString(), "12.3");
    EXPECT_EQ(d("-0.0500").toString(), "-0.05");
    // Zero has no sign, even when it was typed with one.
    EXPECT_EQ(d("-0.000").toString(), "0");
    EXPECT_EQ(d("100").toString(), "100");
}

TEST(DecimalConversions, DoubleAndInteger)
{
    // 0.1 has no exact binary form; the conversion has to give the decimal the reader expects, not
    // the stored expansion.
    EXPECT_EQ(Decimal::fromDouble(0.1), d("0.1"));
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2), d("0.3"));  // 0.30000000000000004 at 10 places
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 17), d("0.30000000000000004"));
    EXPECT_EQ(Decimal::fromDouble(1.005, 2), d("1.01"));  // shortest text is "1.005"
    // The stored double lies slightly nearer zero than -2.675, so rounding its binary value would
    // give -2.67; going through the shortest text gives -2.68.
    EXPECT_EQ(Decimal::fromDouble(-2.675, 2), d("-2.68"));
    EXPECT_EQ(Decimal::fromDouble(1e20), d("100000000000000000000"));
    // 1.5e-7 is 0.15 of the sixth place and vanishes; 1.5e-6 on the next line is 1.5 of it and
    // becomes 2.
    EXPECT_EQ(Decimal::fromDouble(1.5e-7, 6), d("0.000000"));
    EXPECT_EQ(Decimal::fromDouble(1.5e-6, 6), d("0.000002"));
    // Too small is not an error and yields zero, whereas NaN and too large both throw.
    EXPECT_EQ(Decimal::fromDouble(1e-300), Decimal());
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
    EXPECT_THROW(Decimal::fromDouble(1e300), std::overflow_error);
    EXPECT_DOUBLE_EQ(d("123.45").toDouble(), 123.45);
    // Drops the fraction towards zero, so -7.9 gives -7 and not -8.
    EXPECT_EQ(d("-7.9").toInt64(), -7);
    EXPECT_EQ(d("7.9").toInt64(), 7);
    // 10^19 is a valid Decimal but exceeds a signed 64-bit integer.
    EXPECT_THROW(d("10000000000000000000").toInt64(), std::overflow_error);
}

TEST(DecimalLimits, OverflowThrows)
{
    // 1e38 still fits while 2e38 does not, so both doubling by product and by sum must throw.
    const Decimal big = d("100000000000000000000000000000000000000");  // 1e38
    EXPECT_THROW(big * Decimal(2), std::overflow_error);
    EXPECT_THROW(big + big, std::overflow_error);
    // A number of places outside 0 to 18 is a caller's mistake and gets invalid_argument, distinct
    // from overflow_error.
    EXPECT_THROW(d("1").roundAbnt(19), std::invalid_argument);
    EXPECT_THROW(Decimal::fromUnscaled(1, -1), std::invalid_argument);
}
