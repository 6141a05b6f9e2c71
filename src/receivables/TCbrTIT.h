#pragma once

#include <functional>

namespace kivo {

class Connection;

// Next key of CBR_TITULOS.
class TCbrTIT {
public:
    explicit TCbrTIT(Connection &conexao) : m_conexao([&conexao]() -> Connection & { return conexao; }) {}
    // The connection as it is when a key is drawn (the start-up's object exists before it).
    explicit TCbrTIT(std::function<Connection &()> conexao) : m_conexao(std::move(conexao)) {}
    // "Erro na geração do identificador dos Titulos!" when no key could be drawn.
    int GetNewID();

private:
    std::function<Connection &()> m_conexao;
};

}  // namespace kivo
