/*
 * Supplies the method name and the parameters of a payment status request, while the base class
 * writes the frame around them. The identifier and the validator key go to the base constructor,
 * so they are not among the parameters here.
 */
#include "dfe/ws/vfpe/TStatusPagamentoW.h"

#include "dfe/ws/vfpe/TStatusPagamento.h"

using namespace Qt::StringLiterals;

namespace kivo {

TStatusPagamentoW::TStatusPagamentoW(const TStatusPagamento &status)
    : TVFPeRequisicaoW(u"EnviarStatusPagamento"_s, status.Identificador, status.ChaveAcessoValidador), m_status(status)
{
}

// Called by GerarXml inside the open Parametros group. Each call appends one name and value pair,
// so the order of these lines is the order in the XML.
void TStatusPagamentoW::GerarParametros()
{
    const TStatusPagamento &s = m_status;
    Parametro(u"CodigoAutorizacao"_s, TTipoCampo::tcStr, s.CodigoAutorizacao);
    Parametro(u"Bin"_s, TTipoCampo::tcStr, s.Bin);
    Parametro(u"DonoCartao"_s, TTipoCampo::tcStr, s.DonoCartao);
    Parametro(u"DataExpiracao"_s, TTipoCampo::tcStr, s.DataExpiracao);
    Parametro(u"InstituicaoFinanceira"_s, TTipoCampo::tcStr, s.InstituicaoFinanceira);
    Parametro(u"Parcelas"_s, TTipoCampo::tcInt, s.Parcelas);
    Parametro(u"CodigoPagamento"_s, TTipoCampo::tcStr, s.CodigoPagamento);
    Parametro(u"ValorPagamento"_s, TTipoCampo::tcDe2, s.ValorPagamento);
    Parametro(u"idFila"_s, TTipoCampo::tcInt, s.IDFila);
    Parametro(u"Tipo"_s, TTipoCampo::tcStr, s.Tipo);
    Parametro(u"UltimosQuatroDigitos"_s, TTipoCampo::tcInt, s.UltimosQuatroDigitos);
}

}  // namespace kivo
