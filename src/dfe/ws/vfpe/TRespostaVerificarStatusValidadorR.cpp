/*
 * Fills the state of a queued payment from the validator's XML. One reader over the whole text
 * serves every tag lookup, and the integrator's part is read separately from the same text.
 */
#include "dfe/ws/vfpe/TRespostaVerificarStatusValidadorR.h"

#include "dfe/texto/TLeitor.h"
#include "dfe/ws/vfpe/TRespostaVerificarStatusValidador.h"
#include "platform/money/Decimal.h"

using namespace Qt::StringLiterals;

namespace kivo {

bool TRespostaVerificarStatusValidadorR::LerXml(const QString &xml)
{
    TLeitor l;
    l.Arquivo = xml;
    l.Grupo = xml;
    TRespostaVerificarStatusValidador &r = m_resposta;
    // Both helpers capture the reader by reference, so they are valid only inside this method.
    const auto texto = [&l](const QString &tag) { return l.rCampo(TTipoCampo::tcStr, tag).toString(); };
    const auto inteiro = [&l](const QString &tag) { return l.rCampo(TTipoCampo::tcInt, tag).toInt(); };
    r.CodigoAutorizacao = texto(u"CodigoAutorizacao"_s);
    r.Bin = texto(u"Bin"_s);
    r.DonoCartao = texto(u"DonoCartao"_s);
    r.DataExpiracao = texto(u"DataExpiracao"_s);
    r.InstituicaoFinanceira = texto(u"InstituicaoFinanceira"_s);
    r.Parcelas = inteiro(u"Parcelas"_s);
    r.UltimosQuatroDigitos = inteiro(u"UltimosQuatroDigitos"_s);
    r.CodigoPagamento = texto(u"CodigoPagamento"_s);
    // Read as Decimal, then stored as double like the other amounts of these messages.
    r.ValorPagamento = l.rCampo(TTipoCampo::tcDe10, u"ValorPagamento"_s).value<Decimal>().toDouble();
    r.IDFila = inteiro(u"idFila"_s);
    r.Tipo = texto(u"Tipo"_s);
    r.Retorno = texto(u"retorno"_s);
    // Fills the session, code and value of the integrator itself, apart from the validator's
    // fields above.
    r.IntegradorResposta.LerResposta(xml);
    return true;
}

}  // namespace kivo
