#pragma once

#include "access/UCDataset.h"

#include <QString>
#include <QVariantMap>

namespace kivo {

// The user-access component's only way to the database. Values that come from people
// (logins, names, passwords) always travel as bound parameters (":name" in the text).
class TUCDataConnector {
public:
    virtual ~TUCDataConnector() = default;

    virtual void UCExecSQL(const QString &sql, const QVariantMap &parametros = {}) = 0;
    virtual UCDataset UCGetSQLDataset(const QString &sql, const QVariantMap &parametros = {}) = 0;
    virtual bool UCFindTable(const QString &tabela) = 0;
    virtual bool UCFindFieldTable(const QString &tabela, const QString &campo) = 0;
    virtual bool UCFindDataConnection() = 0;
    virtual QString GetDBObjectName() = 0;
    virtual QString GetTransObjectName() = 0;
    // A group of statements that must land together (UCTransacao starts and ends it).
    virtual void UCStartTransaction() = 0;
    virtual void UCCommit() = 0;
    virtual void UCRollback() = 0;
    // Sorts ascending by the column, or descending when it is already sorted ascending by it.
    virtual void OrderBy(UCDataset &dataset, const QString &campo);
};

}  // namespace kivo
