/*
 * Declares the writer that turns a TRespostaFiscal into a validator request.
 */
#pragma once

#include "dfe/ws/vfpe/TVFPeRequisicaoW.h"

namespace kivo {

class TRespostaFiscal;

class TRespostaFiscalW : public TVFPeRequisicaoW {
public:
    explicit TRespostaFiscalW(const TRespostaFiscal &resposta);

protected:
    void GerarParametros() override;

private:
    // Not owned; must outlive the writer.
    const TRespostaFiscal &m_resposta;
};

}  // namespace kivo
