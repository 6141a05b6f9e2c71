#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <iosfwd>
#include <optional>

namespace kivo {

// Exact decimal number: a 128-bit unscaled integer and a scale of 0..18 decimal places
// (value = unscaled / 10^scale). Arithmetic never goes through binary floating point;
// results that do not fit throw std::overflow_error.
class Decimal {
public:
    static constexpr int MaxScale = 18;

    Decimal();
    Decimal(int value);  // NOLINT: implicit on purpose, integers are exact decimals
    Decimal(qint64 value);  // NOLINT

    // fromUnscaled(12345, 2) == 123.45. Throws std::invalid_argument for a scale outside 0..18.
    static Decimal fromUnscaled(qint64 unscaled, int scale);
    // C-locale text: optional sign, digits, optional '.' and digits ("-12.345", "7", ".5", "12.").
    // Anything else (blank, "1,5", "abc", "1e3", too many digits) -> std::nullopt.
    static std::optional<Decimal> parse(QStringView text);
    // For values that arrive as binary floats from outside (never for money we compute):
    // the double's shortest round-trip text, rounded half away from zero to maxDecimals.
    // Throws std::domain_error for NaN and infinities, std::overflow_error when too large.
    static Decimal fromDouble(double value, int maxDecimals = 10);

    int scale() const { return m_scale; }
    bool isZero() const { return m_unscaled == 0; }
    int sign() const { return m_unscaled < 0 ? -1 : (m_unscaled > 0 ? 1 : 0); }
    Decimal abs() const;
    Decimal operator-() const;

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    // Exact: scales add; past 18 places trailing zeros are dropped, and a product that still
    // needs more than 18 places is rounded half away from zero to 18.
    Decimal operator*(const Decimal &other) const;
    Decimal &operator+=(const Decimal &other);
    Decimal &operator-=(const Decimal &other);
    // Division to `decimals` places (0..18), half away from zero; throws std::domain_error on
    // a zero divisor.
    Decimal divide(const Decimal &divisor, int decimals) const;

    // By value: 1.50 == 1.5.
    std::strong_ordering operator<=>(const Decimal &other) const;
    bool operator==(const Decimal &other) const;

    // Rounding to `places` (0..18). A value that already has no more places is returned as is.
    Decimal roundAbnt(int places) const;  // ABNT NBR 5891, with the 0.00001 tolerance rule
    Decimal roundHalfAwayFromZero(int places) const;
    Decimal truncate(int places) const;  // towards zero

    QString toString() const;  // shortest exact C-locale text: "12.3", "-0.05", "0"
    QString toString(int decimals) const;  // fixed decimals, C locale, half away from zero: "12.30"
    double toDouble() const;  // display and binary-float peers only
    qint64 toInt64() const;  // truncates towards zero; throws std::overflow_error out of range

    // The stored digits (for formatting code that works on digits, and for Currency).
    __int128 unscaled() const { return m_unscaled; }
    // Same value with exactly `scale` places: pads with zeros, or rounds half away from zero.
    Decimal rescaled(int scale) const;

private:
    Decimal(__int128 unscaled, int scale, bool) : m_unscaled(unscaled), m_scale(scale) {}
    static Decimal make(__int128 unscaled, int scale);

    __int128 m_unscaled = 0;
    int m_scale = 0;
};

void PrintTo(const Decimal &value, std::ostream *out);

}  // namespace kivo
