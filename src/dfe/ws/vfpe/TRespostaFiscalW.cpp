/*
 * Writes the parameters that link a queued payment to its fiscal document. Method name, identifier
 * and validator key go to the base class instead.
 */
#include "dfe/ws/vfpe/TRespostaFiscalW.h"

#include "dfe/ws/vfpe/TRespostaFiscal.h"

using namespace Qt::StringLiterals;

namespace kivo {

// The identifier is copied to the base here, so it must be set in the message before the writer is
// built.
TRespostaFiscalW::TRespostaFiscalW(const TRespostaFiscal &resposta)
    : TVFPeRequisicaoW(u"RespostaFiscal"_s, resposta.Identificador, resposta.ChaveAcessoValidador), m_resposta(resposta)
{
}

void TRespostaFiscalW::GerarParametros()
{
    const TRespostaFiscal &r = m_resposta;
    // The queue number is the one parameter sent as an integer.
    Parametro(u"idFila"_s, TTipoCampo::tcInt, r.IDFila);
    Parametro(u"ChaveAcesso"_s, TTipoCampo::tcStr, r.ChaveAcesso);
    Parametro(u"Nsu"_s, TTipoCampo::tcStr, r.Nsu);
    Parametro(u"NumerodeAprovacao"_s, TTipoCampo::tcStr, r.NumerodeAprovacao);
    Parametro(u"Bandeira"_s, TTipoCampo::tcStr, r.Bandeira);
    Parametro(u"Adquirente"_s, TTipoCampo::tcStr, r.Adquirente);
    Parametro(u"CNPJ"_s, TTipoCampo::tcStr, r.CNPJ);
    Parametro(u"ImpressaoFiscal"_s, TTipoCampo::tcStr, r.ImpressaoFiscal);
    Parametro(u"NumeroDocumento"_s, TTipoCampo::tcStr, r.NumeroDocumento);
}

}  // namespace kivo
