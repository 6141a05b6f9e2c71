#pragma once

#include "platform/data/FieldType.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace kivo {

// The conversions between field values (see FieldType.h), what the driver hands over and
// what callers read and assign. Texts of numbers and dates are the Brazilian ones the
// counter shows ("12,5", "17/12/2026").
class FieldValue {
public:
    // A value read by the driver, in the field's own representation. Scaled numerics come
    // from the driver through a double: they are brought back to their exact digits, and a
    // value too large for that is refused rather than read wrong.
    static QVariant fromDriver(const QVariant &raw, FieldType type, int scale);

    // A value assigned to a field of this type; throws DatabaseError when it cannot be one.
    // Numerics are rounded half away from zero to the field's scale (as the database does).
    static QVariant coerce(const QVariant &value, FieldType type, int scale, const QString &fieldName);

    static QString toString(const QVariant &value);
    static qint64 toInt64(const QVariant &value, const QString &fieldName = {});
    static int toInt(const QVariant &value, const QString &fieldName = {});
    static Decimal toDecimal(const QVariant &value, const QString &fieldName = {});
    static Currency toCurrency(const QVariant &value, const QString &fieldName = {});
    static double toDouble(const QVariant &value, const QString &fieldName = {});
    static QDate toDate(const QVariant &value, const QString &fieldName = {});
    static QTime toTime(const QVariant &value, const QString &fieldName = {});
    static QDateTime toDateTime(const QVariant &value, const QString &fieldName = {});
    // True for a boolean true, a text equal to trueText ('S' by default, the suite's flags),
    // or a non-zero number.
    static bool toBool(const QVariant &value, const QString &trueText = QStringLiteral("S"));

    static QVariant fromDecimal(const Decimal &value);
    static bool isDecimal(const QVariant &value);
};

}  // namespace kivo
