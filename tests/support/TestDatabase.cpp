/*
 * Gives a test its own Firebird database by copying a template file into a temporary folder and
 * opening a connection on the copy. The connection is either embedded or through the server
 * described in KIVO_FB_SERVER. The constructor throws when the folder, the copy or the server
 * settings fail, so a finished object has a path, settings and a connection. openAnother() reuses
 * those same settings, while exec() and scalar() run one query each on the main connection.
 */
#include "support/TestDatabase.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"

#include <QFile>
#include <QFileDevice>

#include <stdexcept>

namespace kivo::test {

QString TestDatabase::templatePath(Template which)
{
    return QStringLiteral(KIVO_BINARY_DIR "/db/") + (which == Template::Demo ? QStringLiteral("demo.fdb")
                                                                              : QStringLiteral("schema.fdb"));
}

// Looks at the variable alone: it neither parses the value nor contacts the server.
bool TestDatabase::serverAvailable()
{
    return !qEnvironmentVariable("KIVO_FB_SERVER").trimmed().isEmpty();
}

std::optional<ConnectionSettings> TestDatabase::serverSettings(const QString &databasePath)
{
    // With "localhost/3051:ana:x:y" the server is localhost, the port 3051, the user ana and the
    // password "x:y": only the first two colons divide the text.
    const QString server = qEnvironmentVariable("KIVO_FB_SERVER").trimmed();
    const qsizetype userAt = server.indexOf(QLatin1Char(':'));
    const qsizetype passwordAt = userAt < 0 ? -1 : server.indexOf(QLatin1Char(':'), userAt + 1);
    // Fewer than two colons, or no variable at all, means there is no complete login.
    if (passwordAt < 0)
        return std::nullopt;
    const QString address = server.left(userAt);
    ConnectionSettings settings;
    settings.protocol = ConnectionSettings::Protocol::TCPIP;
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    settings.server = slash < 0 ? address : address.left(slash);
    // 3050 is Firebird's standard port.
    settings.port = slash < 0 ? 3050 : address.mid(slash + 1).toInt();
    settings.user = server.mid(userAt + 1, passwordAt - userAt - 1);
    settings.password = server.mid(passwordAt + 1);
    settings.database = databasePath;
    return settings;
}

TestDatabase::TestDatabase(Template which, Access access)
{
    if (!m_dir.isValid())
        throw std::runtime_error("TestDatabase: no temporary folder");
    m_path = m_dir.filePath(QStringLiteral("test.fdb"));
    const QString source = templatePath(which);
    if (!QFile::copy(source, m_path))
        throw std::runtime_error(("TestDatabase: cannot copy " + source).toStdString());
    // QFile::copy carries over the template's permissions, which may be read-only, so the copy is
    // made writable here, for a server under another user too.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    // QTemporaryDir creates a folder that its owner alone can enter, so file permissions would not
    // be enough.
    if (access == Access::Server) {
        // The server may run as its own user: it must reach the folder and write the file.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther);
        auto settings = serverSettings(m_path);
        if (!settings)
            throw std::runtime_error("TestDatabase: KIVO_FB_SERVER is not set");
        m_settings = *settings;
    } else {
        m_settings.protocol = ConnectionSettings::Protocol::Local;
        m_settings.database = m_path;
        // No password is given, as the embedded engine does not check one.
        m_settings.user = QStringLiteral("SYSDBA");
    }
    m_connection = std::make_unique<Connection>();
    m_connection->open(m_settings);
}

TestDatabase::~TestDatabase()
{
    // Closed while the folder still exists; m_dir removes it when the members are destroyed.
    if (m_connection)
        m_connection->close();
}

// The caller owns the result and should release it before this object, whose end deletes the
// database file.
std::unique_ptr<Connection> TestDatabase::openAnother() const
{
    auto connection = std::make_unique<Connection>();
    connection->open(m_settings);
    return connection;
}

int TestDatabase::exec(const QString &sql, const QVariantMap &params)
{
    Query query(connection(), sql);
    // The map's keys are the parameter names, and the values are bound before the statement runs.
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    return query.exec();
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantMap &params)
{
    Query query(connection(), sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    return query.openScalar();
}

}  // namespace kivo::test
