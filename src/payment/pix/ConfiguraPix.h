#pragma once

#include <QString>

namespace kivo {

class Connection;

// The receiving settings of the checkout (the first CONFIGURA_PIX row whose SITUACAO is
// 'ATIVO'). With no such row every field is empty.
struct ConfiguraPix {
    QString chave;           // CHAVE_PIX
    QString beneficiario;    // BENEFICIARIO
    QString cidade;          // CIDADE
    QString identificacao;   // IDENTIFICACAO (prefix of the transaction id)
    QString banco;           // BANCO_RECEBER (shown only)

    static ConfiguraPix carrega(Connection &conexao);
};

}  // namespace kivo
