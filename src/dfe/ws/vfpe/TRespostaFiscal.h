#pragma once

#include <QString>

namespace kivo {

// Ties a payment of the validator's queue to the fiscal document it paid.
class TRespostaFiscal {
public:
    int Identificador = 0;
    QString ChaveAcessoValidador;
    int IDFila = 0;
    QString ChaveAcesso;
    QString Nsu;
    QString NumerodeAprovacao;
    QString Bandeira;
    QString Adquirente;
    QString CNPJ;
    QString ImpressaoFiscal;
    QString NumeroDocumento;

    void Clear() { *this = TRespostaFiscal(); }
    QString AsXMLString() const;
};

}  // namespace kivo
