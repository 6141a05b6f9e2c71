/*
 * Converts values between the database driver, the record buffer, typed C++ values and the text
 * people read and type. fromDriver brings raw column values to the type a field keeps, coerce does
 * the same for assigned values, and the to... methods read a value as the type asked for. An
 * invalid QVariant stands for NULL throughout: the first two pass it on, the readers turn it into
 * zero, false or an empty value. Most numeric readings meet in toDecimal, and values that cannot
 * be converted mostly end in a DatabaseError naming the field.
 */
#include "platform/data/FieldValue.h"

#include "platform/data/DatabaseError.h"

#include <QMetaType>

#include <cmath>
#include <stdexcept>

namespace kivo {

namespace {

// Bool is left out on purpose of this test; the readers handle it in branches of their own.
bool isIntegerType(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString label(const QString &fieldName)
{
    return fieldName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(fieldName);
}

// Never returns, which is why the callers' switch branches can end with this call and no return or
// break.
[[noreturn]] void conversionError(const QVariant &value, const QString &what, const QString &fieldName)
{
    // One arg call with three texts replaces them in a single pass, so a typed value that contains
    // %2 is quoted as it is. For abc in a field TOTAL the message ends in "(TOTAL)".
    throw DatabaseError(QStringLiteral("'%1' não é um valor %2 válido%3")
                            .arg(FieldValue::toString(value), what, label(fieldName)));
}

// The plain form is tried first, so a point with no comma is a decimal mark: 1.234 is a little
// over one. With a comma, 1.234,56 loses its point, becomes 1234.56 and is parsed again.
std::optional<Decimal> parseNumberText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (auto plain = Decimal::parse(trimmed))
        return plain;
    // The counter's own form: '.' groups thousands, ',' marks the decimals.
    if (trimmed.contains(QLatin1Char(','))) {
        QString c = trimmed;
        c.remove(QLatin1Char('.'));
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        return Decimal::parse(c);
    }
    return std::nullopt;
}

}  // namespace

QVariant FieldValue::fromDecimal(const Decimal &value)
{
    return QVariant::fromValue(value);
}

// Decimal's metatype id is given out at run time and cannot be a case label, so it is compared
// here, ahead of the switches.
bool FieldValue::isDecimal(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

QVariant FieldValue::fromDriver(const QVariant &raw, FieldType type, int scale)
{
    if (!raw.isValid())
        return {};
    switch (type) {
    case FieldType::String:
        return raw.toString();
    case FieldType::Memo:
        // Memo text may arrive as bytes, which are read as UTF-8.
        if (raw.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(raw.toByteArray());
        return raw.toString();
    case FieldType::Blob:
        return raw.toByteArray();
    case FieldType::Integer:
        return raw.toLongLong();
    case FieldType::Numeric: {
        // Whole numbers skip the double and its limit; at scale 2 a raw 5 becomes 5.00.
        if (isIntegerType(raw))
            return fromDecimal(Decimal::fromUnscaled(raw.toLongLong(), 0).rescaled(scale));
        bool ok = false;
        const double d = raw.toDouble(&ok);
        // NaN has to be stopped here, since it compares false with the limit below and would pass
        // it.
        if (!ok || !std::isfinite(d))
            throw DatabaseError(QStringLiteral("Valor numérico inválido lido do banco de dados: %1").arg(raw.toString()));
        // The driver hands scaled numerics over as doubles. Below 2e15 in the last place the
        // double still tells the stored digits apart; past that it would be a guess.
        if (std::fabs(d) * std::pow(10.0, scale) >= 2e15)
            throw DatabaseError(QStringLiteral("Valor numérico grande demais para ser lido com exatidão: %1").arg(raw.toString()));
        // Rounding to the column's places recovers the stored digits: 19.99 at scale 2 arrives as
        // the nearest double and leaves as exactly 19.99. At that scale the limit above falls at
        // 2e13.
        return fromDecimal(Decimal::fromDouble(d, scale).rescaled(scale));
    }
    case FieldType::Float:
        return raw.toDouble();
    case FieldType::Date:
        return raw.toDate();
    case FieldType::Time:
        return raw.toTime();
    case FieldType::DateTime:
        return raw.toDateTime();
    case FieldType::Boolean:
        return raw.toBool();
    }
    return raw;
}

// Brings an assigned value to the type the field keeps. Text may be in any form the readers below
// accept.
QVariant FieldValue::coerce(const QVariant &value, FieldType type, int scale, const QString &fieldName)
{
    if (!value.isValid())
        return {};
    // String and Memo fields keep an empty or blank text as a value, while for the other types
    // except Blob it means NULL.
    if (type != FieldType::String && type != FieldType::Memo && type != FieldType::Blob
        && value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return {};  // an empty text clears a non-text field
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return toString(value);
    case FieldType::Blob:
        return value.toByteArray();
    case FieldType::Integer:
        return toInt64(value, fieldName);
    case FieldType::Numeric: {
        const Decimal d = toDecimal(value, fieldName);
        try {
            // A negative scale keeps the places the value came with.
            return fromDecimal(scale >= 0 ? d.rescaled(scale) : d);
        } catch (const std::exception &) {
            throw DatabaseError(QStringLiteral("Valor fora da faixa%1: %2").arg(label(fieldName), d.toString()));
        }
    }
    case FieldType::Float:
        return toDouble(value, fieldName);
    case FieldType::Date:
        return toDate(value, fieldName);
    case FieldType::Time:
        return toTime(value, fieldName);
    case FieldType::DateTime:
        return toDateTime(value, fieldName);
    case FieldType::Boolean:
        // Accepts S or True in any letter case, True being what toString writes for a boolean; any
        // other text is false. Text is settled here, so toBool's trueText plays no part.
        if (value.metaType().id() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            return text.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0
                || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        }
        return toBool(value);
    }
    return value;
}

// Writes forms that the readers below can parse back: a decimal comma without thousands grouping,
// and day before month. 1234.5 gives 1234,5.
QString FieldValue::toString(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (isDecimal(value)) {
        QString text = value.value<Decimal>().toString();
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        return text;
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0,3. Very large or
        // very small values come out with an exponent.
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight is taken as no time of day and only the date is written; toDateTime reads such
        // a text back as midnight.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

qint64 FieldValue::toInt64(const QVariant &value, const QString &fieldName)
{
    if (!value.isValid())
        return 0;
    if (isIntegerType(value))
        return value.toLongLong();
    if (isDecimal(value)) {
        try {
            return value.value<Decimal>().toInt64();
        } catch (const std::exception &) {
            conversionError(value, QStringLiteral("inteiro"), fieldName);
        }
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
        const double d = std::trunc(value.toDouble());
        // The bound lies just under 2^63, beyond which the cast below would be undefined.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            conversionError(value, QStringLiteral("inteiro"), fieldName);
        return static_cast<qint64>(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        // The whole text must be an integer: unlike toDecimal, this refuses 12,5 and 1.000.
        const qint64 result = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            conversionError(value, QStringLiteral("inteiro"), fieldName);
        return result;
    }
    default:
        conversionError(value, QStringLiteral("inteiro"), fieldName);
    }
}

int FieldValue::toInt(const QVariant &value, const QString &fieldName)
{
    const qint64 result = toInt64(value, fieldName);
    // Refuses what an int cannot hold: 2147483648 raises an error where a bare cast would change
    // the number.
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        conversionError(value, QStringLiteral("inteiro"), fieldName);
    return static_cast<int>(result);
}

// Accepts the numeric types, booleans as 1 or 0, and text in either form known to parseNumberText.
// Dates and other types raise an error.
Decimal FieldValue::toDecimal(const QVariant &value, const QString &fieldName)
{
    if (!value.isValid())
        return Decimal();
    if (isDecimal(value))
        return value.value<Decimal>();
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toDecimal();
    if (isIntegerType(value))
        return Decimal(static_cast<qint64>(value.toLongLong()));
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Decimal(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        try {
            return Decimal::fromDouble(value.toDouble());
        } catch (const std::exception &) {
            // Does not return, so control cannot run on into the text case.
            conversionError(value, QStringLiteral("numérico"), fieldName);
        }
    case QMetaType::QString:
        if (auto parsed = parseNumberText(value.toString()))
            return *parsed;
        conversionError(value, QStringLiteral("numérico"), fieldName);
    default:
        conversionError(value, QStringLiteral("numérico"), fieldName);
    }
}

Currency FieldValue::toCurrency(const QVariant &value, const QString &fieldName)
{
    const Decimal d = toDecimal(value, fieldName);
    // A number that Currency refuses ends in the same kind of error as a text that is not a
    // number.
    try {
        return Currency::fromDecimal(d);
    } catch (const std::exception &) {
        conversionError(value, QStringLiteral("monetário"), fieldName);
    }
}

double FieldValue::toDouble(const QVariant &value, const QString &fieldName)
{
    if (!value.isValid())
        return 0.0;
    // A double is returned as it is, because a trip through Decimal could change its last digits.
    // Other types go through toDecimal, so the text 1.234,5 gives 1234.5.
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return value.toDouble();
    return toDecimal(value, fieldName).toDouble();
}

QDate FieldValue::toDate(const QVariant &value, const QString &fieldName)
{
    if (!value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        // Day first, then ISO: 05/03/2024 is 5 March, and 2024-03-05 gives the same date.
        QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid())
            date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            conversionError(value, QStringLiteral("de data"), fieldName);
        return date;
    }
    default:
        conversionError(value, QStringLiteral("de data"), fieldName);
    }
}

QTime FieldValue::toTime(const QVariant &value, const QString &fieldName)
{
    if (!value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QTime:
        return value.toTime();
    case QMetaType::QDateTime:
        return value.toDateTime().time();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        // From the most usual form to the widest: seconds may be missing, so 14:30 means 14:30:00,
        // and the ISO form also takes milliseconds.
        QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(text, QStringLiteral("hh:mm"));
        if (!time.isValid())
            time = QTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid())
            conversionError(value, QStringLiteral("de hora"), fieldName);
        return time;
    }
    default:
        conversionError(value, QStringLiteral("de hora"), fieldName);
    }
}

QDateTime FieldValue::toDateTime(const QVariant &value, const QString &fieldName)
{
    if (!value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        // A date alone counts as midnight, as does a text holding only a date.
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!dt.isValid()) {
            // Reached when the full form fails. The pattern must match the whole text, so
            // 05/03/2024 passes while 05/03/2024 14:30, without seconds, ends in an error.
            const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            if (date.isValid())
                dt = QDateTime(date, QTime(0, 0));
        }
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            conversionError(value, QStringLiteral("de data e hora"), fieldName);
        return dt;
    }
    default:
        conversionError(value, QStringLiteral("de data e hora"), fieldName);
    }
}

bool FieldValue::toBool(const QVariant &value, const QString &trueText)
{
    if (!value.isValid())
        return false;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    // Spaces around the stored text are ignored but letter case counts: with S as trueText, s is
    // false.
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed() == trueText;
    if (isIntegerType(value))
        return value.toLongLong() != 0;
    if (isDecimal(value))
        return !value.value<Decimal>().isZero();
    // Types not handled above, doubles among them, answer false; this reader raises no conversion
    // error.
    return false;
}

}  // namespace kivo
