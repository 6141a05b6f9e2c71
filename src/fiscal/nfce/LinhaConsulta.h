#pragma once

#include <QString>
#include <QVariantMap>

namespace kivo {

class Connection;

// The first row of a query with bound parameters, as column name (upper case) -> value; empty
// when there is none.
class LinhaConsulta {
public:
    static QVariantMap primeira(Connection &conexao, const QString &sql, const QVariantMap &parametros = {});
};

}  // namespace kivo
