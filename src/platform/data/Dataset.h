#pragma once

#include "platform/data/DatasetBase.h"
#include "platform/data/Query.h"

#include <QString>
#include <QStringList>

namespace kivo {

class Connection;

// A dataset over SQL on the connection: the program's named queries. Rows are all fetched
// when it opens. Posts and deletes are written to the declared update table, by its key:
//   INSERT ... RETURNING <keys>  (a key left NULL is assigned by the database)
//   UPDATE ... SET <changed columns> WHERE <keys>
//   DELETE ... WHERE <keys>
// Only the update table's own columns are written. Outside an explicit transaction each
// write is committed at once.
//
// A master dataset makes this one a detail: parameters named like a master field take the
// master's current value, and the detail is read again whenever the master moves, posts or
// changes such a field.
class Dataset : public DatasetBase {
public:
    explicit Dataset(Connection &connection, const QString &sql = {});
    ~Dataset() override;

    Connection &connection() const { return m_query.connection(); }
    Query &query() { return m_query; }

    // Changing the text closes the dataset.
    void setSql(const QString &sql);
    const QString &sql() const { return m_query.sql(); }
    bool replaceMarker(const QString &marker, const QString &text, bool all = false);

    template <typename T>
    void setParam(const QString &name, const T &value) { m_query.setParam(name, value); }
    void setParam(const QString &name, double) = delete;
    void setParamNull(const QString &name) { m_query.setParamNull(name); }
    QVariant param(const QString &name) const { return m_query.param(name); }

    // Runs the SQL as a statement (the scratch queries); returns the rows it changed.
    int execSql();

    // keyFields: names separated by ';'.
    void setUpdateTable(const QString &table, const QString &keyFields);
    const QString &updateTable() const { return m_updateTable; }

    void setMasterSource(DatasetBase *master);
    DatasetBase *masterSource() const { return m_master; }

protected:
    void fetch(QList<QueryColumn> &columns, QList<QList<QVariant>> &rows) override;
    void applyInsert(QList<QVariant> &record) override;
    void applyUpdate(const QList<QVariant> &record, const QList<QVariant> &original,
                     const QSet<int> &modified) override;
    void applyDelete(const QList<QVariant> &record) override;
    void describeFields() override;

private:
    class MasterLink;
    friend class MasterLink;

    void requireUpdateTable() const;
    QList<Field *> keyFieldList() const;
    void takeMasterParams();
    void masterChanged(DatasetListener::Change change, const Field *field);

    Query m_query;
    QString m_updateTable;
    QStringList m_keyFields;
    DatasetBase *m_master = nullptr;
    MasterLink *m_link = nullptr;
};

}  // namespace kivo
