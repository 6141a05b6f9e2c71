#include "platform/data/Connection.h"

#include "platform/data/DatabaseError.h"

#include <QAtomicInteger>
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

#include <utility>

namespace kivo {

namespace {

QAtomicInteger<int> connectionCounter;

std::function<void()> &commitObserver()
{
    static std::function<void()> observer;
    return observer;
}

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

}  // namespace

Connection::Connection()
    : m_name(QStringLiteral("kivo-connection-%1").arg(connectionCounter.fetchAndAddOrdered(1) + 1))
{
}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QString Connection::ensureLockFolder()
{
    QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
    if (folder.isEmpty()) {
        QString tmp = qEnvironmentVariable("TMPDIR");
        if (tmp.isEmpty())
            tmp = QStringLiteral("/tmp");
        folder = QStringLiteral("%1/kivo-firebird-%2").arg(tmp).arg(::getuid());
        qputenv("FIREBIRD_LOCK", folder.toLocal8Bit());
    }
    QDir().mkpath(folder);
    return folder;
}

void Connection::open(const ConnectionSettings &settings)
{
    close();
    ensureLockFolder();
    m_settings = settings;
    m_columns.clear();
    connect();
    m_wanted = true;
}

void Connection::connect() const
{
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    if (!db.isValid())
        throw DatabaseError(QStringLiteral("O driver do Firebird (QIBASE) não está disponível"));
    QString name = m_settings.database;
    if (m_settings.protocol == ConnectionSettings::Protocol::TCPIP)
        name = QStringLiteral("%1/%2:%3").arg(m_settings.server).arg(m_settings.port).arg(m_settings.database);
    db.setDatabaseName(name);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        const QString text = errorText(db.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(name, text), text);
    }
}

