/*
 * Reads a payment status answer through TVFPeRetornoR, which fills the return text and the
 * integrator's part.
 */
#include "dfe/ws/vfpe/TRespostaStatusPagamentoR.h"

#include "dfe/ws/vfpe/TRespostaStatusPagamento.h"
#include "dfe/ws/vfpe/TVFPeRetornoR.h"

namespace kivo {

bool TRespostaStatusPagamentoR::LerXml(const QString &xml)
{
    TVFPeRetornoR::Ler(xml, m_resposta.Retorno, m_resposta.IntegradorResposta);
    return true;
}

}  // namespace kivo
