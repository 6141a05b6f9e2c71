/*
 * Holds a guard only when no transaction was running on the connection, so commit() has nothing to
 * do in a joined group.
 */
#include "sale/venda/TransacaoUnica.h"

#include "platform/data/Connection.h"
#include "platform/data/TransactionGuard.h"

namespace kivo {

TransacaoUnica::TransacaoUnica(Connection &conexao)
{
    if (!conexao.inTransaction())
        m_guarda = std::make_unique<TransactionGuard>(conexao);
}

TransacaoUnica::~TransacaoUnica() = default;

void TransacaoUnica::commit()
{
    if (m_guarda)
        m_guarda->commit();
}

}  // namespace kivo