bool Connection::isLinkLost(const QSqlError &error)
{
    // The client library's texts for a link that is gone (isc_network_error, isc_net_read_err,
    // isc_net_write_err, isc_att_shutdown, isc_lost_db_connection); every one of them comes
    // with SQLCODE -902, which also covers failures that are not about the link.
    static const char *const lost[] = {
        "Unable to complete network request",
        "Error reading data from the connection",
        "Error writing data to the connection",
        "connection shutdown",
        "Connection lost to database",
        "connection lost",
    };
    if (error.type() == QSqlError::NoError)
        return false;
    const QString text = error.databaseText() + QLatin1Char(' ') + error.text();
    for (const char *phrase : lost) {
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool Connection::recoverLostLink(const QSqlError &error)
{
    if (!isLinkLost(error) || !QSqlDatabase::contains(m_name))
        return false;
    const bool hadTransaction = m_inTransaction;
    m_inTransaction = false;
    m_afterCommit.clear();
    // The server ended the attachment with the link: whatever its transaction held was
    // rolled back there. The rollback here only makes the driver forget its handle (it would
    // otherwise take the next statement for one of that dead transaction).
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (hadTransaction)
        db.rollback();
    db.close();
    try {
        connect();
    } catch (const DatabaseError &) {
        // Still down: the next statement tries again. What the lost link did to the work in
        // flight is what to say, not that the server is down.
    }
    if (hadTransaction)
        throwLinkLost(QStringLiteral("a transação em andamento foi desfeita e nada dela foi gravado"), true);
    return true;
}

void Connection::throwLinkLost(const QString &what, bool nadaGravado) const
{
    // Told to repeat only what surely was not written: repeating a change that may have been
    // written could book it twice.
    const QString text = QStringLiteral("A conexão com o banco de dados caiu; %1. %2")
                             .arg(what, nadaGravado ? QStringLiteral("Repita a operação.")
                                                    : QStringLiteral("Confira o que foi gravado antes de repetir."));
    throw DatabaseError(text, text);
}

void Connection::close()
{
    m_wanted = false;
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (m_inTransaction && db.isOpen())
        db.rollback();
    m_inTransaction = false;
    m_afterCommit.clear();
    db.close();
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    requireOpen();
    return QSqlDatabase::database(m_name, false);
}

void Connection::requireOpen() const
{
    // A reconnection that failed (the server was still down) is tried again by the next statement.
    if (!isOpen() && m_wanted)
        connect();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados não está aberta"));
}

void Connection::commitRetaining()
{
    requireOpen();
}

void Connection::startTransaction()
{
    requireOpen();
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("Já existe uma transação em andamento"));
    QSqlDatabase db = database();
    bool started = db.transaction();
    // Nothing has run yet: a link lost since the last statement is mended and the start tried again.
    if (!started && recoverLostLink(db.lastError())) {
        db = database();
        started = db.transaction();
    }
    if (!started) {
        const QString text = errorText(db.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível iniciar a transação: %1").arg(text), text);
    }
    m_inTransaction = true;
}

void Connection::commit()
{
    requireOpen();
    if (!m_inTransaction)
        throw DatabaseError(QStringLiteral("Não há transação em andamento"));
    QSqlDatabase db = database();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        if (isLinkLost(error)) {
            // The commit may or may not have reached the server before the link went: say so.
            // What waited for the commit is not done (a file kept is the safe side).
            m_inTransaction = false;
            m_afterCommit.clear();
            db.close();
            try {
                connect();
            } catch (const DatabaseError &) {
            }
            throwLinkLost(QStringLiteral("não se sabe se a transação foi gravada"), false);
        }
        const QString text = errorText(error);
        throw DatabaseError(QStringLiteral("Não foi possível confirmar a transação: %1").arg(text), text);
    }
    m_inTransaction = false;
    notifyCommitted();
    const QList<std::function<void()>> actions = std::exchange(m_afterCommit, {});
    for (const auto &action : actions)
        action();
}

void Connection::runAfterCommit(std::function<void()> action)
{
    if (m_inTransaction)
        m_afterCommit.append(std::move(action));
    else
        action();
}

void Connection::setCommitObserver(std::function<void()> observer) { commitObserver() = std::move(observer); }

void Connection::notifyCommitted()
{
    if (const auto &observer = commitObserver())
        observer();
}

void Connection::rollback()
{
    requireOpen();
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_afterCommit.clear();
    QSqlDatabase db = database();
    if (!db.rollback()) {
        const QSqlError error = db.lastError();
        if (isLinkLost(error)) {
            // The server dropped the transaction with the link; a rollback is what happened.
            // The next statement connects again.
            db.close();
            return;
        }
        const QString text = errorText(error);
        throw DatabaseError(QStringLiteral("Não foi possível desfazer a transação: %1").arg(text), text);
    }
}

qint64 Connection::nextGeneratorValue(const QString &generator, qint64 step)
{
    // A generator name cannot be a parameter, so only a plain name may reach the SQL text.
    if (!isPlainIdentifier(generator))
        throw DatabaseError(QStringLiteral("Nome de gerador inválido: %1").arg(generator));
    const QString sql = QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator.toUpper()).arg(step);
    QSqlQuery query(database());
    bool ok = query.prepare(sql) && query.exec() && query.next();
    // A value drawn twice is only a gap in the keys.
    if (!ok && recoverLostLink(query.lastError())) {
        query = QSqlQuery(database());
        ok = query.prepare(sql) && query.exec() && query.next();
    }
    if (!ok) {
        const QString text = errorText(query.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível ler o gerador %1: %2").arg(generator, text), text);
    }
    return query.value(0).toLongLong();
}

QStringList Connection::tableColumns(const QString &table)
{
    const QString key = table.toUpper();
    auto it = m_columns.constFind(key);
    if (it != m_columns.constEnd())
        return *it;
    const auto read = [&](QSqlQuery &query) {
        if (!query.prepare(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                          "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION")))
            return false;
        // Unquoted names are kept in upper case by the database; quoted ones as written.
        query.addBindValue(isPlainIdentifier(table) ? key : table);
        return query.exec();
    };
    QSqlQuery query(database());
    bool ok = read(query);
    if (!ok && recoverLostLink(query.lastError())) {
        query = QSqlQuery(database());
        ok = read(query);
    }
    if (!ok) {
        const QString text = errorText(query.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível ler as colunas de %1: %2").arg(table, text), text);
    }
    QStringList columns;
    while (query.next())
        columns << query.value(0).toString();
    m_columns.insert(key, columns);
    return columns;
}

bool Connection::isPlainIdentifier(QStringView name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return plain.match(name).hasMatch();
}

QString Connection::sqlName(const QString &name)
{
    static const QRegularExpression upperPlain(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    if (upperPlain.match(name).hasMatch())
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace kivo
