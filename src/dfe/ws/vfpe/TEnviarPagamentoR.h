#pragma once

#include <QString>

namespace kivo {

class TEnviarPagamento;

// A payment request given with one element per field.
class TEnviarPagamentoR {
public:
    explicit TEnviarPagamentoR(TEnviarPagamento &pagamento) : m_pagamento(pagamento) {}
    bool LerXml(const QString &xml);

private:
    TEnviarPagamento &m_pagamento;
};

}  // namespace kivo
