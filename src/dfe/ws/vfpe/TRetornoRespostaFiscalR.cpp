/*
 * Fills the answer's identifier and integrator block through the shared single-value reader; true
 * comes back whatever the text held.
 */
#include "dfe/ws/vfpe/TRetornoRespostaFiscalR.h"

#include "dfe/ws/vfpe/TRetornoRespostaFiscal.h"
#include "dfe/ws/vfpe/TVFPeRetornoR.h"

namespace kivo {

bool TRetornoRespostaFiscalR::LerXml(const QString &xml)
{
    TVFPeRetornoR::Ler(xml, m_resposta.IdRespostaFiscal, m_resposta.IntegradorResposta);
    return true;
}

}  // namespace kivo
