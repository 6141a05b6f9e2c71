/*
 * Checks the conversion between numbers and Brazilian text, with '.' between thousands and ','
 * before decimals. format() follows a pattern, general() gives the short form without one, and
 * parse() reads typed text back into an optional. toDecimal() and toInteger() read text too but
 * throw a ConversionError that quotes it. Patterns themselves are written the other way round,
 * with ',' for grouping and '.' for the decimal point.
 */
#include "platform/money/NumberFormat.h"

#include "platform/money/ConversionError.h"
#include "platform/money/Currency.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kivo::Currency;
using kivo::Decimal;
using kivo::NumberFormat;

namespace {
// Reads C-locale text through Decimal, not NumberFormat, so expected values do not depend on the
// code under test.
Decimal decFormato(const char *text)
{
    const auto value = Decimal::parse(QString::fromLatin1(text));
    if (!value)
        throw std::invalid_argument(text);
    return *value;
}
}  // namespace

TEST(NumberFormatPattern, Table)
{
    struct Case { const char *pattern; const char *value; const char *expected; };
    // A ',' among the digits turns on grouping by three wherever it stands: "###,##00.00" shows
    // 1234.5 as "1.234,50". '0' pads and '#' does not, so "#" shows zero as an empty text. Extra
    // integer digits are never cut: "0000" with 123456 keeps all six. Sections split by ';' serve
    // positive, negative and zero values, chosen after rounding: -0.001 under "#####0.00;00.00"
    // becomes zero and takes the first section, giving "0,00". Quoted text is copied literally.
    const Case cases[] = {
        {"#,##0.00", "1234567.891", "1.234.567,89"},
        {"#,##0.00", "0", "0,00"},
        {"#,##0.00", "0.005", "0,01"},           // half away from zero
        {"#,##0.00", "-0.005", "-0,01"},
        {"#,##0.00", "-0.004", "0,00"},          // rounds to zero: no sign
        {"#,##0.00", "-1234.5", "-1.234,50"},
        {"#,##0.00", "999.999", "1.000,00"},
        {"#,##0.000", "1", "1,000"},
        {"#,##0.000", "12345.6785", "12.345,679"},
        {",0.00", "1234.5", "1.234,50"},
        {",0.00", "0.1", "0,10"},
        {",0.000", "-1000", "-1.000,000"},
        {",0.0000", "1.23456", "1,2346"},
        {",0", "1234567", "1.234.567"},
        {",0.", "5", "5"},
        {"0.00", "1234.5", "1234,50"},
        {"0.00", "0.125", "0,13"},
        {"0.000", "2.0005", "2,001"},
        {"0.0000", "-3", "-3,0000"},
        {"###,##00.00", "5", "05,00"},
        {"###,##00.00", "1234.5", "1.234,50"},
        {"###,##00.00", "12345678.9", "12.345.678,90"},
        {"##00.00", "5.5", "05,50"},
        {"##00.00", "123456", "123456,00"},
        {"##0.000", "0.04", "0,040"},
        {"0000", "12", "0012"},
        {"0000", "123456", "123456"},
        {"0000", "12.5", "0013"},
        {"000000", "0", "000000"},
        {"000", "1", "001"},
        {"000,000,000", "1", "000.000.001"},
        {"000,000,000", "123456789", "123.456.789"},
        {"0", "2.5", "3"},
        {"0", "-2.5", "-3"},
        {"#", "0", ""},
        {"#.##", "0.5", ",5"},
        {"0.##", "1", "1"},
        {"0.##", "1.2", "1,2"},
        {"0.0#", "1.256", "1,26"},
        {"R$ ,0.00", "1234.5", "R$ 1.234,50"},
        {"R$ ,0.00;R$ -,0.00", "-1234.5", "R$ -1.234,50"},
        {"R$ ,0.00;R$ -,0.00", "0", "R$ 0,00"},
        {"#####0.00;00.00", "-12.3", "12,30"},   // the negative section carries no sign
        {"#####0.00;00.00", "12.3", "12,30"},
        {"#####0.00;00.00", "-0.001", "0,00"},
        {"0.00;(0.00);zero", "-1.5", "(1,50)"},
        {"0.00;(0.00);\"zero\"", "0", "zero"},
        {"0.00;;zero", "-1.5", "-1,50"},         // empty negative section: the first with sign
        {"'Total: '0.00' reais'", "7", "Total: 7,00 reais"},
        {"", "1.5", "1,5"},                      // empty pattern: general form
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " with " + c.value);
        EXPECT_EQ(NumberFormat::format(QString::fromUtf8(c.pattern), decFormato(c.value)), QString::fromUtf8(c.expected));
    }
    // Raw 12345678 is 1234.5678, so the pattern rounds the four stored places to two.
    EXPECT_EQ(NumberFormat::format(u"#,##0.00", Currency::fromRaw(12345678)), "1.234,57");
}

