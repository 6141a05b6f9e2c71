#pragma once

namespace kivo {

class Connection;

// Next key of CBR_TITULOS.
class TCbrTIT {
public:
    explicit TCbrTIT(Connection &conexao) : m_conexao(conexao) {}
    // "Erro na geração do identificador dos Titulos!" when no key could be drawn.
    int GetNewID();

private:
    Connection &m_conexao;
};

}  // namespace kivo
