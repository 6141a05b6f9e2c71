#pragma once

#include "platform/data/Dataset.h"

namespace kivo {

class Decimal;
class TDados;

// The variants of one product (PRODUTO_GRADE): CODIGO, FK_PRODUTO, DESCRICAO, QTD and PRECO,
// by description, open from the start. PRECO_VENDA (",0.00") is what a variant sells for: its
// own PRECO, or the product's price where PRECO is 0.
class GradeProduto {
public:
    GradeProduto(TDados &dados, int produto, const Decimal &precoProduto);
    GradeProduto(const GradeProduto &) = delete;
    GradeProduto &operator=(const GradeProduto &) = delete;

    Dataset grade;

    bool vazia() const;
    int codigo() const;  // of the current variant
    Decimal preco() const;  // PRECO_VENDA of the current variant
};

}  // namespace kivo
