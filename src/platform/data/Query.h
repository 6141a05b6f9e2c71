#pragma once

#include "platform/data/FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace kivo {

class Connection;
class Currency;
class Decimal;

// One column of a result, as the driver describes it.
struct QueryColumn {
    QString name;
    QString table;  // the table the column comes from; empty for expressions
    FieldType type = FieldType::String;
    int scale = 0;  // decimal places of a Numeric
    int size = 0;   // bytes the driver reserves (texts)
};

// SQL with named parameters (:NAME). Values only ever reach the database as bound parameters;
// a parameter left unassigned is NULL.
//
// replaceMarker() edits the SQL text itself. It exists for the few places that add one of the
// program's own fixed fragments (an extra condition, an ORDER BY) at a comment marker such as
// "/*where*/"; text typed by a user or read from outside never goes there: it goes into a
// parameter.
class Query {
public:
    explicit Query(Connection &connection, const QString &sql = {});

    Connection &connection() const { return m_connection; }
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    // Replaces the first occurrence of marker (every occurrence when all is true); returns
    // whether the marker was found.
    bool replaceMarker(const QString &marker, const QString &text, bool all = false);
    // Off: the text is sent as it is, without looking for parameters (PSQL bodies use ':').
    void setParamCheck(bool on);

    QStringList paramNames() const;  // upper case, in order of first appearance
    bool hasParam(const QString &name) const;
    void setParam(const QString &name, const QVariant &value);  // invalid QVariant = NULL
    void setParam(const QString &name, int value);
    void setParam(const QString &name, qint64 value);
    void setParam(const QString &name, const Decimal &value);
    void setParam(const QString &name, const Currency &value);
    void setParam(const QString &name, const QString &value);
    void setParam(const QString &name, const char *value);
    void setParam(const QString &name, const QDate &value);
    void setParam(const QString &name, const QTime &value);
    void setParam(const QString &name, const QDateTime &value);
    void setParamBool(const QString &name, bool value);  // the suite's 'S' / 'N'
    void setParamNull(const QString &name);
    QVariant param(const QString &name) const;
    void clearParams();

    // Runs a statement; returns the number of rows it changed. Throws DatabaseError.
    int exec();
    // Runs a SELECT (or a statement with RETURNING) and fetches every row.
    void open();
    // open(), then the first column of the first row; an invalid QVariant when there is no row.
    QVariant openScalar();
    void close();
    bool isOpen() const { return m_open; }

    const QList<QueryColumn> &columns() const { return m_columns; }
    const QList<QList<QVariant>> &rows() const { return m_rows; }
    QList<QList<QVariant>> takeRows();
    int columnIndex(const QString &name) const;  // -1 when absent; case-insensitive

    // A simple cursor over the fetched rows.
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return int(m_rows.size()); }
    void first() { m_row = 0; }
    void next() { if (m_row < m_rows.size()) ++m_row; }
    bool eof() const { return m_row >= m_rows.size(); }
    // The current row's value (see FieldValue for conversions); throws for an unknown column.
    QVariant value(const QString &column) const;

private:
    struct Token {
        qsizetype start;
        qsizetype length;
        QString name;
    };
    void parse();
    QString positionalSql(QList<QVariant> &bindings) const;
    void run(bool fetch, int *rowsAffected);

    Connection &m_connection;
    QString m_sql;
    bool m_paramCheck = true;
    QList<Token> m_tokens;
    QStringList m_names;
    QHash<QString, QVariant> m_params;
    QList<QueryColumn> m_columns;
    QList<QList<QVariant>> m_rows;
    qsizetype m_row = 0;
    bool m_open = false;
};

}  // namespace kivo
