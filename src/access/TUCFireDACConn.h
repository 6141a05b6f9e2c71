#pragma once

#include "access/TUCDataConnector.h"

namespace kivo {

class Connection;

// The connector over the program's one database connection. Outside a transaction the
// connection commits every statement as it runs.
class TUCFireDACConn : public TUCDataConnector {
public:
    explicit TUCFireDACConn(Connection *connection = nullptr) : Connection_(connection) {}

    Connection *connection() const { return Connection_; }
    void setConnection(Connection *connection) { Connection_ = connection; }

    // Without a connection nothing runs.
    void UCExecSQL(const QString &sql, const QVariantMap &parametros = {}) override;
    UCDataset UCGetSQLDataset(const QString &sql, const QVariantMap &parametros = {}) override;
    bool UCFindTable(const QString &tabela) override;
    bool UCFindFieldTable(const QString &tabela, const QString &campo) override;
    bool UCFindDataConnection() override;
    QString GetDBObjectName() override;
    QString GetTransObjectName() override { return {}; }
    void UCStartTransaction() override;
    void UCCommit() override;
    void UCRollback() override;
    void OrderBy(UCDataset &dataset, const QString &campo) override;

private:
    Connection *Connection_;
};

}  // namespace kivo
