#pragma once

#include "receivables/RegrasBaixa.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kivo {

class LivroCaixa;
class TDados;
struct SessaoCaixa;

// Settling one receivable: the receivable as it stands, the defaults of a new receipt and the
// save. A save is one transaction: the receipt, its cash rows (amount received and card fee) and
// the receivable's new totals land together or not at all.
class BaixaReceber {
public:
    BaixaReceber(TDados &dados, SessaoCaixa &sessao);

    struct Conta {
        int codigo = 0;
        int cliente = 0;
        int empresa = 0;
        QString razao;
        QString doc;
        QDate data;
        QDate vencimento;
        Decimal valor;
        Decimal desconto;
        Decimal juros;
        Decimal recebido;
        Decimal restante;
        QString situacao;
    };
    // Throws ErroContasReceber when there is no such receivable.
    Conta carrega(int codigo);
    int diasAtraso(const Conta &conta);
    // Today, payment form 1, the company's general cash account, the balance as the parcel and
    // the interest for the days late.
    RegrasBaixa::Recebimento novo(const Conta &conta);
    // Checks (ErroContasReceber with the operator's message, nothing written) and writes; returns
    // the receipt's code.
    int grava(const Conta &conta, const RegrasBaixa::Recebimento &recebimento);

    // The fee rate (TAXA) of a payment form.
    Decimal taxaForma(int forma);
    // Reads the sums of a receivable's receipts.
    struct Somas {
        Decimal juros;
        Decimal desconto;
        Decimal recebido;
    };
    Somas somas(int receber);

    // One row of CRRECEBIMENTO, in the caller's transaction; returns its code.
    struct Recibo {
        int receber = 0;
        std::optional<int> cliente;
        std::optional<int> lote;  // FKLOTE
        QDate data;
        int plano = 0;
        int forma = 0;
        int conta = 0;
        std::optional<int> cheque;
        Decimal parcela;
        Decimal percJuros;
        Decimal juros;
        Decimal percDesconto;
        Decimal desconto;
        Decimal recebido;
    };
    int gravaRecibo(const Recibo &recibo);
    // The receivable's totals and state from all its receipts, settled on `data`.
    void atualizaConta(LivroCaixa &livro, int receber, const Decimal &valor, const QDate &data);

private:
    TDados &m_dados;
    SessaoCaixa &m_sessao;
};

}  // namespace kivo
