/*
 * Puts SQL behind the record buffer of the base class. Opening runs the query and hands its
 * columns and rows over; describeFields() then decides which fields may be written and which are
 * keys, and the apply methods rely on those flags when a post or delete builds its statement.
 * Values travel as parameters, while table and column names become part of the SQL text. A link
 * object listens to the master and has the detail read again, with parameters filled from the
 * master just before the query runs. setUpdateTable() must come before the first change is
 * written.
 */
#include "platform/data/Dataset.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"

#include <algorithm>

namespace kivo {

// Passes the master's notifications on to the detail. It holds the detail by reference, so it must
// be unregistered before the detail is gone.
class Dataset::MasterLink : public DatasetListener {
public:
    explicit MasterLink(Dataset &detail) : m_detail(detail) {}

    void datasetChanged(DatasetBase &, Change change, const Field *field) override
    {
        m_detail.masterChanged(change, field);
    }
    // The master's listener list dies with it, so clearing the pointer is enough; ~Dataset() then
    // skips removeListener() on a destroyed object.
    void datasetDestroyed(DatasetBase &) override { m_detail.m_master = nullptr; }

private:
    Dataset &m_detail;
};

Dataset::Dataset(Connection &connection, const QString &sql) : m_query(connection, sql)
{
}

Dataset::~Dataset()
{
    // Unregister before deleting, or the master would keep a dangling pointer and call it on its
    // next change.
    if (m_master)
        m_master->removeListener(m_link);
    delete m_link;
}

void Dataset::setSql(const QString &sql)
{
    close();
    m_query.setSql(sql);
}

bool Dataset::replaceMarker(const QString &marker, const QString &text, bool all)
{
    close();
    return m_query.replaceMarker(marker, text, all);
}

int Dataset::execSql()
{
    if (m_master)
        takeMasterParams();
    return m_query.exec();
}

// The table name ends up in SQL text, so anything but a plain identifier is refused before it is
// stored. Key names are split and trimmed: "ID; SEQ" gives ID and SEQ. On an open dataset the
// field flags are worked out again at once, since they depend on both.
void Dataset::setUpdateTable(const QString &table, const QString &keyFields)
{
    if (!Connection::isPlainIdentifier(table))
        throw DatabaseError(QStringLiteral("Nome de tabela inválido: %1").arg(table));
    m_updateTable = table.toUpper();
    m_keyFields.clear();
    for (const QString &name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_keyFields << name.trimmed();
    if (isActive())
        describeFields();
}

void Dataset::fetch(QList<QueryColumn> &columns, QList<QList<QVariant>> &rows)
{
    // Master values are taken at the last moment, so the detail is read for the record the master
    // stands on now.
    if (m_master)
        takeMasterParams();
    m_query.open();
    columns = m_query.columns();
    rows = m_query.takeRows();
    m_query.close();
}

// A field is writable when its column comes from the update table and the table has a column of
// that name. A joined column fails the first test; a column renamed by an alias fails the second,
// unless the alias is itself a column of the table. Only writable fields can be keys.
void Dataset::describeFields()
{
    QStringList tableColumns;
    if (!m_updateTable.isEmpty())
        tableColumns = connection().tableColumns(m_updateTable);
    for (const auto &f : fields()) {
        if (f->kind() != Field::Kind::Data) {
            setFieldFlags(*f, false, false);
            continue;
        }
        const bool own = !m_updateTable.isEmpty()
            && originTable(*f).compare(m_updateTable, Qt::CaseInsensitive) == 0
            && tableColumns.contains(f->name(), Qt::CaseInsensitive);
        const bool key = own && m_keyFields.contains(f->name(), Qt::CaseInsensitive);
        setFieldFlags(*f, own, key);
    }
}

void Dataset::requireUpdateTable() const
{
    if (m_updateTable.isEmpty())
        throw DatabaseError(QStringLiteral("Este dataset é somente leitura: não há tabela de atualização"));
}

// Resolves the declared key names and throws when the query does not return one of them as a key
// of the update table, so no statement is built with part of its key.
QList<Field *> Dataset::keyFieldList() const
{
    QList<Field *> keys;
    for (const QString &name : m_keyFields) {
        Field *f = findField(name);
        if (!f || !f->isKey())
            throw DatabaseError(QStringLiteral("Campo chave '%1' não encontrado em %2").arg(name, m_updateTable));
        keys << f;
    }
    return keys;
}

// Builds the column list and its markers together, numbering by the values collected so far so
// that skipped fields leave no gap. With ID NULL, NAME 'A' and QTY 2 the text has (NAME, QTY)
// VALUES (:P0, :P1), plus RETURNING ID if ID is the key.
void Dataset::applyInsert(QList<QVariant> &record)
{
    requireUpdateTable();
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const auto &f : fields()) {
        const QVariant value = record.at(f->index());
        // NULLs are left out, so the table's defaults and key triggers apply.
        if (!f->isWritable() || !value.isValid())
            continue;
        columns << Connection::sqlName(f->name());
        marks << QStringLiteral(":P%1").arg(values.size());
        values << value;
    }
    const QList<Field *> keys = m_keyFields.isEmpty() ? QList<Field *>() : keyFieldList();
    QString sql = QStringLiteral("INSERT INTO %1").arg(Connection::sqlName(m_updateTable));
    if (columns.isEmpty())
        sql += QStringLiteral(" DEFAULT VALUES");
    else
        sql += QStringLiteral(" (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QStringList returning;
    for (Field *k : keys)
        returning << Connection::sqlName(k->name());
    if (!returning.isEmpty())
        sql += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));

