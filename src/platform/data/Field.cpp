/*
 * Gives typed access to one field while the value itself stays in the dataset's record. Readers
 * fetch it through DatasetBase::fieldValue and convert it with FieldValue, passing the field name
 * to most conversions for their error messages. The typed setters turn their argument into a
 * QVariant and meet in setValue(const QVariant &), which hands it to DatasetBase::setFieldValue.
 */
#include "platform/data/Field.h"

#include "platform/data/DatasetBase.h"
#include "platform/data/FieldValue.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

namespace kivo {

Field::Field(DatasetBase &dataset, const QString &name, Kind kind, FieldType type, int scale, int size)
    : m_dataset(dataset), m_name(name), m_kind(kind), m_type(type), m_scale(scale), m_size(size)
{
}

QVariant Field::value() const
{
    return m_dataset.fieldValue(m_index);
}

bool Field::isNull() const
{
    // NULL is an invalid QVariant; an empty text is a value and is not null.
    return !value().isValid();
}

QString Field::asString() const
{
    return FieldValue::toString(value());
}

// Takes the value as an argument so that a grid can ask for any row. While the handler runs,
// value() still answers for the dataset's current record, so the handler should work from texto.
QString Field::displayText(const QVariant &valor, bool display)
{
    QString texto = FieldValue::toString(valor);
    if (onGetText)
        onGetText(*this, texto, display);
    return texto;
}

// NULL reads as 0 here and in the other numeric readers; ask isNull where the difference matters.
int Field::asInteger() const
{
    return FieldValue::toInt(value(), m_name);
}

qint64 Field::asInt64() const
{
    return FieldValue::toInt64(value(), m_name);
}

Decimal Field::asDecimal() const
{
    return FieldValue::toDecimal(value(), m_name);
}

Currency Field::asCurrency() const
{
    return FieldValue::toCurrency(value(), m_name);
}

double Field::asFloat() const
{
    return FieldValue::toDouble(value(), m_name);
}

QDate Field::asDate() const
{
    return FieldValue::toDate(value(), m_name);
}

QTime Field::asTime() const
{
    return FieldValue::toTime(value(), m_name);
}

QDateTime Field::asDateTime() const
{
    return FieldValue::toDateTime(value(), m_name);
}

bool Field::asBool(const QString &trueText) const
{
    // The comparison with trueText is case-sensitive, and NULL answers false.
    return FieldValue::toBool(value(), trueText);
}

void Field::setValue(const QVariant &value)
{
    m_dataset.setFieldValue(*this, value);
}

void Field::setValue(int value)
{
    setValue(QVariant(qlonglong(value)));
}

void Field::setValue(qint64 value)
{
    setValue(QVariant(qlonglong(value)));
}

void Field::setValue(const Decimal &value)
{
    setValue(FieldValue::fromDecimal(value));
}

void Field::setValue(const Currency &value)
{
    // Goes through Decimal, so amounts reach the dataset in the one exact type that numeric fields
    // keep.
    setValue(FieldValue::fromDecimal(value.toDecimal()));
}

void Field::setValue(const QString &value)
{
    setValue(QVariant(value));
}

void Field::setValue(const char *value)
{
    setValue(QVariant(QString::fromUtf8(value)));
}

void Field::setValue(const QDate &value)
{
    // A QVariant holding an invalid date still counts as valid, and isNull would then answer
    // false. The time and date-time setters below guard against the same thing.
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::setValue(const QTime &value)
{
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::setValue(const QDateTime &value)
{
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::setFloat(double value)
{
    setValue(QVariant(value));
}

void Field::setBool(bool value)
{
    // Any type other than Boolean is handed the flag as text.
    if (m_type == FieldType::Boolean)
        setValue(QVariant(value));
    else
        setValue(QVariant(value ? QStringLiteral("S") : QStringLiteral("N")));
}

void Field::setNull()
{
    setValue(QVariant());
}

}  // namespace kivo
