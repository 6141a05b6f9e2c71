/*
 * Pins down Currency as a fixed-point amount with four decimal places, held as a 64-bit count of
 * ten-thousandths. The tests go from exact arithmetic through rounding on the way in from Decimal
 * to the limits of the range, where parse() returns an empty optional and the other operations
 * tried here throw.
 */
#include "platform/money/Currency.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using kivo::Currency;
using kivo::Decimal;

TEST(Currency, ExactSumsAndProducts)
{
    const Currency a = *Currency::parse(u"0.1");
    const Currency b = *Currency::parse(u"0.2");
    EXPECT_EQ(a + b, *Currency::parse(u"0.3"));
    // raw() counts ten-thousandths: 0.3 is 3000.
    EXPECT_EQ((a + b).raw(), 3000);
    EXPECT_EQ((a - b).toString(), "-0.1");
    EXPECT_EQ((-a).raw(), -1000);
    Currency total;
    for (int i = 0; i < 3; ++i)
        total += *Currency::parse(u"33.3333");
    EXPECT_EQ(total.toString(), "99.9999");
    // 99.9999 - 100 = -0.0001, the smallest step, hence raw -1.
    total -= Currency::fromInt(100);
    EXPECT_EQ(total.raw(), -1);
    // A product is compared as a Decimal: 12.50 x 0.3 = 3.75.
    EXPECT_EQ(*Currency::parse(u"12.50") * *Currency::parse(u"0.3"), *Decimal::parse(u"3.75"));
    EXPECT_TRUE(Currency().isZero());
    EXPECT_LT(Currency::fromRaw(-1), Currency());
}

TEST(Currency, FromDecimalRoundsHalfAwayFromZeroToFourPlaces)
{
    struct Case { const char *value; qint64 raw; };
    // 1.23455 is 12345.5 ten-thousandths and goes to 12346; its negative goes to -12346, away from
    // zero rather than upwards.
    const Case cases[] = {{"1.23455", 12346}, {"-1.23455", -12346}, {"1.23454", 12345}, {"2", 20000}, {"0.00005", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Currency::fromDecimal(*Decimal::parse(QString::fromLatin1(c.value))).raw(), c.raw);
        EXPECT_EQ(Currency::parse(QString::fromLatin1(c.value))->raw(), c.raw);
    }
    EXPECT_EQ(Currency::fromRaw(123450).toDecimal().scale(), 4);
    EXPECT_EQ(Currency::fromRaw(123450).toString(), "12.345");
}

TEST(Currency, OutOfRangeAndBadText)
{
    // 10^15 needs a raw value of 10^19, above the 64-bit limit of about 9.22 x 10^18.
    EXPECT_THROW(Currency::fromDecimal(*Decimal::parse(u"1000000000000000")), std::overflow_error);
    EXPECT_FALSE(Currency::parse(u"1000000000000000").has_value());
    EXPECT_FALSE(Currency::parse(u"1,5").has_value());
    EXPECT_FALSE(Currency::parse(u"").has_value());
    EXPECT_THROW(Currency::fromRaw(std::numeric_limits<qint64>::max()) + Currency::fromRaw(1), std::overflow_error);
    // The argument itself fits in 64 bits; it is the scaling by 10000 that overflows.
    EXPECT_THROW(Currency::fromInt(std::numeric_limits<qint64>::max() / 100), std::overflow_error);
}
