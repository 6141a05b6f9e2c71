#pragma once

#include "platform/money/Decimal.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <iosfwd>
#include <optional>

namespace kivo {

// Money as stored and shown: 64-bit fixed point with 4 decimal places (raw value in
// ten-thousandths). Sums and differences are exact; results out of range throw
// std::overflow_error.
class Currency {
public:
    static constexpr int Decimals = 4;

    constexpr Currency() = default;
    static Currency fromRaw(qint64 tenThousandths);
    static Currency fromInt(qint64 units);
    // Rounds half away from zero to 4 places; throws std::overflow_error out of range.
    static Currency fromDecimal(const Decimal &value);
    // C-locale text as Decimal::parse reads it, rounded half away from zero to 4 places;
    // std::nullopt for anything else or out of range.
    static std::optional<Currency> parse(QStringView cLocaleText);

    qint64 raw() const { return m_raw; }
    Decimal toDecimal() const;
    QString toString() const;  // shortest exact C-locale text: "12.5"
    bool isZero() const { return m_raw == 0; }

    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator-() const;
    Currency &operator+=(Currency other);
    Currency &operator-=(Currency other);
    Decimal operator*(const Currency &other) const;  // exact

    constexpr auto operator<=>(const Currency &) const = default;

private:
    constexpr explicit Currency(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

void PrintTo(const Currency &value, std::ostream *out);

}  // namespace kivo
