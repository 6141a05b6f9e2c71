#pragma once

#include <QString>

namespace kivo {

class ClienteConsultas;

// `ConsultarCNPJ` of the routines module: a company by its CNPJ from the registry's "companies"
// service, its result kept as text fields until the next look-up. A service the consumer
// identification of a note calls as well as anything else that identifies a company.
class ConsultaEmpresas {
public:
    QString Cnpj;
    QString RazaoSocial;
    QString Fantasia;
    QString IE;  // "ISENTO" unless the SINTEGRA registrations give one (the last)
    QString CNAE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Ibge;
    QString Cidade;
    QString UF;
    QString CEP;
    QString Email;
    QString Telefone;

    // GET <companies base>/companies/<cnpj>?sintegra_max_age=30. Starts from empty fields; the
    // CNPJ is checked before it goes into the address. Throws ErroConsulta as TCnpj::BuscaCNPJ.
    // A 200 whose tax_id is empty leaves Cnpj empty: the caller's "not found".
    void ConsultarCNPJ(const ClienteConsultas &cliente, const QString &cnpj);

    void limpa() { *this = ConsultaEmpresas(); }
};

}  // namespace kivo
