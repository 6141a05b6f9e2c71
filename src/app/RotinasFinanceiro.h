#pragma once

#include "platform/money/Decimal.h"

#include <QString>

namespace kivo {

class TDados;

// Money routines of the data module that the back office's screens share with the checkout:
// payables' selection flags, card fees and instalment intervals of the payment forms, a card
// transaction undone, stock and serial numbers given back, and a cash-book entry. Each runs on
// the data module's connection and is committed as it runs.
class RotinasFinanceiro {
public:
    explicit RotinasFinanceiro(TDados &dados);

    // Unselects every payable of the supplier.
    void limpaFlagCP(int fornecedor);
    // Sum of TAXA of the payment forms with that code; 0 when none, or when the look-up fails.
    Decimal BuscaTaxaCartao(int formaPagamento);
    // INTERVALO (days between instalments) of the first payment form of that type; 0 when none.
    int BuscaIntervalo(const QString &tipo);
    // The payments that carry the card transaction lose its data (FEZ_TEF 'N'). An empty
    // transaction number names no transaction: nothing changes.
    void LimpaTEF(const QString &nsu);
    // Only for op 0: the product's real stock takes back `qtdAtual` and its fiscal stock
    // `qtdFiscal`, run again when another checkout moves the same product meanwhile.
    void EstornaEstoque(int produto, int op, const Decimal &qtdFiscal, const Decimal &qtdAtual);
    // The serial number is back in stock: no exit document, state or date.
    void estornaserial(int serial);

    // One CAIXA row of today, through the cash book (LivroCaixa); its key.
    struct EntradaCaixa {
        int empresa = 0;
        int receber = 0;     // FKRECEBER; 0: none
        Decimal entrada;
        QString cartao;      // ECARTAO
        int transferencia = 0;
        QString historico;
        QString doc;
        int fpg = 0;
        QString tipoMovimento;
        int usuario = 0;
        int conta = 0;
        int plano = 0;
    };
    int InsereCaixa(const EntradaCaixa &entrada);

private:
    TDados &m_dados;
};

}  // namespace kivo
