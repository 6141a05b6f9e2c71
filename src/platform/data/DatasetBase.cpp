/*
 * Keeps the fetched rows in memory and runs the cursor, the edit states and the events over them,
 * leaving reading and writing to the virtual fetch and apply methods. Opening fetches, binds the
 * columns to fields, fills the rows and computes calculated and lookup values; from then on fields
 * read and write the current row, or the row being calculated. An edit changes the buffer directly
 * and is undone from a saved copy, and post() hands the row to the derived class before leaving
 * the edit state. Moving away from a row under edit first posts or cancels it. Listeners are told
 * after the buffer has changed, and the after events follow.
 */
#include "platform/data/DatasetBase.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/money/Decimal.h"

#include <algorithm>

namespace kivo {

DatasetBase::DatasetBase() = default;

// The derived part is already destroyed here, so a listener may use this object only to recognise
// it. Iterating over a copy lets a listener unregister itself during the call.
DatasetBase::~DatasetBase()
{
    const auto listeners = m_listeners;
    for (DatasetListener *listener : listeners)
        listener->datasetDestroyed(*this);
}

void DatasetBase::raise(const Event &event, DatasetBase &dataset)
{
    if (event)
        event(dataset);
}

void DatasetBase::requireActive() const
{
    if (!isActive())
        throw DatabaseError(QStringLiteral("Não é possível realizar esta operação em um dataset fechado"));
}

// ---- fields -------------------------------------------------------------------------------

Field &DatasetBase::addField(const QString &name, FieldType type, int scale, int size)
{
    // Open rows have one slot per field, so a field added now would have no slot in them.
    if (isActive())
        throw DatabaseError(QStringLiteral("Não é possível incluir o campo '%1' com o dataset aberto").arg(name));
    if (findField(name))
        throw DatabaseError(QStringLiteral("Campo '%1' já existe").arg(name));
    m_fields.push_back(std::make_unique<Field>(*this, name, Field::Kind::Data, type, scale, size));
    // The index is the field's position in m_fields and also its slot in each record; bindFields()
    // renumbers it on opening.
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    return *m_fields.back();
}

Field &DatasetBase::addCalculatedField(const QString &name, FieldType type, int scale)
{
    Field &f = addField(name, type, scale, 0);
    f.m_kind = Field::Kind::Calculated;
    return f;
}

// The names are only stored here and are resolved when a record is calculated, so the key fields
// may be declared later. The lookup dataset is held by address and must stay alive while this
// dataset calculates records.
Field &DatasetBase::addLookupField(const QString &name, FieldType type, int scale, const QString &keyFields,
                                   DatasetBase &lookupDataset, const QString &lookupKeyFields,
                                   const QString &resultField)
{
    Field &f = addField(name, type, scale, 0);
    f.m_kind = Field::Kind::Lookup;
    f.m_keyFields = keyFields;
    f.m_lookupDataset = &lookupDataset;
    f.m_lookupKeys = lookupKeyFields;
    f.m_lookupResult = resultField;
    return f;
}

// Compares without regard to case and returns nullptr when nothing fits; field() is the variant
// that throws.
Field *DatasetBase::findField(const QString &name) const
{
    for (const auto &f : m_fields) {
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field &DatasetBase::field(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(name));
}

const Field &DatasetBase::field(const QString &name) const
{
    return const_cast<DatasetBase *>(this)->field(name);
}

QList<Field *> DatasetBase::fieldList(const QString &names) const
{
    QList<Field *> list;
    const QStringList parts = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        list.append(&const_cast<DatasetBase *>(this)->field(part.trimmed()));
    return list;
}

void DatasetBase::setFieldFlags(Field &field, bool writable, bool key)
{
    field.m_writable = writable;
    field.m_key = key;
}

// Matches result columns to existing Field objects so that pointers and handlers held by callers
// survive a reopen. The order becomes result columns, then calculated and lookup fields, then
// declared fields the result lacks. With NAME and a calculated TOTAL declared, a result of ID,
// NAME gives ID 0, NAME 1, TOTAL 2. Auto-created fields whose column has gone are destroyed, so
// pointers to them do not outlive this call.
void DatasetBase::bindFields(const QList<QueryColumn> &columns, QList<int> &columnToField)
{
    std::vector<std::unique_ptr<Field>> bound;
    std::vector<std::unique_ptr<Field>> rest;
    for (auto &f : m_fields)
        rest.push_back(std::move(f));
    m_fields.clear();

    // A field can be taken only once, so a second column of the same name gets a new field, while
    // lookups by name find the first one.
    auto take = [&rest](const QString &name) -> std::unique_ptr<Field> {
        for (auto it = rest.begin(); it != rest.end(); ++it) {
            if ((*it)->kind() == Field::Kind::Data && (*it)->name().compare(name, Qt::CaseInsensitive) == 0) {
                std::unique_ptr<Field> f = std::move(*it);
                rest.erase(it);
                return f;
            }
        }
        return nullptr;
    };

    columnToField.clear();
    for (const QueryColumn &column : columns) {
        std::unique_ptr<Field> f = take(column.name);
        if (!f) {
            f = std::make_unique<Field>(*this, column.name, Field::Kind::Data, column.type, column.scale, column.size);
            f->m_autoCreated = true;
        } else {
            f->m_type = column.type;
            f->m_scale = column.scale;
            f->m_size = column.size;
        }
        f->m_originTable = column.table;
        // Flags start cleared; describeFields() runs next and sets them for the new result.
        f->m_writable = false;
        f->m_key = false;
        columnToField.append(int(bound.size()));
        bound.push_back(std::move(f));
    }
    QString missing;
    for (auto &f : rest) {
        if (f->kind() != Field::Kind::Data)
            bound.push_back(std::move(f));
        else if (!f->m_autoCreated && missing.isEmpty())
            missing = f->name();
    }
    // Entries moved out by the loop above are null by now, hence the test on f.
    for (auto &f : rest) {
        if (f && !f->m_autoCreated)
            bound.push_back(std::move(f));  // a declared field stays declared even when absent
    }
    m_fields = std::move(bound);
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fields[i]->m_index = i;
    // Thrown only after m_fields is whole and renumbered, so the declared fields are kept and a
    // later open can succeed.
    if (!missing.isEmpty())
        throw DatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(missing));
}

QList<QVariant> DatasetBase::emptyRecord() const
{
    return QList<QVariant>(fieldCount());
}

void DatasetBase::loadRows(const QList<QList<QVariant>> &data, const QList<int> &columnToField)
{
    m_rows.clear();
    m_rows.reserve(data.size());
    for (const QList<QVariant> &source : data) {
        // The record is as wide as the field list, not the query, which gives calculated and
        // lookup fields their slot, NULL until computed.
        QList<QVariant> record = emptyRecord();
        for (int c = 0; c < columnToField.size() && c < source.size(); ++c)
            record[columnToField.at(c)] = source.at(c);
        m_rows.append(record);
    }
    for (int r = 0; r < m_rows.size(); ++r)
        calculate(r);
}

// Recomputes the derived values of one row: lookups in field order, then the onCalcFields handler,
// which can therefore read their results. The handler runs only if the dataset has a calculated or
// lookup field.
void DatasetBase::calculate(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    bool any = false;
    for (const auto &f : m_fields) {
        if (f->kind() == Field::Kind::Data)
            continue;
        any = true;
        // Cleared first, so a lookup that finds nothing, or has a NULL in its key, leaves NULL and
        // not the old result.
        m_rows[row][f->index()] = QVariant();
        if (f->kind() == Field::Kind::Lookup && f->m_lookupDataset) {
            QVariantList keys;
            bool complete = true;
            for (Field *k : fieldList(f->m_keyFields)) {
                const QVariant v = m_rows[row].at(k->index());
                complete = complete && v.isValid();
                keys.append(v);
            }
            if (complete) {
                // lookup() expects a bare value for a single key field and a list for several.
                const QVariant found = f->m_lookupDataset->lookup(
                    f->m_lookupKeys, keys.size() == 1 ? keys.first() : QVariant(keys), f->m_lookupResult);
                m_rows[row][f->index()] = FieldValue::coerce(found, f->type(), f->scale(), f->name());
            }
        }
    }
    if (!any || !onCalcFields)
        return;
    const DatasetState saved = m_state;
    const int savedRow = m_calcRow;
    // In this state fieldValue() and setFieldValue() work on m_calcRow, so the handler can fill a
    // row without moving the cursor. Both members are restored on a throw too, or later reads
    // would stay on the wrong row.
    m_state = DatasetState::CalcFields;
    m_calcRow = row;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_calcRow = savedRow;
        throw;
    }
    m_state = saved;
    m_calcRow = savedRow;
}