    Query query(connection(), sql);
    for (int i = 0; i < values.size(); ++i)
        query.setParam(QStringLiteral("P%1").arg(i), values.at(i));
    if (keys.isEmpty()) {
        query.exec();
        return;
    }
    query.open();
    if (query.recordCount() != 1)
        return;
    // RETURNING lists the keys in the order of this list, so column i belongs to key i. The record
    // is the caller's own row, so a key assigned by the database shows up in the buffer.
    for (int i = 0; i < keys.size(); ++i) {
        Field *k = keys.at(i);
        record[k->index()] = FieldValue::coerce(query.rows().first().at(i), k->type(), k->scale(), k->name());
    }
}

void Dataset::applyUpdate(const QList<QVariant> &record, const QList<QVariant> &original, const QSet<int> &modified)
{
    requireUpdateTable();
    QList<int> changed(modified.begin(), modified.end());
    // A QSet has no defined order; sorting makes the same set of changes give the same statement
    // text.
    std::sort(changed.begin(), changed.end());
    QStringList sets;
    QVariantList values;
    for (int index : changed) {
        const Field &f = fieldAt(index);
        if (!f.isWritable())
            continue;
        sets << QStringLiteral("%1 = :P%2").arg(Connection::sqlName(f.name())).arg(values.size());
        values << record.at(index);
    }
    // Changes made only to fields that are not writable leave nothing to send, and the post still
    // succeeds.
    if (sets.isEmpty())
        return;
    const QList<Field *> keys = keyFieldList();
    if (keys.isEmpty())
        throw DatabaseError(QStringLiteral("A tabela %1 não tem campo chave declarado").arg(m_updateTable));
    QStringList where;
    QVariantList keyValues;
    for (int i = 0; i < keys.size(); ++i) {
        // The key comes from the record as it was before the edit, so a changed key still finds
        // its row: ID going from 7 to 8 gives SET ID = :P0 WHERE ID = :K0 with P0 = 8 and K0 = 7.
        const QVariant value = original.at(keys.at(i)->index());
        if (!value.isValid())
            throw DatabaseError(QStringLiteral("Campo chave '%1' sem valor").arg(keys.at(i)->name()));
        where << QStringLiteral("%1 = :K%2").arg(Connection::sqlName(keys.at(i)->name())).arg(i);
        keyValues << value;
    }
    Query query(connection(), QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(Connection::sqlName(m_updateTable), sets.join(QStringLiteral(", ")),
                                       where.join(QStringLiteral(" AND "))));
    for (int i = 0; i < values.size(); ++i)
        query.setParam(QStringLiteral("P%1").arg(i), values.at(i));
    for (int i = 0; i < keyValues.size(); ++i)
        query.setParam(QStringLiteral("K%1").arg(i), keyValues.at(i));
    // The WHERE clause compares only the key, so zero rows means that no row has the old key any
    // more.
    if (query.exec() == 0)
        throw DatabaseError(QStringLiteral("O registro de %1 não foi encontrado: foi alterado ou excluído por outro usuário")
                                .arg(m_updateTable));
}

