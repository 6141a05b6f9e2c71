#pragma once

#include "fiscal/nfce/ConsumidorNFCe.h"
#include "platform/money/Currency.h"

#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// What the payment screen hands to the fiscal issuing: each chosen payment (its method's TIPO
// letter and amount) and the sale's TOTAL and TROCO as the screen booked them; the emission form
// adds the consumer it identified.
struct VendaPagaNFCe {
    struct Pagamento {
        QString tipo;
        Currency valor;
    };
    QList<Pagamento> pagamentos;
    Currency total;
    Currency troco;
    // Without one the recipient is the CPF/CNPJ typed for the receipt on the sale (CPF_NOTA).
    std::optional<ConsumidorNFCe> consumidor;
};

}  // namespace kivo
