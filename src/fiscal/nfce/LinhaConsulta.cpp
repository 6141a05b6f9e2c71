/*
 * Runs one SQL text with its named parameters bound before it is opened, and leaves reading the
 * row to LinhaBanco::primeira.
 */
#include "fiscal/nfce/LinhaConsulta.h"

#include "app/LinhaBanco.h"
#include "platform/data/Query.h"

namespace kivo {

QVariantMap LinhaConsulta::primeira(Connection &conexao, const QString &sql, const QVariantMap &parametros)
{
    Query q(conexao, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return LinhaBanco::primeira(q);
}

}  // namespace kivo