// Reading without a current row, as in a closed or empty dataset, gives an empty value and not an
// error.
QVariant DatasetBase::fieldValue(int index) const
{
    if (index < 0 || index >= fieldCount())
        return {};
    const int row = m_state == DatasetState::CalcFields ? m_calcRow : m_current;
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).at(index);
}

QVariant DatasetBase::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= m_rows.size() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    return m_rows.at(row).at(fieldIndex);
}

// Stores the converted value, then lets the field validate, marks it modified, raises onChange,
// recomputes the row and notifies, in that order. While calculating, only calculated and lookup
// fields may be set, and nothing is marked or announced; outside it, only data fields, and only in
// Edit or Insert.
void DatasetBase::setFieldValue(Field &field, const QVariant &value)
{
    if (m_state == DatasetState::CalcFields) {
        if (field.kind() == Field::Kind::Data)
            throw DatabaseError(QStringLiteral("Campo '%1' não pode ser modificado").arg(field.name()));
        m_rows[m_calcRow][field.index()] = FieldValue::coerce(value, field.type(), field.scale(), field.name());
        return;
    }
    if (field.kind() != Field::Kind::Data)
        throw DatabaseError(QStringLiteral("Campo '%1' não pode ser modificado").arg(field.name()));
    if (!isEditing())
        throw DatabaseError(QStringLiteral("O dataset não está em modo de edição ou inserção"));
    const QVariant coerced = FieldValue::coerce(value, field.type(), field.scale(), field.name());
    QVariant &slot = m_rows[m_current][field.index()];
    const QVariant old = slot;
    slot = coerced;
    // The handler runs with the new value in place so that it can read it from the field. A throw
    // rejects the value: the old one returns and the field is not marked. The slot is indexed
    // again because the handler may have changed m_rows and left the reference stale.
    if (field.onValidate) {
        try {
            field.onValidate(field);
        } catch (...) {
            m_rows[m_current][field.index()] = old;
            throw;
        }
    }
    m_modified.insert(field.index());
    if (field.onChange)
        field.onChange(field);
    calculate(m_current);
    notify(DatasetListener::Change::FieldChanged, &field);
}

