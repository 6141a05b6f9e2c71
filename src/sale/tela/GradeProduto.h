#pragma once

#include "platform/data/Dataset.h"

namespace kivo {

class Decimal;
class TDados;

// The variants of one product (PRODUTO_GRADE): CODIGO, FK_PRODUTO, DESCRICAO, QTD and PRECO
// (shown as ",0.00"), by description, open from the start.
class GradeProduto {
public:
    GradeProduto(TDados &dados, int produto);
    GradeProduto(const GradeProduto &) = delete;
    GradeProduto &operator=(const GradeProduto &) = delete;

    Dataset grade;

    bool vazia() const;
    int codigo() const;  // of the current variant
    Decimal preco() const;
};

}  // namespace kivo
