/*
 * Does decimal arithmetic on a 128-bit integer and a scale of 0 to 18, the value being m_unscaled
 * / 10^m_scale. Sums first bring both sides to the larger scale, while division and the rounding
 * methods work on the unsigned magnitude and put the sign back through fromMagnitude(). Equal
 * values may carry different scales, such as 1.5 and 1.50; comparison ignores this and toString()
 * without arguments drops the trailing zeros. Arithmetic that leaves the 128-bit range throws
 * std::overflow_error, while parse() answers std::nullopt for text it cannot hold.
 */
#include "platform/money/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace kivo {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

const u128 *powersOfTen()
{
    static const auto table = [] {
        // Static as well, so the pointer the lambda returns stays valid after it ends.
        static u128 p[39];
        p[0] = 1;
        for (int i = 1; i < 39; ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    return table;
}

// 10^38 is the largest power of ten that fits the signed type too, so callers may cast the result
// to i128.
u128 pow10(int n)
{
    if (n < 0 || n > 38)
        throw std::overflow_error("Decimal: power of ten out of range");
    return powersOfTen()[n];
}

[[noreturn]] void overflow() { throw std::overflow_error("Decimal: value out of range"); }

void checkPlaces(int places)
{
    if (places < 0 || places > Decimal::MaxScale)
        throw std::invalid_argument("Decimal: number of decimal places must be 0..18");
}

i128 mulChecked(i128 a, i128 b)
{
    i128 r;
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

i128 addChecked(i128 a, i128 b)
{
    i128 r;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

i128 subChecked(i128 a, i128 b)
{
    i128 r;
    if (__builtin_sub_overflow(a, b, &r))
        overflow();
    return r;
}

// Moves v to a scale `by` places larger: 15 at scale 1 becomes 1500 at scale 3 with by = 2.
i128 scaleUp(i128 v, int by) { return by == 0 ? v : mulChecked(v, static_cast<i128>(pow10(by))); }

// The unsigned subtraction wraps modulo 2^128, so even the smallest i128, which cannot be negated
// as a signed value, gives its true magnitude 2^127.
u128 magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

// The limit is the positive maximum for both signs, so a magnitude of 2^127 throws even when
// negative.
i128 fromMagnitude(u128 m, bool negative)
{
    if (m > u128(std::numeric_limits<i128>::max()))
        overflow();
    return negative ? -i128(m) : i128(m);
}

// Drops `by` digits of |v|, rounding half away from zero.
u128 dropDigitsHalfUp(u128 m, int by)
{
    if (by <= 0)
        return m;
    // A u128 stays below 3.5 * 10^38, less than half of 10^39, so the rounded result is zero;
    // pow10() would throw here.
    if (by > 38)
        return 0;
    const u128 p = pow10(by);
    u128 q = m / p;
    const u128 r = m % p;
    // For 1250 with by = 2: q = 12, r = 50 and 50 >= 100 - 50, so the result is 13.
    if (r >= p - r)  // r * 2 >= p without overflow
        ++q;
    return q;
}

std::string digitsOf(u128 m)
{
    // The loop below would leave an empty string for zero.
    if (m == 0)
        return "0";
    std::string s;
    while (m != 0) {
        s.insert(s.begin(), char('0' + int(m % 10)));
        m /= 10;
    }
    return s;
}

}  // namespace

Decimal::Decimal() = default;

Decimal::Decimal(int value) : m_unscaled(value) {}

Decimal::Decimal(qint64 value) : m_unscaled(value) {}

Decimal Decimal::make(i128 unscaled, int scale) { return Decimal(unscaled, scale, true); }

Decimal Decimal::fromUnscaled(qint64 unscaled, int scale)
{
    checkPlaces(scale);
    return make(unscaled, scale);
}

// Takes an optional sign, digits and at most one '.', with no blanks, grouping or exponent. ".5"
// and "5." are accepted; empty text, "-" and "." fail for lack of digits.
std::optional<Decimal> Decimal::parse(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    u128 value = 0;
    int scale = 0;
    int digits = 0;
    bool inFraction = false;
    // Fraction digits beyond 18 are accepted only when they are zeros.
    int pendingZeros = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (inFraction)
                return std::nullopt;
            inFraction = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digits;
        const int d = c.unicode() - u'0';
        if (inFraction) {
            // Zeros in the fraction are only counted; a later non-zero digit writes them out
            // first. In "1.05" the zero waits, then the 5 takes value from 1 to 10 and on to 105,
            // with scale 2.
            if (d == 0) {
                ++pendingZeros;
                continue;
            }
            if (scale + pendingZeros + 1 > MaxScale)
                return std::nullopt;
            for (; pendingZeros > 0; --pendingZeros, ++scale)
                if (__builtin_mul_overflow(value, u128(10), &value))
                    return std::nullopt;
            ++scale;
        }
        if (__builtin_mul_overflow(value, u128(10), &value) || __builtin_add_overflow(value, u128(d), &value))
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    // Keep the written number of places where it fits ("1.50" has scale 2).
    while (pendingZeros > 0 && scale < MaxScale) {
        u128 next;
        // "1.50" arrives here as 15 at scale 1 with one zero waiting, and becomes 150 at scale 2.
        // When the value cannot grow, the remaining zeros are dropped, which leaves the number
        // unchanged.
        if (__builtin_mul_overflow(value, u128(10), &next))
            break;
        value = next;
        ++scale;
        --pendingZeros;
    }
    // value is unsigned and can reach twice the signed range, so this must come before the casts.
    if (value > u128(std::numeric_limits<i128>::max()))
        return std::nullopt;
    return make(negative ? -i128(value) : i128(value), scale);
}

Decimal Decimal::fromDouble(double value, int maxDecimals)
{
    checkPlaces(maxDecimals);
    if (!std::isfinite(value))
        throw std::domain_error("Decimal: not a finite number");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);  // "-d.ddddde+XX", shortest round trip
    const auto ePos = text.find('e');
    const std::string mantissa = text.substr(0, ePos);
    int exponent = std::stoi(text.substr(ePos + 1));
    bool negative = false;
    u128 digits = 0;
    for (char c : mantissa) {
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            continue;
        } else {
            // The shortest form has at most 17 significant digits, so this cannot overflow.
            digits = digits * 10 + u128(c - '0');
        }
    }
    const auto dot = mantissa.find('.');
    const int fractionDigits = dot == std::string::npos ? 0 : int(mantissa.size() - dot - 1);
    // value = digits * 10^(exponent - fractionDigits)
    exponent -= fractionDigits;
    if (exponent >= 0) {
        if (exponent > 38)
            overflow();
        u128 m;
        if (__builtin_mul_overflow(digits, pow10(exponent), &m))
            overflow();
        return make(fromMagnitude(m, negative), 0);
    }
    int scale = -exponent;
    if (scale > maxDecimals) {
        // A tiny value such as 1e-300 drops more than 38 digits here and ends as zero.
        digits = dropDigitsHalfUp(digits, scale - maxDecimals);
        scale = maxDecimals;
    }
    return make(fromMagnitude(digits, negative), scale);
}

Decimal Decimal::abs() const { return m_unscaled < 0 ? -*this : *this; }

// The smallest 128-bit value cannot be negated and throws, so abs() can throw too.
Decimal Decimal::operator-() const { return make(subChecked(0, m_unscaled), m_scale); }

// 1.5 + 0.25 becomes 150 + 25 = 175 at scale 2. The result keeps the larger scale even when it
// ends in zeros.
Decimal Decimal::operator+(const Decimal &other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    return make(addChecked(scaleUp(m_unscaled, scale - m_scale), scaleUp(other.m_unscaled, scale - other.m_scale)),
                scale);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    return make(subChecked(scaleUp(m_unscaled, scale - m_scale), scaleUp(other.m_unscaled, scale - other.m_scale)),
                scale);
}

Decimal Decimal::operator*(const Decimal &other) const
{
    // The full product must fit 128 bits before any digit is dropped, or this throws.
    i128 product = mulChecked(m_unscaled, other.m_unscaled);
    int scale = m_scale + other.m_scale;
    // Removing zeros first keeps a product exact when it fits 18 places; only what still exceeds
    // them is rounded, half away from zero.
    while (scale > MaxScale && product % 10 == 0) {
        product /= 10;
        --scale;
    }
    if (scale > MaxScale) {
        const u128 m = dropDigitsHalfUp(magnitude(product), scale - MaxScale);
        return make(fromMagnitude(m, product < 0), MaxScale);
    }
    return make(product, scale);
}

Decimal &Decimal::operator+=(const Decimal &other) { return *this = *this + other; }

Decimal &Decimal::operator-=(const Decimal &other) { return *this = *this - other; }

// Long division on magnitudes, rounded half away from zero. For 2 / 3 with 2 decimals: q = 0 and r
// = 2, two steps give q = 66 and r = 2, and 2 >= 3 - 2 rounds up to 0.67.
Decimal Decimal::divide(const Decimal &divisor, int decimals) const
{
    checkPlaces(decimals);
    if (divisor.isZero())
        throw std::domain_error("Decimal: division by zero");
    const bool negative = (m_unscaled < 0) != (divisor.m_unscaled < 0);
    // this / divisor * 10^decimals = a * 10^(sb + decimals - sa) / b
    u128 a = magnitude(m_unscaled);
    u128 b = magnitude(divisor.m_unscaled);
    // Negative when this has more places than the result needs: 1.2345 / 1 with 2 decimals gives
    // -2, so b becomes 100 and 12345 / 100 leaves 123, that is 1.23.
    const int shift = divisor.m_scale + decimals - m_scale;
    int extraDigits = 0;  // digits of the quotient still to produce by long division
    if (shift >= 0) {
        extraDigits = shift;
    } else {
        // Scale the divisor up; a divisor too large for 128 bits makes the quotient round to zero.
        if (-shift > 38 || __builtin_mul_overflow(b, pow10(-shift), &b))
            return make(0, decimals);
    }
    u128 q = a / b;
    u128 r = a % b;
    for (int i = 0; i < extraDigits; ++i) {
        // r < b, so each step yields one decimal digit.
        u128 r10;
        // A remainder too large to take another digit throws, even if the final quotient would
        // have fitted.
        if (__builtin_mul_overflow(r, u128(10), &r10))
            overflow();
        if (__builtin_mul_overflow(q, u128(10), &q))
            overflow();
        q += r10 / b;
        r = r10 % b;
    }
    // The same half test as in dropDigitsHalfUp(), written so that r is not doubled.
    if (r >= b - r)
        ++q;
    return make(fromMagnitude(q, negative), decimals);
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    // Whole parts first, then the fractions brought to 18 places: never overflows.
    const i128 wholeA = m_unscaled / static_cast<i128>(pow10(m_scale));
    const i128 wholeB = other.m_unscaled / static_cast<i128>(pow10(other.m_scale));
    if (wholeA != wholeB)
        return wholeA <=> wholeB;
    // The remainder keeps the sign of the value, so negatives order correctly: -1.5 and -1.25
    // share the whole part -1, and -0.5 is below -0.25.
    const i128 fracA = (m_unscaled % static_cast<i128>(pow10(m_scale))) * static_cast<i128>(pow10(MaxScale - m_scale));
    const i128 fracB = (other.m_unscaled % static_cast<i128>(pow10(other.m_scale)))
        * static_cast<i128>(pow10(MaxScale - other.m_scale));
    return fracA <=> fracB;
}

bool Decimal::operator==(const Decimal &other) const { return (*this <=> other) == 0; }

Decimal Decimal::roundAbnt(int places) const
{
    checkPlaces(places);
    if (places >= m_scale)
        return *this;
    // ABNT NBR 5891 on the remainder r, measured in units of the last kept place (0 <= r < 1):
    //  - r below one half: down;
    //  - r from one half up to one half plus 0.00001 of that unit counts as exactly one half:
    //    up only when the last kept digit is odd (so the result ends in an even digit);
    //  - r more than 0.00001 above one half (a non-zero digit after the 5 beyond the
    //    tolerance): up.
    // "Up" and "down" are in magnitude, so negatives mirror positives.
    const u128 p = pow10(m_scale - places);
    const u128 m = magnitude(m_unscaled);
    u128 q = m / p;
    const u128 r = m % p;
    const u128 half = p / 2;  // p is at least 10, so exact
    // To 2 places, 2.345 has q = 234 and exactly half left, so it stays 2.34; 2.355 has the odd q
    // = 235 and becomes 2.36.
    if (r >= half) {
        const u128 excess = r - half;
        // 2.3450001 to 2 places has p = 100000 and excess 1; 100000 > 100000 is false, so it
        // counts as half and gives 2.34. 2.3450002 has excess 2 and gives 2.35.
        const bool beyondTolerance = excess * 100000 > p;  // excess / p > 0.00001
        if (beyondTolerance || q % 2 == 1)
            ++q;
    }
    return make(fromMagnitude(q, m_unscaled < 0), places);
}

// -2.345 to 2 places gives -2.35, where roundAbnt() gives -2.34. A value with no more places than
// asked comes back with its own scale.
Decimal Decimal::roundHalfAwayFromZero(int places) const
{
    checkPlaces(places);
    if (places >= m_scale)
        return *this;
    const u128 q = dropDigitsHalfUp(magnitude(m_unscaled), m_scale - places);
    return make(fromMagnitude(q, m_unscaled < 0), places);
}

Decimal Decimal::truncate(int places) const
{
    checkPlaces(places);
    if (places >= m_scale)
        return *this;
    // Integer division cuts toward zero, so -2.349 to 2 places is -2.34.
    return make(m_unscaled / static_cast<i128>(pow10(m_scale - places)), places);
}

// Unlike the rounding methods, it also pads, so the result has exactly the scale asked for: 1.5 at
// scale 4 is 15000. Padding can overflow and throw.
Decimal Decimal::rescaled(int scale) const
{
    checkPlaces(scale);
    if (scale >= m_scale)
        return make(scaleUp(m_unscaled, scale - m_scale), scale);
    return roundHalfAwayFromZero(scale);
}

QString Decimal::toString() const
{
    i128 v = m_unscaled;
    int scale = m_scale;
    // Only zeros are removed, so nothing is rounded: 12.500 becomes 125 at scale 1, and zero goes
    // down to plain "0".
    while (scale > 0 && v % 10 == 0) {
        v /= 10;
        --scale;
    }
    return make(v, scale).toString(scale);
}

QString Decimal::toString(int decimals) const
{
    const Decimal fixed = rescaled(decimals);
    std::string digits = digitsOf(magnitude(fixed.m_unscaled));
    if (decimals > 0) {
        // Leaves at least one digit before the point: 0.05 has the digits "5", padded to "005" and
        // then split as "0.05".
        if (int(digits.size()) <= decimals)
            digits.insert(0, std::string(decimals + 1 - digits.size(), '0'));
        digits.insert(digits.size() - decimals, 1, '.');
    }
    // The sign comes from the rounded value, so -0.001 with 2 decimals prints "0.00" without a
    // minus.
    if (fixed.m_unscaled < 0)
        digits.insert(0, 1, '-');
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

double Decimal::toDouble() const
{
    // Going through the exact decimal text means a single rounding, to the nearest double;
    // dividing by a power of ten could round more than once.
    const std::string text = toString().toStdString();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Cuts the fraction toward zero, so -2.9 gives -2, and throws when the whole part does not fit 64
// bits.
qint64 Decimal::toInt64() const
{
    const i128 whole = m_unscaled / static_cast<i128>(pow10(m_scale));
    if (whole > std::numeric_limits<qint64>::max() || whole < std::numeric_limits<qint64>::min())
        overflow();
    return qint64(whole);
}

void PrintTo(const Decimal &value, std::ostream *out)
{
    *out << value.toString().toStdString() << " (scale " << value.scale() << ")";
}

}  // namespace kivo
