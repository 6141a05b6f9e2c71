#pragma once

#include "platform/money/Currency.h"

#include <QList>
#include <QString>

namespace kivo {

// What the payment screen hands to the fiscal issuing: each chosen payment (its method's TIPO
// letter and amount) and the sale's TOTAL and TROCO as the screen booked them.
struct VendaPagaNFCe {
    struct Pagamento {
        QString tipo;
        Currency valor;
    };
    QList<Pagamento> pagamentos;
    Currency total;
    Currency troco;
};

}  // namespace kivo
