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

}  // namespace kivo
