/*
 * Runs SQL written with :NAME parameters through Qt's SQL classes and holds the whole result in
 * memory. Setting the text splits it into tokens and upper-case names; setParam() accepts only
 * those names, and positionalSql() puts a placeholder at each token. exec() and open() share
 * run(), which drops the old result, then prepares, binds and executes, and for open() describes
 * the columns and converts each value that is not NULL. A lost link leads to one more attempt at
 * most, and once execution has begun only for a statement that reads.
 */
#include "platform/data/Query.h"

#include "platform/data/ColunasFirebird.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>

namespace kivo {

namespace {

// Firebird's SQL type codes as the driver reports them (the lowest bit says "nullable").
enum SqlType {
    SqlVarying = 448,
    SqlText = 452,
    SqlDouble = 480,
    SqlFloat = 482,
    SqlLong = 496,
    SqlShort = 500,
    SqlTimestamp = 510,
    SqlBlob = 520,
    SqlDFloat = 530,
    SqlTime = 560,
    SqlDate = 570,
    SqlInt64 = 580,
    SqlBoolean = 32764,
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

QueryColumn describe(const ColunasFirebird::Coluna &coluna)
{
    QueryColumn column;
    column.name = coluna.nome;
    column.table = coluna.tabela;
    column.size = coluna.tamanho;
    // Clears the nullable bit so that both forms reach one case: 497 and 496 are both SqlLong.
    const int type = coluna.tipo & ~1;
    const int scale = coluna.escala;
    switch (type) {
    case SqlShort:
    case SqlLong:
    case SqlInt64:
        // A scaled integer is a decimal: scale 2 makes the column Numeric with two places, and
        // without a scale it stays Integer.
        if (scale > 0) {
            column.type = FieldType::Numeric;
            column.scale = scale;
        } else {
            column.type = FieldType::Integer;
        }
        break;
    case SqlDouble:
    case SqlFloat:
    case SqlDFloat:
        column.type = FieldType::Float;
        break;
    case SqlTimestamp:
        column.type = FieldType::DateTime;
        break;
    case SqlDate:
        column.type = FieldType::Date;
        break;
    case SqlTime:
        column.type = FieldType::Time;
        break;
    case SqlBlob:
        // A text blob carries its character set where a number keeps its scale.
        column.type = scale > 0 ? FieldType::Memo : FieldType::Blob;
        break;
    case SqlBoolean:
        column.type = FieldType::Boolean;
        break;
    default:
        column.type = FieldType::String;
        break;
    }
    return column;
}

// The statement's columns; through the driver's record for a driver other than Firebird's.
QList<ColunasFirebird::Coluna> colunas(const QSqlQuery &query)
{
    if (auto doFirebird = ColunasFirebird::descrever(query))
        return *doFirebird;
    const QSqlRecord record = query.record();
    QList<ColunasFirebird::Coluna> lista;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        lista.append({field.name(), field.tableName(), field.typeID(), field.precision(), int(field.length())});
    }
    return lista;
}

// Only these statements report a row count (the driver complains when asked about others).
bool changesRows(const QString &sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

// A statement that only reads: what the driver commits after it changes nothing.
bool onlyReads(const QString &sql)
{
    // Any other first word, such as EXECUTE, counts as a possible write: run() will not repeat it
    // after execution and, outside a transaction, announces a commit.
    static const QRegularExpression read(QStringLiteral("^\\s*(SELECT|WITH)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch();
}

QString driverText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

}  // namespace

Query::Query(Connection &connection, const QString &sql) : m_connection(connection)
{
    setSql(sql);
}

void Query::setSql(const QString &sql)
{
    // The rows belong to the old text, but assigned parameters stay: a name that the new text also
    // uses keeps its value.
    close();
    m_sql = sql;
    parse();
}

// Edits a copy and passes it through setSql(), since the token positions point into the old text
// and must be found again. That also closes an open result; when the marker is absent nothing
// changes.
bool Query::replaceMarker(const QString &marker, const QString &text, bool all)
{
    const qsizetype at = m_sql.indexOf(marker);
    if (at < 0)
        return false;
    QString sql = m_sql;
    if (all)
        sql.replace(marker, text);
    else
        sql.replace(at, marker.size(), text);
    setSql(sql);
    return true;
}

// Parses the current text again, so it may be called before or after setSql(). While off there are
// no names, and setParam() throws for any name.
void Query::setParamCheck(bool on)
{
    m_paramCheck = on;
    parse();
}

// Skips literals, quoted names and comments in one pass, so a colon inside them starts no
// parameter; one left unclosed runs to the end of the text. A repeated parameter gives a token for
// each place but a single entry in m_names.
void Query::parse()
{
    m_tokens.clear();
    m_names.clear();
    if (!m_paramCheck)
        return;
    const QString &s = m_sql;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote needs no case of its own: in 'a''b' the literal ends at the second
            // quote and the third opens another.
            const qsizetype end = s.indexOf(c, i + 1);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            // Starts after both opening characters, so the star that opens the comment cannot also
            // close it.
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(s.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(s.at(j)))
                ++j;
            const QString name = s.mid(i + 1, j - i - 1).toUpper();
            // The token covers the colon, the name does not: :id at position 10 gives start 10,
            // length 3 and name ID.
            m_tokens.append({i, j - i, name});
            if (!m_names.contains(name))
                m_names.append(name);
            i = j;
        } else {
            ++i;
        }
    }
}

QStringList Query::paramNames() const
{
    return m_names;
}

bool Query::hasParam(const QString &name) const
{
    return m_names.contains(name.toUpper());
}

void Query::setParam(const QString &name, const QVariant &value)
{
    const QString key = name.toUpper();
    // Refused rather than stored, so a misspelt name does not end up as a silent NULL in the
    // statement.
    if (!m_names.contains(key))
        throw DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
    m_params.insert(key, value);
}

void Query::setParam(const QString &name, int value)
{
    setParam(name, QVariant(qlonglong(value)));
}

void Query::setParam(const QString &name, qint64 value)
{
    setParam(name, QVariant(qlonglong(value)));
}

void Query::setParam(const QString &name, const Decimal &value)
{
    setParam(name, FieldValue::fromDecimal(value));
}

void Query::setParam(const QString &name, const Currency &value)
{
    setParam(name, FieldValue::fromDecimal(value.toDecimal()));
}

void Query::setParam(const QString &name, const QString &value)
{
    setParam(name, QVariant(value));
}

void Query::setParam(const QString &name, const char *value)
{
    setParam(name, QVariant(QString::fromUtf8(value)));
}

// An invalid date, time or timestamp is stored as NULL by this overload and the two below.
void Query::setParam(const QString &name, const QDate &value)
{
    setParam(name, value.isValid() ? QVariant(value) : QVariant());
}

void Query::setParam(const QString &name, const QTime &value)
{
    setParam(name, value.isValid() ? QVariant(value) : QVariant());
}

void Query::setParam(const QString &name, const QDateTime &value)
{
    setParam(name, value.isValid() ? QVariant(value) : QVariant());
}

void Query::setParamBool(const QString &name, bool value)
{
    setParam(name, QVariant(value ? QStringLiteral("S") : QStringLiteral("N")));
}

void Query::setParamNull(const QString &name)
{
    setParam(name, QVariant());
}

QVariant Query::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void Query::clearParams()
{
    m_params.clear();
}

// Copies the text between tokens and appends one binding per token in the same order, because the
// driver matches by position: A = :X OR B = :X becomes A = ? OR B = ? with the value of X bound
// twice.
QString Query::positionalSql(QList<QVariant> &bindings) const
{
    QString out;
    qsizetype last = 0;
    for (const Token &token : m_tokens) {
        out += QStringView(m_sql).mid(last, token.start - last);
        const QVariant value = m_params.value(token.name);
        if (FieldValue::isDecimal(value)) {
            // The driver would carry a scaled number through a double; as text the database
            // takes every digit.
            const Decimal d = value.value<Decimal>();
            // The inner cast makes the placeholder a text and the outer one restores the number,
            // so a Decimal of scale 2 ends in NUMERIC(18,2).
            out += QStringLiteral("CAST(CAST(? AS VARCHAR(48)) AS NUMERIC(18,%1))").arg(d.scale());
            bindings.append(d.toString());
        } else {
            out += QLatin1Char('?');
            bindings.append(value);
        }
        last = token.start + token.length;
    }
    out += QStringView(m_sql).mid(last);
    return out;
}

[[noreturn]] static void throwError(const QSqlError &error)
{
    const QString text = driverText(error);
    if (text.contains(QLatin1String("transliterate"), Qt::CaseInsensitive))
        throw DatabaseError(QStringLiteral("O texto tem caracteres que o banco de dados não aceita (WIN1252); "
                                           "nada foi gravado. %1").arg(text), text);
    throw DatabaseError(text, text);
}

void Query::run(bool fetch, int *rowsAffected)
{
    close();
    QList<QVariant> bindings;
    const QString sql = positionalSql(bindings);
    const bool reads = onlyReads(sql);
    // Ends by break or by an exception; each continue requires attempt 0, so a second loss of the
    // link ends the loop.
    for (int attempt = 0;; ++attempt) {
        QSqlQuery query(m_connection.database());
        query.setForwardOnly(true);
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // Prepared first even without parameters: a failure there means the statement never
        // ran, so after a lost link it may run again whatever it does.
        if (!query.prepare(sql)) {
            if (attempt == 0 && m_connection.recoverLostLink(query.lastError()))
                continue;
            throwError(query.lastError());
        }
        for (const QVariant &value : bindings)
            query.addBindValue(value);
        if (!query.exec()) {
            // A write whose answer was lost may have been committed: it is not run again.
            if (m_connection.recoverLostLink(query.lastError())) {
                if (reads && attempt == 0)
                    continue;
                m_connection.throwLinkLost(QStringLiteral("não se sabe se a última alteração foi gravada"), false);
            }
            throwError(query.lastError());
        }
        if (rowsAffected)
            *rowsAffected = changesRows(sql) ? query.numRowsAffected() : 0;
        if (fetch) {
            QList<bool> fixedChar;
            for (const ColunasFirebird::Coluna &coluna : colunas(query)) {
                m_columns.append(describe(coluna));
                fixedChar.append((coluna.tipo & ~1) == SqlText);
            }
            const bool singleRow = changesRows(sql);
            while (query.next()) {
                QList<QVariant> row;
                row.reserve(m_columns.size());
                for (int i = 0; i < m_columns.size(); ++i) {
                    // Handled before any conversion: toString() below would turn a NULL CHAR into
                    // a text.
                    if (query.isNull(i)) {
                        row.append(QVariant());
                        continue;
                    }
                    QVariant raw = query.value(i);
                    // CHAR columns come padded with blanks to the byte length; the program
                    // compares the text without them.
                    if (fixedChar.at(i))
                        raw = raw.toString().remove(QRegularExpression(QStringLiteral(" +$")));
                    row.append(FieldValue::fromDriver(raw, m_columns.at(i).type, m_columns.at(i).scale));
                }
                m_rows.append(row);
                // A statement with RETURNING gives one row, and the driver would repeat it forever.
                if (singleRow)
                    break;
            }
            // The driver ends the fetch loop on an error too (a lock conflict, a conversion
            // failure): an error there must not pass for the end of the rows.
            if (query.lastError().isValid()) {
                if (m_connection.recoverLostLink(query.lastError())) {
                    if (reads && attempt == 0) {
                        // Discards the columns and rows of the broken attempt, since the next one
                        // appends to the same lists.
                        close();
                        continue;
                    }
                    m_connection.throwLinkLost(QStringLiteral("não se sabe se a última alteração foi gravada"), false);
                }
                throwError(query.lastError());
            }
            // Set only here, so a fetch that threw does not count as open.
            m_open = true;
        }
        query.finish();
        break;
    }
    // Outside a transaction the driver has committed the statement by now, so others are told at
    // once; inside one nothing is final yet.
    if (!m_connection.inTransaction() && !reads)
        Connection::notifyCommitted();
}

int Query::exec()
{
    int affected = 0;
    run(false, &affected);
    return affected;
}

void Query::open()
{
    run(true, nullptr);
}

QVariant Query::openScalar()
{
    open();
    // A NULL in that field also gives an invalid QVariant, so the caller cannot tell it from a
    // missing row.
    return m_rows.isEmpty() || m_rows.first().isEmpty() ? QVariant() : m_rows.first().first();
}

void Query::close()
{
    m_columns.clear();
    m_rows.clear();
    m_row = 0;
    m_open = false;
}

// Swaps the rows out without copying them. The columns and isOpen() stay as they were, but the
// cursor is at the end, since no rows are left.
QList<QList<QVariant>> Query::takeRows()
{
    QList<QList<QVariant>> rows;
    rows.swap(m_rows);
    m_row = 0;
    return rows;
}

// When two columns share a name, as in a join, the leftmost is found.
int Query::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Query::value(const QString &column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(column));
    // The cursor may stand one past the last row, as after the final next() or on an empty result,
    // so it is checked before indexing.
    if (m_row >= m_rows.size())
        throw DatabaseError(QStringLiteral("Não há registro atual"));
    return m_rows.at(m_row).at(index);
}

}  // namespace kivo