// ---- open, close, refresh -----------------------------------------------------------------

void DatasetBase::open()
{
    if (isActive())
        return;
    raise(beforeOpen, *this);
    QList<QueryColumn> columns;
    QList<QList<QVariant>> data;
    // A failure up to this point leaves the dataset closed, because the state changes only after
    // fetching and binding succeed.
    fetch(columns, data);
    QList<int> columnToField;
    bindFields(columns, columnToField);
    describeFields();
    m_modified.clear();
    m_savedRecord.clear();
    // Set before loading because calculate() puts back the state it found.
    m_state = DatasetState::Browse;
    try {
        loadRows(data, columnToField);
    } catch (...) {
        m_rows.clear();
        m_state = DatasetState::Inactive;
        throw;
    }
    // An open dataset starts on row 0 with bof set; an empty one has -1 with both bof and eof set.
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    notify(DatasetListener::Change::Opened);
    raise(afterOpen, *this);
    if (!isEmpty())
        raise(afterScroll, *this);
}

// Does not post: a row under edit is dropped with the others. A caller that wants to keep it runs
// checkBrowseMode() first.
void DatasetBase::close()
{
    if (!isActive())
        return;
    raise(beforeClose, *this);
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_state = DatasetState::Inactive;
    m_modified.clear();
    m_savedRecord.clear();
    notify(DatasetListener::Change::Closed);
    raise(afterClose, *this);
}

void DatasetBase::refresh()
{
    reload(true);
}

