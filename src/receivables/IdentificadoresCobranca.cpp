/*
 * Passes the connection callback on to four of the five objects it makes; TUtil is built without
 * one.
 */
#include "receivables/IdentificadoresCobranca.h"

namespace kivo {

IdentificadoresCobranca::IdentificadoresCobranca(std::function<Connection &()> conexao)
    : m_remessa(std::make_unique<TCbrREMESSA>(conexao)), m_titulos(std::make_unique<TCbrTIT>(conexao)),
      m_db(std::make_unique<TDB>(conexao)), m_util(std::make_unique<TUtil>()),
      m_retorno(std::make_unique<TCbrRETORNO>(conexao))
{
}

}  // namespace kivo
