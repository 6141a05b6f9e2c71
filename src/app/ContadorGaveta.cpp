/*
 * Keeps one GAVETA row per cash session, found by FLAG: criaContador() adds it with zero openings
 * and contaAbertura() adds one each time. The first leaves the commit to its caller, the second
 * commits by itself.
 */
#include "app/ContadorGaveta.h"

#include "app/GeradorChaves.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

namespace kivo {

void ContadorGaveta::contaAbertura(Connection &conexao, int lote)
{
    // The database does the sum, so no count is read here and written back stale; a null count
    // becomes 1.
    Query conta(conexao, QStringLiteral("UPDATE GAVETA SET QTD_ABERTO = COALESCE(QTD_ABERTO, 0) + 1 WHERE FLAG = :LOTE"));
    conta.setParam(QStringLiteral("LOTE"), lote);
    conta.exec();
    conexao.commitRetaining();
}

void ContadorGaveta::criaContador(Connection &conexao, GeradorChaves &chaves, int lote)
{
    // Zero or a negative number is no session, so no row is made for it.
    if (lote <= 0)
        return;
    Query existe(conexao, QStringLiteral("SELECT COUNT(*) FROM GAVETA WHERE FLAG = :LOTE"));
    existe.setParam(QStringLiteral("LOTE"), lote);
    if (FieldValue::toInt(existe.openScalar()) > 0)
        return;
    // The key comes from the key generator, which draws another one when a terminal took it meanwhile.
    chaves.insere(QStringLiteral("GAVETA"), [&](int codigo) {
        // Built inside the callback, because it may run again with another code after a clash.
        Query cria(conexao, QStringLiteral("INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (:CODIGO, :LOTE, 0)"));
        cria.setParam(QStringLiteral("CODIGO"), codigo);
        cria.setParam(QStringLiteral("LOTE"), lote);
        cria.exec();
    });
}

}  // namespace kivo
