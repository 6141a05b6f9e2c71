#pragma once

#include <QString>

namespace kivo {

class ClienteConsultas;

// A company's registration data by its CNPJ, from the registry's "office" service. Each look-up
// starts from nothing: a value the answer lacks is empty (no field of the company asked before
// carries over), and a look-up that fails leaves every field empty.
class TCnpj {
public:
    QString Cnpj;
    QString RazaoSocial;
    QString Fantasia;
    QString IE;  // the number of the last of the state registrations
    int CNAE = 0;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Complemento;
    int Ibge = 0;
    QString Cidade;
    QString UF;
    QString CEP;
    QString Email;     // the address of the last e-mail
    QString Telefone;  // "(" + area + ")" + number of the last phone

    // GET <office base>/office/<cnpj>?simples=true&registrations=BR&strategy=CACHE_IF_ERROR.
    // The CNPJ is checked (characters and check digits) before it goes into the address;
    // `producao` is not used. Throws ErroConsulta: Documento for a CNPJ refused, NaoEncontrado
    // for an answer other than 200, Rede, Resposta for a body that is no JSON object or whose
    // activity or city code is no whole number.
    void BuscaCNPJ(const ClienteConsultas &cliente, const QString &cnpj, bool producao = true);

    void limpa() { *this = TCnpj(); }
};

}  // namespace kivo
