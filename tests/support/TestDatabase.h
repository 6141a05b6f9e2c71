#pragma once

#include "platform/data/Connection.h"
#include "platform/data/ConnectionSettings.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace kivo::test {

// A fresh database for one test or suite: a copy of a template the build made from db/
// (schema only, or with the demo shop) in its own temporary folder, with a connection open
// on it. The folder goes away with the object.
//
// Access::Embedded opens the file with the embedded engine. Access::Server opens the same
// kind of copy through the Firebird server named by KIVO_FB_SERVER ("host/port:user:password");
// check serverAvailable() first and skip when it is not.
class TestDatabase {
public:
    enum class Template { Schema, Demo };
    enum class Access { Embedded, Server };

    explicit TestDatabase(Template which = Template::Schema, Access access = Access::Embedded);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    Connection &connection() { return *m_connection; }
    QString path() const { return m_path; }
    ConnectionSettings settings() const { return m_settings; }
    // A second connection to the same database, as another terminal would have.
    std::unique_ptr<Connection> openAnother() const;
    // A statement on this connection with named parameters; the rows it changed.
    int exec(const QString &sql, const QVariantMap &params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantMap &params = {});

    static QString templatePath(Template which);
    static bool serverAvailable();
    // The server's address and login from KIVO_FB_SERVER, for the given database file.
    static std::optional<ConnectionSettings> serverSettings(const QString &databasePath);

private:
    QTemporaryDir m_dir;
    QString m_path;
    ConnectionSettings m_settings;
    std::unique_ptr<Connection> m_connection;
};

}  // namespace kivo::test
