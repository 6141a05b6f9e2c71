#pragma once

#include "platform/money/Decimal.h"

#include <QString>

namespace kivo {

// One row of FORMA_PAGAMENTO as the payment screen lists it. How a payment is booked depends
// only on `tipo`; `tecla` is just the letter that picks it on the screen.
struct FormaPagamento {
    int codigo = 0;
    QString descricao;
    QString tipo;    // 'D' cash, 'E' debit, 'C' credit, 'B' PIX, 'F'/'Q' on term, others plain
    QString tecla;
    Decimal taxa;    // fee percentage
    int dias = 0;
    int fkContaDestino = 0;
    int parcelas = 0;
    int intervalo = 0;
    QString geraCR;
};

}  // namespace kivo
