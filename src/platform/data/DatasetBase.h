#pragma once

#include "platform/data/Field.h"
#include "platform/data/Query.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

class Decimal;

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields };

class DatasetBase;

// Told about changes of a dataset (grids, detail datasets). Called before the matching
// After... event of the dataset, so a handler there already sees its details refreshed.
class DatasetListener {
public:
    enum class Change { Opened, Closed, Refreshed, Scrolled, RowsChanged, StateChanged, FieldChanged };
    virtual ~DatasetListener() = default;
    virtual void datasetChanged(DatasetBase &dataset, Change change, const Field *field) = 0;
    virtual void datasetDestroyed(DatasetBase &dataset) = 0;
};

// What the program's forms and data modules work with: a buffer of records with a current
// record, fields by name, editing states and the events of the classic dataset, raised in its
// order:
//   open      BeforeOpen, AfterOpen, then AfterScroll when there is a record
//   close     BeforeClose, AfterClose
//   insert    BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   edit      BeforeEdit, AfterEdit (on an empty dataset, edit inserts)
//   post      BeforePost, AfterPost
//   cancel    BeforeCancel, [BeforeScroll], AfterCancel, [AfterScroll] (brackets: an insert)
//   delete    BeforeDelete, BeforeScroll, AfterDelete, AfterScroll
//   moves     BeforeScroll, AfterScroll (a move past either end still raises AfterScroll once)
// OnCalcFields runs for every record read and after each field change while editing.
// A handler throws kivo::Abort to cancel the operation silently; a Before... handler that
// throws leaves the dataset as it was. A post that fails keeps the record in Edit or Insert
// with every typed value and rethrows.
class DatasetBase {
public:
    using Event = std::function<void(DatasetBase &)>;
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

    DatasetBase();
    virtual ~DatasetBase();
    DatasetBase(const DatasetBase &) = delete;
    DatasetBase &operator=(const DatasetBase &) = delete;

    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, onNewRecord, afterInsert;
    Event beforeEdit, afterEdit, beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll, onCalcFields;

    // Field declarations (scale -1: a numeric keeps the places it is given). Data fields declared before open are kept (with their handlers);
    // a SELECT's columns that were not declared get fields of their own at open.
    Field &addField(const QString &name, FieldType type, int scale = -1, int size = 0);
    Field &addCalculatedField(const QString &name, FieldType type, int scale = -1);
    // keyFields / lookupKeyFields: field names separated by ';'.
    Field &addLookupField(const QString &name, FieldType type, int scale, const QString &keyFields,
                          DatasetBase &lookupDataset, const QString &lookupKeyFields, const QString &resultField);

    Field &field(const QString &name);  // case-insensitive; throws DatabaseError when absent
    const Field &field(const QString &name) const;
    Field *findField(const QString &name) const;
    int fieldCount() const { return int(m_fields.size()); }
    Field &fieldAt(int index) const { return *m_fields.at(index); }

    DatasetState state() const { return m_state; }
    bool isActive() const { return m_state != DatasetState::Inactive; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    bool isModified() const { return !m_modified.isEmpty(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_current + 1; }  // 1-based; 0 when empty
    void setRecNo(int recNo);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    virtual void refresh();  // reads the rows again and stays on the same record when it can

    void first();
    void next();
    void prior();
    void last();
    // fields: names separated by ';'; values: one value, or a QVariantList for several fields.
    bool locate(const QString &fields, const QVariant &values, int options = 0);
    // The value of resultField in the first record whose keyFields match, without moving;
    // an invalid QVariant when none does.
    QVariant lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultField) const;
    // Sum of a numeric field over every record (NULLs count as nothing).
    Decimal sum(const QString &fieldName) const;

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Posts pending changes, or cancels an untouched new record (what a move does first).
    void checkBrowseMode();

    // For grids: a record's value without moving the current record.
    QVariant valueAt(int row, int fieldIndex) const;

    void addListener(DatasetListener *listener);
    void removeListener(DatasetListener *listener);

protected:
    // The dataset's source: the columns and every row, read when it opens or refreshes.
    virtual void fetch(QList<QueryColumn> &columns, QList<QList<QVariant>> &rows) = 0;
    // Writes of a post or delete. record holds the values by field index; an insert may
    // fill in values the database assigned (keys).
    virtual void applyInsert(QList<QVariant> &record) = 0;
    virtual void applyUpdate(const QList<QVariant> &record, const QList<QVariant> &original,
                             const QSet<int> &modified) = 0;
    virtual void applyDelete(const QList<QVariant> &record) = 0;
    // Marks which bound data fields are written and which are keys (called after binding).
    virtual void describeFields() {}

    void notify(DatasetListener::Change change, const Field *field = nullptr);
    void reload(bool keepPosition);
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    static void setFieldFlags(Field &field, bool writable, bool key);
    static const QString &originTable(const Field &field) { return field.m_originTable; }
    int currentIndex() const { return m_current; }

private:
    friend class Field;

    QVariant fieldValue(int index) const;
    void setFieldValue(Field &field, const QVariant &value);
    void bindFields(const QList<QueryColumn> &columns, QList<int> &columnToField);
    void loadRows(const QList<QList<QVariant>> &data, const QList<int> &columnToField);
    QList<QVariant> emptyRecord() const;
    void calculate(int row);
    void beginInsert(bool append);
    void moveTo(int row, bool bof, bool eof);
    QList<Field *> fieldList(const QString &names) const;
    bool matches(int row, const QList<Field *> &fields, const QVariantList &values, int options) const;
    void requireActive() const;
    static void raise(const Event &event, DatasetBase &dataset);

    std::vector<std::unique_ptr<Field>> m_fields;
    QList<QList<QVariant>> m_rows;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    DatasetState m_state = DatasetState::Inactive;
    QList<QVariant> m_savedRecord;
    int m_savedCurrent = -1;
    bool m_savedBof = true;
    bool m_savedEof = true;
    QSet<int> m_modified;
    int m_calcRow = -1;
    std::vector<DatasetListener *> m_listeners;
};

}  // namespace kivo
