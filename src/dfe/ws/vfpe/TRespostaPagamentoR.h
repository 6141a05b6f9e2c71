/*
 * Declares the reader that fills a caller's TRespostaPagamento, held by reference, from XML.
 */
#pragma once

#include <QString>

namespace kivo {

class TRespostaPagamento;

class TRespostaPagamentoR {
public:
    explicit TRespostaPagamentoR(TRespostaPagamento &resposta) : m_resposta(resposta) {}
    bool LerXml(const QString &xml);

private:
    TRespostaPagamento &m_resposta;
};

}  // namespace kivo
