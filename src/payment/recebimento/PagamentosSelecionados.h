#pragma once

#include "payment/recebimento/FormaPagamento.h"
#include "platform/data/MemTable.h"
#include "platform/money/Currency.h"

#include <QList>

namespace kivo {

// A chosen payment: the method's data copied when the amount was confirmed, the amount
// recorded for it (never above what was still due) and the amount typed (what the customer
// handed over; above the recorded one when change is due).
struct PagamentoSelecionado {
    FormaPagamento forma;
    Currency valor;
    Currency digitado;
};

// The chosen payments of the payment screen (`tbl_pagamento_selecionado`) and the amounts the
// screen shows. Invoiced, remaining and change are always recomputed from the rows, so a
// removal takes back exactly what its confirmation added.
class PagamentosSelecionados {
public:
    PagamentosSelecionados();

    // The amount to collect: the sale total the payment screen was handed, as it stands there.
    void setFatura(Currency fatura) { m_fatura = fatura; }
    Currency fatura() const { return m_fatura; }

    // Appends a payment of `digitado` for `forma`; returns the amount recorded.
    Currency adiciona(const FormaPagamento &forma, Currency digitado);
    // Removes the row under the cursor; false when there is none.
    bool removeAtual();
    void limpa();

    Currency faturado() const;  // sum of the typed amounts ("VALOR FATURADO")
    Currency restante() const { return m_fatura - faturado(); }  // "VALOR RESTANTE"; negative: change due
    Currency troco() const;  // the change to hand over: 0 unless more was typed than due
    // Whether the booking takes these payments (its own check): the recorded amounts make the
    // total, so not after a removal left an amount typed beyond what was due uncovered.
    bool podeFinalizar() const;
    bool vazia() const { return m_tabela.isEmpty(); }
    int quantidade() const { return m_tabela.recordCount(); }

    QList<PagamentoSelecionado> lista() const;
    MemTable &tabela() { return m_tabela; }

private:
    MemTable m_tabela;
    Currency m_fatura;
};

}  // namespace kivo
