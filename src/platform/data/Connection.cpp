#include "platform/data/Connection.h"

#include "platform/data/DatabaseError.h"

#include <QAtomicInteger>
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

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

    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    if (!db.isValid())
        throw DatabaseError(QStringLiteral("O driver do Firebird (QIBASE) não está disponível"));
    QString name = settings.database;
    if (settings.protocol == ConnectionSettings::Protocol::TCPIP)
        name = QStringLiteral("%1/%2:%3").arg(settings.server).arg(settings.port).arg(settings.database);
    db.setDatabaseName(name);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        const QString text = errorText(db.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(name, text), text);
    }
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (m_inTransaction && db.isOpen())
        db.rollback();
    m_inTransaction = false;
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
    if (!db.transaction()) {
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
        const QString text = errorText(db.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível confirmar a transação: %1").arg(text), text);
    }
    m_inTransaction = false;
    notifyCommitted();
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
    QSqlDatabase db = database();
    if (!db.rollback()) {
        const QString text = errorText(db.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível desfazer a transação: %1").arg(text), text);
    }
}

qint64 Connection::nextGeneratorValue(const QString &generator, qint64 step)
{
    // A generator name cannot be a parameter, so only a plain name may reach the SQL text.
    if (!isPlainIdentifier(generator))
        throw DatabaseError(QStringLiteral("Nome de gerador inválido: %1").arg(generator));
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator.toUpper()).arg(step));
    if (!query.exec() || !query.next()) {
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
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                 "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"));
    // Unquoted names are kept in upper case by the database; quoted ones as written.
    query.addBindValue(isPlainIdentifier(table) ? key : table);
    if (!query.exec()) {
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
