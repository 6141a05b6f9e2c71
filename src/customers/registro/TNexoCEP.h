#pragma once

#include <QList>
#include <QString>

namespace kivo {

class ClienteConsultas;

// The postal-code look-up: the address of a CEP from the postal-code service (its base address
// and access key are settings). The answer is the service's JSON: "resultado" "0" when the CEP
// is unknown, otherwise "tipo_logradouro", "logradouro", "complemento", "bairro", "cidade" and
// "uf" as the service writes them.
class TNexoCEP {
public:
    struct Endereco {
        QString tipoLogradouro;
        QString logradouro;
        QString complemento;
        QString bairro;
        QString municipio;
        QString uf;
    };

    // GET <base>?cep=<8 digits>&formato=json with the access key in the Authorization header.
    // The addresses found (none for an unknown CEP). Throws ErroConsulta: Documento for a CEP
    // that is not eight digits, Rede, NaoEncontrado, Resposta.
    static QList<Endereco> BuscarPorCEP(const ClienteConsultas &cliente, const QString &cep);
};

}  // namespace kivo