void DatasetBase::reload(bool keepPosition)
{
    requireActive();
    // Pending changes are settled before the key is noted, so an insert being posted can already
    // have its key from the database.
    checkBrowseMode();
    QStringList keyNames;
    QVariantList keyValues;
    const int oldCurrent = m_current;
    if (keepPosition && m_current >= 0) {
        // Key names are kept instead of Field pointers, since binding the new result may destroy
        // fields.
        for (const auto &f : m_fields) {
            if (f->isKey()) {
                keyNames << f->name();
                keyValues << m_rows.at(m_current).at(f->index());
            }
        }
    }
    try {
        QList<QueryColumn> columns;
        QList<QList<QVariant>> data;
        fetch(columns, data);
        QList<int> columnToField;
        bindFields(columns, columnToField);
        describeFields();
        loadRows(data, columnToField);
    } catch (...) {
        // The old records no longer match the fields: the dataset closes rather than lie.
        m_rows.clear();
        m_current = -1;
        m_bof = m_eof = true;
        m_state = DatasetState::Inactive;
        notify(DatasetListener::Change::Closed);
        throw;
    }
    // The old index, cut to the new size, is the fallback; a row with the old key wins. From index
    // 4 with 3 rows left the cursor goes to 2, or to 1 if the old key is found there.
    m_current = m_rows.isEmpty() ? -1 : std::clamp(oldCurrent, 0, int(m_rows.size()) - 1);
    if (!keyNames.isEmpty() && !m_rows.isEmpty()) {
        const QList<Field *> keys = fieldList(keyNames.join(QLatin1Char(';')));
        for (int r = 0; r < m_rows.size(); ++r) {
            if (matches(r, keys, keyValues, 0)) {
                m_current = r;
                break;
            }
        }
    }
    if (!keepPosition)
        m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = m_rows.isEmpty() || (!keepPosition);
    m_eof = m_rows.isEmpty();
    notify(DatasetListener::Change::Refreshed);
}

// ---- moving -------------------------------------------------------------------------------

void DatasetBase::moveTo(int row, bool bof, bool eof)
{
    m_current = row;
    m_bof = bof;
    m_eof = eof;
    notify(DatasetListener::Change::Scrolled);
    raise(afterScroll, *this);
}

void DatasetBase::first()
{
    requireActive();
    checkBrowseMode();
    raise(beforeScroll, *this);
    moveTo(isEmpty() ? -1 : 0, true, isEmpty());
}

void DatasetBase::last()
{
    requireActive();
    checkBrowseMode();
    raise(beforeScroll, *this);
    moveTo(int(m_rows.size()) - 1, isEmpty(), true);
}

// The last record is reached with eof still false; one more call stays on it and sets eof. With 3
// rows a loop until eof goes 0, 1, 2 and then ends, so it also handles the last row. prior()
// mirrors this with bof.
void DatasetBase::next()
{
    requireActive();
    checkBrowseMode();
    raise(beforeScroll, *this);
    if (m_eof)
        return;
    if (m_current + 1 < m_rows.size())
        moveTo(m_current + 1, false, false);
    else
        moveTo(m_current, false, true);
}

void DatasetBase::prior()
{
    requireActive();
    checkBrowseMode();
    raise(beforeScroll, *this);
    if (m_bof)
        return;
    if (m_current > 0)
        moveTo(m_current - 1, false, false);
    else
        moveTo(m_current, true, false);
}

void DatasetBase::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    // Record numbers count from 1. A number out of range, or that of the current record, is
    // ignored without events.
    if (recNo < 1 || recNo > m_rows.size() || recNo - 1 == m_current)
        return;
    raise(beforeScroll, *this);
    moveTo(recNo - 1, false, false);
}

// Fields and values pair up by position, and a missing value counts as NULL. NULL equals only
// NULL. Text may ignore case or match by its start, so with PartialKey "Mar" finds "Maria"; other
// types ignore the options.
bool DatasetBase::matches(int row, const QList<Field *> &fields, const QVariantList &values, int options) const
{
    for (int k = 0; k < fields.size(); ++k) {
        const Field &f = *fields.at(k);
        const QVariant stored = m_rows.at(row).at(f.index());
        const QVariant wanted = k < values.size() ? values.at(k) : QVariant();
        if (!wanted.isValid() || !stored.isValid()) {
            if (wanted.isValid() != stored.isValid())
                return false;
            continue;
        }
        if (f.type() == FieldType::String || f.type() == FieldType::Memo) {
            const QString a = FieldValue::toString(stored);
            const QString b = FieldValue::toString(wanted);
            const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if ((options & PartialKey) ? !a.startsWith(b, cs) : a.compare(b, cs) != 0)
                return false;
            continue;
        }
        QVariant converted;
        try {
            // The wanted value is converted to the field's type so that, for instance, a number
            // given as text can match. A value that cannot be converted is simply no match.
            converted = FieldValue::coerce(wanted, f.type(), -1, f.name());
        } catch (const DatabaseError &) {
            return false;
        }
        if (FieldValue::isDecimal(stored)) {
            if (FieldValue::toDecimal(converted) != stored.value<Decimal>())
                return false;
        } else if (converted != stored) {
            return false;
        }
    }
    return true;
}

