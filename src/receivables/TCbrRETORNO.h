#pragma once

#include <functional>

namespace kivo {

class Connection;

// Next keys of CBR_RETORNO and of the titles of one return.
class TCbrRETORNO {
public:
    explicit TCbrRETORNO(Connection &conexao) : m_conexao([&conexao]() -> Connection & { return conexao; }) {}
    // The connection as it is when a key is drawn (the start-up's object exists before it).
    explicit TCbrRETORNO(std::function<Connection &()> conexao) : m_conexao(std::move(conexao)) {}
    int GetNewIDCBR_RETORNO();
    int GetNewIDCBR_RETORNO_TITULOS(int vID_CBR_RETORNO);

private:
    std::function<Connection &()> m_conexao;
};

}  // namespace kivo
