#pragma once

#include <functional>

namespace kivo {

class Connection;

// Next key of CBR_REMESSA.
class TCbrREMESSA {
public:
    explicit TCbrREMESSA(Connection &conexao) : m_conexao([&conexao]() -> Connection & { return conexao; }) {}
    // The connection as it is when a key is drawn (the start-up's object exists before it).
    explicit TCbrREMESSA(std::function<Connection &()> conexao) : m_conexao(std::move(conexao)) {}
    // "Erro na geração do identificador das Remessas!" when no key could be drawn.
    int GetNewID();

private:
    std::function<Connection &()> m_conexao;
};

}  // namespace kivo