TEST(NumberFormatGeneral, ShortestForm)
{
    struct Case { const char *value; const char *expected; };
    // At most 15 significant digits are kept: the 16-digit 1234567890123456 is rounded and moves
    // to exponent form, while 15 digits print in full. Small values switch between 0.00001, still
    // plain, and 0.000001, shown as "1E-6". Thousands are not grouped.
    const Case cases[] = {
        {"1.5", "1,5"}, {"12", "12"}, {"0.125", "0,125"}, {"-3", "-3"}, {"0", "0"},
        {"12.500", "12,5"}, {"-0.05", "-0,05"}, {"1000000", "1000000"}, {"0.00001", "0,00001"},
        {"0.000001", "1E-6"}, {"-0.0000015", "-1,5E-6"},
        {"123456789012345", "123456789012345"},
        {"1234567890123456", "1,23456789012346E15"},
        {"0.123456789012345678", "0,123456789012346"},
        {"9.9999999999999999", "10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormat::general(decFormato(c.value)), QString::fromLatin1(c.expected));
    }
}

TEST(NumberFormatParse, TypedBrazilianNumbers)
{
    struct Case { const char *text; const char *expected; };
    // Outer blanks, leading zeros and a missing digit on one side of the comma are accepted, so
    // ",5" is 0.5 and "12," is 12.
    const Case cases[] = {
        {"1.234,56", "1234.56"}, {"12,5", "12.5"}, {"-3", "-3"}, {" 7 ", "7"}, {"0,00", "0"},
        {"00,05", "0.05"}, {",5", "0.5"}, {"12,", "12"}, {"1.234.567", "1234567"}, {"+2,25", "2.25"},
        {"\t-1.000,001\n", "-1000.001"}, {"999.999.999.999,99", "999999999999.99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = NumberFormat::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, decFormato(c.expected));
    }
}

TEST(NumberFormatParse, RejectsNonNumbers)
{
    // Dots must split off exact groups of three, which is why "1.5" is refused instead of being
    // read as 15 or 1.5. Blanks inside the number, currency signs and exponents are refused too,
    // as is a 40-digit value that is too large.
    for (const char *text : {"", "   ", "abc", "1.5", "12.34,5", "1..234", ".123", "1.2345", "1,2,3", "1,5.0",
                             "1 234", "R$ 5", "--1", "-", ",", "1e3", "12a", "1,,5",
                             "1234567890123456789012345678901234567890"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(NumberFormat::parse(QString::fromLatin1(text)).has_value());
    }
    EXPECT_FALSE(NumberFormat::parse(u"١٢").has_value());  // digits of other scripts are not numbers here
}

TEST(NumberFormat, FormatThenParseRoundTrips)
{
    // The values have at most two decimals, because the pattern rounds to two and a third would
    // not survive the trip.
    for (const char *value : {"1234567.89", "-0.01", "0", "1000", "-999999.99"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(*NumberFormat::parse(NumberFormat::format(u"#,##0.00", decFormato(value))), decFormato(value));
    }
}

TEST(NumberFormatStrict, ConversionErrorsNameTheText)
{
    // Blanks around the number are tolerated here as well.
    EXPECT_EQ(NumberFormat::toDecimal(u" 1.234,5 "), decFormato("1234.5"));
    try {
        NumberFormat::toDecimal(u"12a");
        FAIL() << "no error";
    } catch (const kivo::ConversionError &e) {
        EXPECT_EQ(e.message(), "'12a' is not a valid floating point value");
    }

    struct Case { const char *text; int value; };
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
    // Leading zeros do not mean octal: "007" is 7.
    const Case good[] = {{"0", 0}, {" 42 ", 42}, {"-7", -7}, {"+3", 3}, {"2147483647", 2147483647},
                         {"-2147483648", -2147483647 - 1}, {"007", 7}};
    for (const Case &c : good) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberFormat::toInteger(QString::fromLatin1(c.text)), c.value);
    }
    // One past either end of the int range is an error, not a wrapped value, and a fraction is
    // refused rather than rounded.
    for (const char *text : {"", " ", "abc", "1.5", "1,5", "12a", "- 1", "2147483648", "-2147483649", "0x10",
                             "99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(NumberFormat::toInteger(QString::fromLatin1(text)), kivo::ConversionError);
    }
    try {
        NumberFormat::toInteger(u"abc");
        FAIL() << "no error";
    } catch (const kivo::ConversionError &e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid integer value");
        // what() must carry the same text as message(), for handlers that only know
        // std::exception.
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}
