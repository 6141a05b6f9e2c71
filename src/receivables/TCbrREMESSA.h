#pragma once

namespace kivo {

class Connection;

// Next key of CBR_REMESSA.
class TCbrREMESSA {
public:
    explicit TCbrREMESSA(Connection &conexao) : m_conexao(conexao) {}
    // "Erro na geração do identificador das Remessas!" when no key could be drawn.
    int GetNewID();

private:
    Connection &m_conexao;
};

}  // namespace kivo
