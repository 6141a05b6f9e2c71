#pragma once

#include <QString>

namespace kivo {

// The payee of the slips: the company and its account at the bank.
struct Cedente {
    enum class Pessoa { Fisica, Juridica };
    QString nome;
    Pessoa tipoInscricao = Pessoa::Juridica;
    QString cnpjCpf;
    QString codigoCedente;
    QString digitoCedente;
    QString convenio;
    QString modalidade;
    QString agencia;
    QString agenciaDigito;
    QString agenciaContaDigito;
    QString conta;
    QString contaDigito;
    QString logradouro;
    QString complemento;
    QString bairro;
    QString cidade;
    QString cep;
    QString uf;
    QString telefone;
};

}  // namespace kivo
