#pragma once

namespace kivo {

class Connection;

// Next keys of CBR_RETORNO and of the titles of one return.
class TCbrRETORNO {
public:
    explicit TCbrRETORNO(Connection &conexao) : m_conexao(conexao) {}
    int GetNewIDCBR_RETORNO();
    int GetNewIDCBR_RETORNO_TITULOS(int vID_CBR_RETORNO);

private:
    Connection &m_conexao;
};

}  // namespace kivo
