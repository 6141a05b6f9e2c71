#pragma once

#include "platform/data/FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>

namespace kivo {

class Currency;
class Decimal;
class DatasetBase;

// A field of a dataset: its definition and access to its value in the current record (while
// OnCalcFields runs, in the record being calculated). Fields live as long as their dataset and
// keep their handlers and properties across close and open.
class Field {
public:
    enum class Kind { Data, Calculated, Lookup };

    Field(DatasetBase &dataset, const QString &name, Kind kind, FieldType type, int scale, int size);
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    DatasetBase &dataset() const { return m_dataset; }
    const QString &name() const { return m_name; }
    Kind kind() const { return m_kind; }
    FieldType type() const { return m_type; }
    int scale() const { return m_scale; }
    int size() const { return m_size; }
    int index() const { return m_index; }
    // A column of the dataset's update table: written by post. Joined, expression,
    // calculated and lookup fields never are.
    bool isWritable() const { return m_writable; }
    bool isKey() const { return m_key; }

    // Stored for the screens, which format with it.
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &pattern) { m_displayFormat = pattern; }
    const QString &displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qint64 asInt64() const;
    Decimal asDecimal() const;
    Currency asCurrency() const;
    double asFloat() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    // The suite keeps flags as 'S' / 'N'; a boolean field answers its own value.
    bool asBool(const QString &trueText = QStringLiteral("S")) const;

    // Assignments need the dataset in Edit or Insert (calculated fields: inside OnCalcFields).
    // OnValidate runs with the new value in place and may throw to refuse it; OnChange follows.
    void setValue(const QVariant &value);
    void setValue(int value);
    void setValue(qint64 value);
    void setValue(const Decimal &value);
    void setValue(const Currency &value);
    void setValue(const QString &value);
    void setValue(const char *value);
    void setValue(const QDate &value);
    void setValue(const QTime &value);
    void setValue(const QDateTime &value);
    void setValue(double) = delete;  // money never travels as a binary float
    void setFloat(double value);     // for the few Float fields
    void setBool(bool value);        // 'S' / 'N' on text fields
    void setNull();
    void clear() { setNull(); }

    std::function<void(Field &)> onValidate;
    std::function<void(Field &)> onChange;

    // What screens make of the field: a read-only one is not edited in a grid, an invisible one
    // not shown, and onGetText (var text, display or edit text) gives the text shown in place of
    // the value (the user access control's blocked fields).
    bool readOnly = false;
    bool visible = true;
    std::function<void(Field &, QString &text, bool displayText)> onGetText;
    // The value's text, through onGetText when it is set.
    QString displayText(const QVariant &value, bool display = true);

private:
    friend class DatasetBase;

    DatasetBase &m_dataset;
    QString m_name;
    Kind m_kind;
    FieldType m_type;
    int m_scale;
    int m_size;
    int m_index = -1;
    bool m_writable = false;
    bool m_key = false;
    bool m_autoCreated = false;
    QString m_originTable;
    QString m_displayFormat;
    QString m_displayLabel;

    // Lookup fields: the value of lookupResult in lookupDataset's row whose lookupKeys match
    // this dataset's keyFields.
    QString m_keyFields;
    DatasetBase *m_lookupDataset = nullptr;
    QString m_lookupKeys;
    QString m_lookupResult;
};

}  // namespace kivo
