/*
 * Copies the mail columns of a company's parameter row into a TEmail, deciphering the password on
 * the way. Both GetEmail overloads end in fill and differ only in how a column name becomes a
 * text: from the dataset's current row, or from a query run here.
 */
#include "app/TEmail.h"

#include "app/Crypt.h"
#include "platform/data/Connection.h"
#include "platform/data/DatasetBase.h"
#include "platform/data/Query.h"

#include <functional>

namespace kivo {

namespace {

void fill(TEmail &email, const std::function<QString(const QString &)> &column)
{
    email.usuario = column(QStringLiteral("EMAILUSER"));
    email.Senha = Crypt::apply(QStringLiteral("D"), column(QStringLiteral("EMAILSENHA")));
    email.servidor = column(QStringLiteral("EMAILHOST"));
    email.porta = column(QStringLiteral("EMAILPORTA"));
    if (column(QStringLiteral("EMAILSSL")) == u"S")
        email.SSL = true;
    if (column(QStringLiteral("EMAILTLS")) == u"S")
        email.TLS = true;
}

}  // namespace

void TEmail::GetEmail(const DatasetBase &parametros)
{
    fill(*this, [&](const QString &name) { return parametros.field(name).asString(); });
}

void TEmail::GetEmail(Connection &connection, qint64 empresa)
{
    // The column list must hold each name that fill asks for.
    Query query(connection, QStringLiteral(
        "SELECT FIRST 1 EMAILUSER, EMAILSENHA, EMAILHOST, EMAILPORTA, EMAILSSL, EMAILTLS "
        "FROM VENDAS_PARAMETROS WHERE EMPRESA = :ID"));
    query.setParam(QStringLiteral("ID"), empresa);
    query.open();
    // Without a row each column reads as an empty text, so neither flag is switched on.
    fill(*this, [&](const QString &name) { return query.isEmpty() ? QString() : query.value(name).toString(); });
}

}  // namespace kivo
