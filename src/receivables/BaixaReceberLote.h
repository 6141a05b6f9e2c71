#pragma once

#include "receivables/RateioLote.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace kivo {

class TDados;
struct SessaoCaixa;

// Settling the receivables an operator flagged for one customer with one amount. The batch row,
// its receipts, the receivables' new totals, the cash rows and the cleared flags are one
// transaction.
class BaixaReceberLote {
public:
    BaixaReceberLote(TDados &dados, SessaoCaixa &sessao);

    struct Conta {
        int codigo = 0;
        int cliente = 0;
        int empresa = 0;
        QString doc;
        QDate data;
        QDate vencimento;
        Decimal valor;
        Decimal restante;
        int diasAtraso = 0;
        Decimal juros;  // T3(JUROS_DIA × days × balance / 100)
    };
    struct Lote {
        int cliente = 0;
        QDate data;
        int plano = 0;
        int conta = 0;
        int formaPagamento = 0;
        Decimal saldo;
        Decimal jurosPerc;
        Decimal jurosValor;
        Decimal totalComJuros;
        Decimal descontoPerc;
        Decimal descontoValor;
        Decimal totalFinal;
        Decimal totalRecebido;
        QList<Conta> contas;

        // The amounts that follow a field the operator left (percentages are of SALDO).
        void jurosDoPercentual();
        void percentualDoJuros();
        void descontoDoPercentual();
        void percentualDoDesconto();
        void totais();
    };

    // The receivables of the customer flagged by this operator, by due date and code.
    QList<Conta> marcadas(int cliente);
    // The checks of "REC. LOTE" and the batch prepared from the flagged receivables (nothing is
    // written). Throws ErroContasReceber with the operator's message.
    Lote prepara(int cliente);
    // The interest fields follow the days late (not typed) when the company charges interest.
    bool jurosPorAtraso();
    // Checks and writes; returns the batch's code. `antesDeConfirmar` runs inside the
    // transaction just before it commits (tests inject a failure there).
    int grava(Lote &lote, const std::function<void()> &antesDeConfirmar = {});

private:
    TDados &m_dados;
    SessaoCaixa &m_sessao;
};

}  // namespace kivo
