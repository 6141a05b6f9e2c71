#pragma once

#include "platform/money/Currency.h"

#include <QString>

namespace kivo {

// One payment chosen on the payment screen, as the order printout reads it.
struct PagamentoEscolhido {
    QString descricao;  // DESCRICAO_FORMA
    QString tipo;       // TIPO of the payment method ("F": on term)
    Currency valor;     // VALOR
};

}  // namespace kivo
