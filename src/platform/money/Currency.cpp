/*
 * Keeps amounts as a count of ten-thousandths in a qint64. Sums and differences use checked
 * arithmetic, so a result that does not fit throws instead of wrapping. Text, products and
 * fractional input go through Decimal, and fromDecimal() rounds back to 4 places.
 */
#include "platform/money/Currency.h"

#include <limits>
#include <ostream>
#include <stdexcept>

namespace kivo {

namespace {
[[noreturn]] void currencyOverflow() { throw std::overflow_error("Currency: value out of range"); }
}  // namespace

Currency Currency::fromRaw(qint64 tenThousandths) { return Currency(tenThousandths); }

// 12 units become raw 120000; beyond 922337203685477 units either way it throws.
Currency Currency::fromInt(qint64 units)
{
    qint64 raw;
    if (__builtin_mul_overflow(units, qint64(10000), &raw))
        currencyOverflow();
    return Currency(raw);
}

Currency Currency::fromDecimal(const Decimal &value)
{
    // 1.00005 is 100005 at scale 5 and becomes raw 10001.
    const __int128 raw = value.rescaled(Decimals).unscaled();
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        currencyOverflow();
    return Currency(qint64(raw));
}

std::optional<Currency> Currency::parse(QStringView cLocaleText)
{
    const auto value = Decimal::parse(cLocaleText);
    if (!value)
        return std::nullopt;
    // Overflow inside Decimal's rescaling has the same exception type, so it ends as std::nullopt
    // too.
    try {
        return fromDecimal(*value);
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

Decimal Currency::toDecimal() const { return Decimal::fromUnscaled(m_raw, Decimals); }

QString Currency::toString() const { return toDecimal().toString(); }

Currency Currency::operator+(Currency other) const
{
    qint64 r;
    if (__builtin_add_overflow(m_raw, other.m_raw, &r))
        currencyOverflow();
    return Currency(r);
}

Currency Currency::operator-(Currency other) const
{
    qint64 r;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &r))
        currencyOverflow();
    return Currency(r);
}

// The smallest raw value has no positive counterpart and throws.
Currency Currency::operator-() const { return Currency(0) - *this; }

Currency &Currency::operator+=(Currency other) { return *this = *this + other; }

Currency &Currency::operator-=(Currency other) { return *this = *this - other; }

// The scales add up to 8: 1.5 * 0.25 is 15000 * 2500 = 37500000, or 0.375.
Decimal Currency::operator*(const Currency &other) const { return toDecimal() * other.toDecimal(); }

void PrintTo(const Currency &value, std::ostream *out) { *out << value.toString().toStdString(); }

}  // namespace kivo
