/*
 * Asks the Firebird client library to describe a statement that Qt has already prepared, borrowing
 * the driver's native handle. Any precondition that fails, or a failed describe call, yields
 * nullopt instead of an error, so the caller must be ready to do without the description.
 */
#include "platform/data/ColunasFirebird.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <ibase.h>

#include <cstdlib>
#include <memory>

namespace kivo {

namespace {

// The descriptor comes from calloc, so it must be released with free, not delete.
struct LiberaSqlda {
    void operator()(XSQLDA *sqlda) const { std::free(sqlda); }
};
using Sqlda = std::unique_ptr<XSQLDA, LiberaSqlda>;

Sqlda novoSqlda(short colunas)
{
    Sqlda sqlda(static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(colunas))));
    if (sqlda) {
        sqlda->version = SQLDA_VERSION1;
        sqlda->sqln = colunas;
    }
    return sqlda;
}

QString texto(const char *valor, short tamanho)
{
    // The descriptor's names carry their own length and need not end in a zero byte.
    return QString::fromUtf8(valor, tamanho);
}

}  // namespace

std::optional<QList<ColunasFirebird::Coluna>> ColunasFirebird::descrever(const QSqlQuery &query)
{
    const QSqlResult *resultado = query.result();
    if (!resultado || !query.driver() || query.driver()->dbmsType() != QSqlDriver::Interbase)
        return std::nullopt;
    const QVariant handle = resultado->handle();
    // The handle's type is checked first, as toUInt() on another type could yield a number that is
    // no statement handle.
    if (handle.typeId() != QMetaType::UInt)
        return std::nullopt;
    isc_stmt_handle comando = handle.toUInt();
    if (!comando)
        return std::nullopt;

    ISC_STATUS_ARRAY status;
    Sqlda sqlda = novoSqlda(32);
    if (!sqlda || isc_dsql_describe(status, &comando, SQLDA_VERSION1, sqlda.get()))
        return std::nullopt;
    // sqld reports the columns the statement really has, even beyond the room offered. With 40
    // columns, the first call had space for 32, so a descriptor of 40 is allocated and filled
    // again.
    if (sqlda->sqld > sqlda->sqln) {
        sqlda = novoSqlda(sqlda->sqld);
        if (!sqlda || isc_dsql_describe(status, &comando, SQLDA_VERSION1, sqlda.get()))
            return std::nullopt;
    }
    QList<Coluna> colunas;
    colunas.reserve(sqlda->sqld);
    for (short i = 0; i < sqlda->sqld; ++i) {
        const XSQLVAR &v = sqlda->sqlvar[i];
        Coluna c;
        c.nome = texto(v.aliasname, v.aliasname_length).simplified();
        c.tabela = texto(v.relname, v.relname_length);
        c.tipo = v.sqltype;
        // Firebird stores decimal places as a negative scale: -2 becomes 2.
        c.escala = qAbs(int(v.sqlscale));
        c.tamanho = v.sqllen;
        colunas.append(c);
    }
    return colunas;
}

}  // namespace kivo
