/*
 * Hands the method name, identifier and key to the base class for its frame, then adds idFila and
 * cnpj when GerarXml calls back.
 */
#include "dfe/ws/vfpe/TVerificarStatusValidadorW.h"

#include "dfe/ws/vfpe/TVerificarStatusValidador.h"

using namespace Qt::StringLiterals;

namespace kivo {

TVerificarStatusValidadorW::TVerificarStatusValidadorW(const TVerificarStatusValidador &consulta)
    : TVFPeRequisicaoW(u"VerificarStatusValidador"_s, consulta.Identificador, consulta.ChaveAcessoValidador), m_consulta(consulta)
{
}

void TVerificarStatusValidadorW::GerarParametros()
{
    Parametro(u"idFila"_s, TTipoCampo::tcInt, m_consulta.IDFila);
    Parametro(u"cnpj"_s, TTipoCampo::tcStr, m_consulta.CNPJ);
}

}  // namespace kivo
