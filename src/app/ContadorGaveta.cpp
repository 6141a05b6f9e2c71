#include "app/ContadorGaveta.h"

#include "platform/data/Connection.h"
#include "platform/data/Query.h"

namespace kivo {

void ContadorGaveta::contaAbertura(Connection &conexao, int lote)
{
    Query conta(conexao, QStringLiteral("UPDATE GAVETA SET QTD_ABERTO = COALESCE(QTD_ABERTO, 0) + 1 WHERE FLAG = :LOTE"));
    conta.setParam(QStringLiteral("LOTE"), lote);
    conta.exec();
    conexao.commitRetaining();
}

void ContadorGaveta::criaContador(Connection &conexao, int lote)
{
    if (lote <= 0)
        return;
    Query cria(conexao, QStringLiteral(
        "INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) "
        "SELECT (SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM GAVETA), :LOTE, 0 FROM RDB$DATABASE "
        "WHERE NOT EXISTS (SELECT 1 FROM GAVETA WHERE FLAG = :LOTE_EXISTE)"));
    cria.setParam(QStringLiteral("LOTE"), lote);
    cria.setParam(QStringLiteral("LOTE_EXISTE"), lote);
    cria.exec();
}

}  // namespace kivo
