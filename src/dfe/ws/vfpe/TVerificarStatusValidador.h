#pragma once

#include <QString>

namespace kivo {

// Asks the payment validator for the state of a queued payment.
class TVerificarStatusValidador {
public:
    int Identificador = 0;
    QString ChaveAcessoValidador;
    int IDFila = 0;
    QString CNPJ;

    void Clear() { *this = TVerificarStatusValidador(); }
    QString AsXMLString() const;
};

}  // namespace kivo
