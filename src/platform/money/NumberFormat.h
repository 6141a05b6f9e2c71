#pragma once

#include "platform/money/Decimal.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kivo {

class Currency;

// Numbers as the Brazilian counter reads and writes them: ',' decimal separator, '.' thousands.
class NumberFormat {
public:
    // Formats with a FormatFloat-style pattern:
    //   '0'  digit, always shown;      '#'  digit, shown only when significant;
    //   '.'  the decimal point (first one), shown as ',' when decimals follow;
    //   ','  anywhere before the decimal point: group thousands with '.';
    //   "xx" or 'xx' literal text; any other character is literal.
    // Up to three sections separated by ';': positive;negative;zero. A negative value with a
    // negative section is written with that section and no sign of its own; an empty section
    // falls back to the first. A value that rounds to zero uses the zero section (or the first)
    // without sign. Rounding is half away from zero to the pattern's number of decimals.
    // An empty pattern gives the general form.
    static QString format(QStringView pattern, const Decimal &value);
    static QString format(QStringView pattern, const Currency &value);

    // Money as every grid and label of the counter shows it: always two decimals, thousands
    // grouped ("27,90", "5,00", "1.234,50", "-3,10").
    static QString money(const Decimal &value);
    static QString money(const Currency &value);

    // The shortest general form of a number: up to 15 significant digits, no thousands
    // separator ("1,5", "12", "0,125", "-3"); below 0.00001 or with more than 15 whole digits
    // in exponent form ("1E-6", "1,5E20").
    static QString general(const Decimal &value);

    // A number typed in pt-BR: surrounding blanks ignored, optional sign, digits with '.' as
    // thousands separator in groups of three and ',' as decimal separator ("1.234,56", "12,5",
    // "-3", " 7 ", ",5"). Anything else, or too many digits, gives std::nullopt.
    static std::optional<Decimal> parse(QStringView text);
    // The same reading where a bad text is an error: throws ConversionError.
    static Decimal toDecimal(QStringView text);
    // Strict whole number (32-bit), surrounding blanks ignored, optional sign, decimal digits
    // only; anything else, or a value out of range, throws ConversionError.
    static int toInteger(QStringView text);
};

}  // namespace kivo
