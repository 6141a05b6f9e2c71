/*
 * Writes one payment status held by reference, so the status must stay alive until GerarXml has
 * run.
 */
#pragma once

#include "dfe/ws/vfpe/TVFPeRequisicaoW.h"

namespace kivo {

class TStatusPagamento;

class TStatusPagamentoW : public TVFPeRequisicaoW {
public:
    explicit TStatusPagamentoW(const TStatusPagamento &status);

protected:
    void GerarParametros() override;

private:
    const TStatusPagamento &m_status;
};

}  // namespace kivo
