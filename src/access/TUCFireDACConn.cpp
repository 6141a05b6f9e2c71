/*
 * Runs SQL through one Connection held by pointer and answers catalogue questions about a Firebird
 * database. Statements and queries meet in executa, which binds the parameters and turns a driver
 * failure into DatabaseError, while exige checks the connection first and raises the same type.
 * UCFindTable and UCFindFieldTable are queries too: their answer is whether a row came back.
 */
#include "access/TUCFireDACConn.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kivo {

namespace {

QSqlQuery executa(Connection &c, const QString &sql, const QVariantMap &parametros)
{
    QSqlQuery q(c.database());
    // Rows are read once, front to back, so the driver need not keep earlier ones for going back.
    q.setForwardOnly(true);
    bool ok;
    if (parametros.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            // Map keys come without the colon: the key TABELA is bound to the placeholder :TABELA.
            for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
                q.bindValue(QLatin1Char(':') + it.key(), it.value());
            ok = q.exec();
        }
    }
    if (!ok)
        throw DatabaseError(q.lastError().text(), q.lastError().databaseText());
    return q;
}

Connection &exige(Connection *c)
{
    if (c == nullptr || !c->isOpen())
        throw DatabaseError(QStringLiteral("Sem conexão com o banco de dados"));
    return *c;
}

}  // namespace

void TUCFireDACConn::UCExecSQL(const QString &sql, const QVariantMap &parametros)
{
    if (Connection_ == nullptr)
        return;
    executa(exige(Connection_), sql, parametros);
}

UCDataset TUCFireDACConn::UCGetSQLDataset(const QString &sql, const QVariantMap &parametros)
{
    QSqlQuery q = executa(exige(Connection_), sql, parametros);
    // Taken before the first next(), so an empty result still carries its column names.
    const QSqlRecord r = q.record();
    QStringList colunas;
    for (int i = 0; i < r.count(); ++i)
        colunas << r.fieldName(i);
    QList<QVariantList> linhas;
    while (q.next()) {
        QVariantList linha;
        linha.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            linha << q.value(i);
        linhas << linha;
    }
    return UCDataset(colunas, linhas);
}

bool TUCFireDACConn::UCFindTable(const QString &tabela)
{
    // The catalogue pads names with blanks, hence TRIM; both sides are upper-cased, so "clientes"
    // finds CLIENTES. System tables and views are left out.
    return !UCGetSQLDataset(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                           "AND RDB$VIEW_BLR IS NULL AND UPPER(TRIM(RDB$RELATION_NAME)) = :TABELA"),
                            {{QStringLiteral("TABELA"), tabela.toUpper()}})
                .isEmpty();
}

bool TUCFireDACConn::UCFindFieldTable(const QString &tabela, const QString &campo)
{
    return !UCGetSQLDataset(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE UPPER(TRIM(RDB$RELATION_NAME)) = :TABELA "
                                           "AND UPPER(TRIM(RDB$FIELD_NAME)) = :CAMPO"),
                            {{QStringLiteral("TABELA"), tabela.toUpper()}, {QStringLiteral("CAMPO"), campo.toUpper()}})
                .isEmpty();
}

bool TUCFireDACConn::UCFindDataConnection()
{
    return Connection_ != nullptr && Connection_->isOpen();
}

QString TUCFireDACConn::GetDBObjectName()
{
    return Connection_ ? QStringLiteral("Conexao") : QString();
}

void TUCFireDACConn::UCStartTransaction()
{
    exige(Connection_).startTransaction();
}

void TUCFireDACConn::UCCommit()
{
    exige(Connection_).commit();
}

void TUCFireDACConn::UCRollback()
{
    exige(Connection_).rollback();
}

void TUCFireDACConn::OrderBy(UCDataset &dataset, const QString &campo)
{
    // The second argument is true when the dataset is already ordered by campo, which tells a
    // repeated request from a first one.
    dataset.ordena(campo, dataset.IndexFieldNames == campo);
}

}  // namespace kivo
