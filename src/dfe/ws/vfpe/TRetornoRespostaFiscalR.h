/*
 * Ties a reader to the answer it fills, by reference, so the answer must outlive it.
 */
#pragma once

#include <QString>

namespace kivo {

class TRetornoRespostaFiscal;

class TRetornoRespostaFiscalR {
public:
    explicit TRetornoRespostaFiscalR(TRetornoRespostaFiscal &resposta) : m_resposta(resposta) {}
    bool LerXml(const QString &xml);

private:
    TRetornoRespostaFiscal &m_resposta;
};

}  // namespace kivo
