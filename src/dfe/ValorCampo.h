#pragma once

#include "platform/money/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace kivo {

// How the fiscal writers read the loosely typed value of a field.
class ValorCampo {
public:
    // The value as text ("" for a null value; decimals in their shortest exact form).
    static QString texto(const QVariant &valor);
    // The exact decimal of a number (Decimal, Currency, integer, double) or of a C-locale number text;
    // nothing for anything else.
    static std::optional<Decimal> decimal(const QVariant &valor);
    // The value when it is a whole number (integers, integral decimals, whole-number texts).
    static std::optional<qint64> inteiro(const QVariant &valor);
    // The date of a QDateTime, QDate or ISO text; null for anything else and for the zero date
    // 30/12/1899, which stands for "not informed".
    static QDate data(const QVariant &valor);
    // The time of day of a QDateTime, QTime or ISO text, on the value's own clock; null otherwise.
    static QTime hora(const QVariant &valor);
    // Exactly `casas` places, rounded half away from zero, `separador` as decimal separator; with
    // `suprimirDecimais` a whole number is written without decimals.
    static QString formatarDecimal(const Decimal &valor, int casas, bool suprimirDecimais, QChar separador);
};

}  // namespace kivo
