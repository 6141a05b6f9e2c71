/*
 * Declares the reader that fills a caller's TRespostaStatusPagamento, held by reference, from XML.
 */
#pragma once

#include <QString>

namespace kivo {

class TRespostaStatusPagamento;

class TRespostaStatusPagamentoR {
public:
    explicit TRespostaStatusPagamentoR(TRespostaStatusPagamento &resposta) : m_resposta(resposta) {}
    bool LerXml(const QString &xml);

private:
    TRespostaStatusPagamento &m_resposta;
};

}  // namespace kivo
