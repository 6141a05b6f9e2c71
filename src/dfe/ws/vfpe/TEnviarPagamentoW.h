#pragma once

#include "dfe/ws/vfpe/TVFPeRequisicaoW.h"

namespace kivo {

class TEnviarPagamento;

class TEnviarPagamentoW : public TVFPeRequisicaoW {
public:
    explicit TEnviarPagamentoW(const TEnviarPagamento &pagamento);

    // The amount as the test kit reads it: the shortest form, "," for decimals, no grouping.
    static QString ValorDoKitDeTeste(double valor);

protected:
    void GerarParametros() override;

private:
    const TEnviarPagamento &m_pagamento;
};

}  // namespace kivo
