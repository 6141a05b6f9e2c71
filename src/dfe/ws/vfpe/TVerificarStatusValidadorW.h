/*
 * Writes one status query held by reference; the query is read during GerarXml and must still
 * exist then.
 */
#pragma once

#include "dfe/ws/vfpe/TVFPeRequisicaoW.h"

namespace kivo {

class TVerificarStatusValidador;

class TVerificarStatusValidadorW : public TVFPeRequisicaoW {
public:
    explicit TVerificarStatusValidadorW(const TVerificarStatusValidador &consulta);

protected:
    void GerarParametros() override;

private:
    const TVerificarStatusValidador &m_consulta;
};

}  // namespace kivo
