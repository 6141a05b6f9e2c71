#pragma once

#include "platform/data/ConnectionSettings.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

namespace kivo {

// The one connection to the suite's Firebird database (Qt's QIBASE driver, connection
// character set UTF8 over the WIN1252 database).
//
// Outside an explicit transaction every statement is committed by the driver as soon as it
// has run, which is what "commit after each change" asks. startTransaction()/commit()/
// rollback() group the few changes that must land all together or not at all.
//
// A lost link (the server restarted, the network dropped) is mended by the next statement:
// it connects again and runs. What cannot be known to have run is never run twice: a
// transaction that was open is reported failed (the server dropped it with the link, so
// nothing of it was written), and so is a writing statement whose answer was lost.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Throws DatabaseError with the driver's text when the database cannot be opened.
    void open(const ConnectionSettings &settings);
    void close();
    bool isOpen() const;
    const ConnectionSettings &settings() const { return m_settings; }
    QSqlDatabase database() const;

    // Changes are committed statement by statement outside a transaction, and inside one the
    // group's own commit() makes them durable (committing part of an all-or-nothing group
    // here would break it), so this only states where the program wants its work durable.
    void commitRetaining();

    void startTransaction();  // throws when one is already running
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs `action` once the changes made so far are durable: at once outside a transaction,
    // after the transaction's commit inside one, never when it is rolled back or lost. For
    // what cannot be undone with the rows (removing a file they name).
    void runAfterCommit(std::function<void()> action);

    // Tracing hook: called after each commit of any connection of this process, an explicit
    // commit() or a changing statement committed on its own outside a transaction (what a
    // reading statement commits changes nothing and is not told). Fault tests stop the program
    // there. One per process; an empty function removes it.
    static void setCommitObserver(std::function<void()> observer);

    // GEN_ID(name, step): the generator's value after adding step.
    qint64 nextGeneratorValue(const QString &generator, qint64 step = 1);

    // Column names of a table as the system tables list them (upper case), read once per
    // table and kept. Empty when the table does not exist.
    QStringList tableColumns(const QString &table);

    // A name SQL can take without quotes: a letter, then letters, digits, '_' or '$'.
    static bool isPlainIdentifier(QStringView name);
    // The name as it goes into SQL text: plain upper-case names as they are, others quoted.
    static QString sqlName(const QString &name);
    // The folder the embedded engine keeps its locks in (FIREBIRD_LOCK), created when missing.
    static QString ensureLockFolder();

    // The driver's error says the link to the server is gone (the statement may not have run).
    static bool isLinkLost(const QSqlError &error);

private:
    friend class Query;
    static void notifyCommitted();
    void requireOpen() const;
    void connect() const;
    // Called with a failure of the driver: false when the link is still there. Otherwise it
    // tries to connect again (a server still down is tried again by the next statement) and
    // returns true when no transaction was open; an open transaction is dropped and reported.
    bool recoverLostLink(const QSqlError &error);
    // `nadaGravado`: the work surely left nothing, and the operator may repeat it.
    [[noreturn]] void throwLinkLost(const QString &what, bool nadaGravado) const;

    QString m_name;
    ConnectionSettings m_settings;
    bool m_inTransaction = false;
    bool m_wanted = false;
    QList<std::function<void()>> m_afterCommit;  // opened and not closed: a link lost and not yet mended is made again
    QHash<QString, QStringList> m_columns;
};

}  // namespace kivo