// Moves to the first matching row, searching from the top whatever the current position. Without a
// match the cursor stays, though a pending edit has already been posted or cancelled. Several
// fields need their values as a list.
bool DatasetBase::locate(const QString &fields, const QVariant &values, int options)
{
    requireActive();
    checkBrowseMode();
    const QList<Field *> list = fieldList(fields);
    const QVariantList wanted = list.size() > 1 ? values.toList() : QVariantList{values};
    for (int r = 0; r < m_rows.size(); ++r) {
        if (matches(r, list, wanted, options)) {
            raise(beforeScroll, *this);
            moveTo(r, false, false);
            return true;
        }
    }
    return false;
}

// Searches like locate() with exact matching, but moves nothing and raises no event, so
// calculate() can use it on another dataset. The first match wins; no match gives an empty value,
// while an unknown field name throws.
QVariant DatasetBase::lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultField) const
{
    const QList<Field *> list = fieldList(keyFields);
    const QVariantList wanted = list.size() > 1 ? keyValues.toList() : QVariantList{keyValues};
    const Field &result = field(resultField);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (matches(r, list, wanted, 0))
            return m_rows.at(r).at(result.index());
    }
    return {};
}

// Adds up the buffered rows, including unposted values of a row under edit, and skips NULLs. The
// cursor does not move.
Decimal DatasetBase::sum(const QString &fieldName) const
{
    const Field &f = field(fieldName);
    Decimal total;
    for (const QList<QVariant> &row : m_rows) {
        const QVariant v = row.at(f.index());
        if (v.isValid())
            total += FieldValue::toDecimal(v, f.name());
    }
    return total;
}

// ---- editing ------------------------------------------------------------------------------

void DatasetBase::checkBrowseMode()
{
    if (!isEditing())
        return;
    // An insert the user has not touched is cancelled and its row disappears, even if onNewRecord
    // filled in defaults.
    if (isModified())
        post();
    else
        cancel();
}

void DatasetBase::edit()
{
    requireActive();
    if (isEditing())
        return;
    if (isEmpty()) {
        insert();
        return;
    }
    raise(beforeEdit, *this);
    // The copy serves cancel(), which puts it back, and post(), which passes it on as the original
    // values.
    m_savedRecord = m_rows.at(m_current);
    m_state = DatasetState::Edit;
    m_modified.clear();
    notify(DatasetListener::Change::StateChanged);
    raise(afterEdit, *this);
}

void DatasetBase::insert()
{
    beginInsert(false);
}

void DatasetBase::append()
{
    beginInsert(true);
}

void DatasetBase::beginInsert(bool append)
{
    requireActive();
    checkBrowseMode();
    raise(beforeInsert, *this);
    raise(beforeScroll, *this);
    m_savedCurrent = m_current;
    m_savedBof = m_bof;
    m_savedEof = m_eof;
    // insert() puts the new row in front of the current one: from row 2 it takes index 2 and the
    // old row becomes 3. In an empty dataset -1 is raised to 0.
    const int pos = append ? int(m_rows.size()) : std::max(m_current, 0);
    m_rows.insert(pos, emptyRecord());
    m_current = pos;
    m_bof = m_eof = false;
    // The state has to be Insert before onNewRecord, because setFieldValue() refuses data fields
    // outside an edit.
    m_state = DatasetState::Insert;
    m_modified.clear();
    notify(DatasetListener::Change::RowsChanged);
    try {
        raise(onNewRecord, *this);
        calculate(m_current);
    } catch (...) {
        // Removing the row makes the saved index valid again, so a failing handler leaves the
        // dataset where it was.
        m_rows.removeAt(pos);
        m_current = m_savedCurrent;
        m_bof = m_savedBof;
        m_eof = m_savedEof;
        m_state = DatasetState::Browse;
        m_modified.clear();
        notify(DatasetListener::Change::RowsChanged);
        throw;
    }
    // Defaults set by OnNewRecord do not count as the user's changes.
    m_modified.clear();
    // Raised after the clearing, so values a handler sets here do count as changes.
    raise(afterInsert, *this);
    raise(afterScroll, *this);
}