// Expects the stored record, not one with pending changes; deleteRecord() puts the saved values
// back before calling. A NULL key is refused, since "= NULL" matches no row.
void Dataset::applyDelete(const QList<QVariant> &record)
{
    requireUpdateTable();
    const QList<Field *> keys = keyFieldList();
    if (keys.isEmpty())
        throw DatabaseError(QStringLiteral("A tabela %1 não tem campo chave declarado").arg(m_updateTable));
    QStringList where;
    for (int i = 0; i < keys.size(); ++i)
        where << QStringLiteral("%1 = :K%2").arg(Connection::sqlName(keys.at(i)->name())).arg(i);
    Query query(connection(), QStringLiteral("DELETE FROM %1 WHERE %2")
                                  .arg(Connection::sqlName(m_updateTable), where.join(QStringLiteral(" AND "))));
    for (int i = 0; i < keys.size(); ++i) {
        const QVariant value = record.at(keys.at(i)->index());
        if (!value.isValid())
            throw DatabaseError(QStringLiteral("Campo chave '%1' sem valor").arg(keys.at(i)->name()));
        query.setParam(QStringLiteral("K%1").arg(i), value);
    }
    if (query.exec() == 0)
        throw DatabaseError(QStringLiteral("O registro de %1 não foi encontrado: foi alterado ou excluído por outro usuário")
                                .arg(m_updateTable));
}

// ---- master / detail ----------------------------------------------------------------------

void Dataset::setMasterSource(DatasetBase *master)
{
    if (master == this)
        throw DatabaseError(QStringLiteral("Um dataset não pode ser mestre de si mesmo"));
    if (m_master)
        m_master->removeListener(m_link);
    m_master = master;
    if (!m_master)
        return;
    // One link serves the whole life of the dataset and moves from master to master, so the old
    // master has to let go of it first.
    if (!m_link)
        m_link = new MasterLink(*this);
    m_master->addListener(m_link);
}

// Parameters without a matching master field keep the value they have; matching ones are
// overwritten on each run. A closed master supplies an empty value, so the detail does not keep
// rows of an earlier master record.
void Dataset::takeMasterParams()
{
    for (const QString &name : m_query.paramNames()) {
        const Field *f = m_master->findField(name);
        if (!f)
            continue;
        m_query.setParam(name, m_master->isActive() ? f->value() : QVariant());
    }
}

// Entering edit mode on the master changes no value, and a changed field matters only if the SQL
// has a parameter of that name; other changes reach the reload. A closed detail stays closed.
void Dataset::masterChanged(DatasetListener::Change change, const Field *field)
{
    using Change = DatasetListener::Change;
    if (change == Change::StateChanged)
        return;
    if (change == Change::FieldChanged && (!field || !m_query.hasParam(field->name())))
        return;
    if (!isActive())
        return;
    // close() drops pending edits, so they are posted or cancelled first. The detail then reopens
    // on its first row.
    checkBrowseMode();
    close();
    open();
}

}  // namespace kivo
