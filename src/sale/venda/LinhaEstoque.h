#pragma once

#include "platform/money/Decimal.h"

namespace kivo {

// What one sale line holds of the stock: its product, variant and quantity. A line that came
// from a service order (OS 'S') had its stock moved by the order and holds none here.
struct LinhaEstoque {
    int codigo = 0;  // VENDAS_DETALHE.CODIGO
    int produto = 0;
    int grade = 0;
    Decimal qtd;
    bool os = false;
};

}  // namespace kivo