void DatasetBase::post()
{
    requireActive();
    if (!isEditing())
        return;
    // A handler can stop the post by throwing, and values it sets still go into the statement.
    raise(beforePost, *this);
    QList<QVariant> &record = m_rows[m_current];
    // An insert is written even if nothing was modified, an edit only if something was. If writing
    // throws, the state, the values and the saved copy are still in place, so the user can correct
    // and post again or cancel.
    if (m_state == DatasetState::Insert)
        applyInsert(record);
    else if (!m_modified.isEmpty())
        applyUpdate(record, m_savedRecord, m_modified);
    m_state = DatasetState::Browse;
    m_modified.clear();
    m_savedRecord.clear();
    // Keys assigned during the insert may feed calculated or lookup fields, so the row is computed
    // once more.
    calculate(m_current);
    notify(DatasetListener::Change::RowsChanged);
    raise(afterPost, *this);
}

void DatasetBase::cancel()
{
    requireActive();
    if (!isEditing())
        return;
    raise(beforeCancel, *this);
    const bool wasInsert = m_state == DatasetState::Insert;
    if (wasInsert) {
        raise(beforeScroll, *this);
        m_rows.removeAt(m_current);
        m_current = m_savedCurrent;
        m_bof = m_rows.isEmpty() || m_savedBof;
        m_eof = m_rows.isEmpty() || m_savedEof;
    } else {
        // The saved copy holds calculated and lookup slots too, so no recalculation is needed.
        m_rows[m_current] = m_savedRecord;
    }
    m_state = DatasetState::Browse;
    m_modified.clear();
    m_savedRecord.clear();
    notify(DatasetListener::Change::RowsChanged);
    raise(afterCancel, *this);
    // Dropping an inserted row brings the cursor back to the earlier record, so details and
    // handlers are told of a move as well.
    if (wasInsert) {
        notify(DatasetListener::Change::Scrolled);
        raise(afterScroll, *this);
    }
}

void DatasetBase::deleteRecord()
{
    requireActive();
    // An inserted row is not in the database yet, so cancelling it is the whole deletion.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw DatabaseError(QStringLiteral("Não é possível realizar esta operação em um dataset vazio"));
    raise(beforeDelete, *this);
    raise(beforeScroll, *this);
    if (m_state == DatasetState::Edit) {
        // Deleting drops the pending changes; the stored record is the one that goes.
        m_rows[m_current] = m_savedRecord;
        m_state = DatasetState::Browse;
        m_modified.clear();
        m_savedRecord.clear();
    }
    // The database goes first: if it refuses, the row stays in the buffer.
    applyDelete(m_rows.at(m_current));
    m_rows.removeAt(m_current);
    if (m_rows.isEmpty()) {
        m_current = -1;
        m_bof = m_eof = true;
    } else {
        // The index stays, which makes the following record current; after the last row is deleted
        // the one before it is. With 3 rows, deleting index 2 leads to 1.
        m_current = std::min(m_current, int(m_rows.size()) - 1);
        m_bof = m_eof = false;
    }
    notify(DatasetListener::Change::RowsChanged);
    raise(afterDelete, *this);
    raise(afterScroll, *this);
}

// ---- listeners ----------------------------------------------------------------------------

void DatasetBase::addListener(DatasetListener *listener)
{
    // A listener is registered once however often it is added, so it gets one call per change. The
    // list does not own it.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void DatasetBase::removeListener(DatasetListener *listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void DatasetBase::notify(DatasetListener::Change change, const Field *field)
{
    // The copy lets a listener add or remove listeners during the round; such changes take effect
    // from the next one.
    const auto listeners = m_listeners;
    for (DatasetListener *listener : listeners)
        listener->datasetChanged(*this, change, field);
}

}  // namespace kivo
