/*
 * Fills a payment answer from the validator's XML by tag, then lets IntegradorResposta read its
 * own part.
 */
#include "dfe/ws/vfpe/TRespostaPagamentoR.h"

#include "dfe/texto/TLeitor.h"
#include "dfe/ws/vfpe/TRespostaPagamento.h"

using namespace Qt::StringLiterals;

namespace kivo {

bool TRespostaPagamentoR::LerXml(const QString &xml)
{
    TLeitor l;
    l.Arquivo = xml;
    l.Grupo = xml;
    TRespostaPagamento &r = m_resposta;
    r.IDPagamento = l.rCampo(TTipoCampo::tcInt, u"IDPagamento"_s).toInt();
    r.Mensagem = l.rCampo(TTipoCampo::tcStr, u"Mensagem"_s).toString();
    r.StatusPagamento = l.rCampo(TTipoCampo::tcStr, u"StatusPagamento"_s).toString();
    r.Retorno = l.rCampo(TTipoCampo::tcStr, u"retorno"_s).toString();
    // Gets the full text rather than the reader, because LerResposta looks for the Integrador
    // group itself.
    r.IntegradorResposta.LerResposta(xml);
    return true;
}

}  // namespace kivo
