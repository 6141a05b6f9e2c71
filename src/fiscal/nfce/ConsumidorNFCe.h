#pragma once

#include <QString>

namespace kivo {

// The consumer the emission form identifies for the NFC-e (its one identification row): the
// recipient group is filled from it as typed.
struct ConsumidorNFCe {
    QString CNPJ_CPF;  // as shown, with or without its mask
    QString RAZAO;
    QString FONE;
    QString CEP;
    QString ENDERECO;
    QString NUMERO;
    QString BAIRRO;
    int CODMUN = 0;  // IBGE city code
    QString MUNICIPIO;
    QString UF;

    bool operator==(const ConsumidorNFCe &) const = default;
};

}  // namespace kivo
