#pragma once

#include "platform/money/Decimal.h"

#include <QString>

namespace kivo {

// The credit summary of the financial page: the limit, what the receivables shown add up to, and
// what is left; the texts as the page shows them.
struct ResumoCredito {
    Decimal limite;
    Decimal comprado;

    Decimal saldo() const { return limite - comprado; }
    bool saldoPositivo() const { return saldo() > Decimal(0); }
    QString textoCredito() const;   // "Vlr. Crédito.: R$1.000,00"
    QString textoComprado() const;  // "Vlr. Comprado.: R$0,00"
    QString textoSaldo() const;     // "Vlr. Saldo.: R$1.000,00" (navy when positive, red otherwise)
};

}  // namespace kivo
