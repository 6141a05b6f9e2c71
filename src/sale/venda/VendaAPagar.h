#pragma once

#include "sale/venda/TotalVenda.h"

#include <QString>

#include <functional>

class QWidget;

namespace kivo {

// What the sale screen hands to the payment screen when the operator finishes a sale (F5).
struct VendaAPagar {
    int idVenda = 0;     // VENDAS_MASTER.CODIGO
    TotalVenda total;    // the sale's subtotal, discount and surcharge when the screen was asked
    int idUsuario = 0;   // the operator
    QString pessoa;      // VENDAS_MASTER.NOME
};

// Shows the payment screen modally over `pai`; true when the sale was paid and finished
// (`var_Finalizou`). The program sets it at start-up: the sale library does not know the
// payment library, which sits on top of it.
using ReceberPagamento = std::function<bool(QWidget *pai, const VendaAPagar &venda)>;

}  // namespace kivo
