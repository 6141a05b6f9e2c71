#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

namespace kivo {

class PlanoParcelas;
class Query;
class TDados;

// The company's cash book as the checkout writes it: the rows of CAIXA, the movements of the
// cash sessions (CONTAS_MOVIMENTO) and the receivables of a sale (CRECEBER). Every row is
// written here, on the data module's connection as it stands: inside the caller's transaction
// it lands or goes with it. Keys come from GeradorChaves, and texts are cut to the sizes of
// their columns.
class LivroCaixa {
public:
    explicit LivroCaixa(TDados &dados);

    // One row of CAIXA. Unset optional columns are stored as NULL.
    struct Lancamento {
        QDate emissao;  // invalid: today
        QString doc;
        QString historico;
        QString tipoMovimento;
        Decimal entrada;
        Decimal saida;
        int plano = 0;
        int conta = 0;
        int empresa = 0;
        int usuario = 0;
        int fpg = 0;
        int transferencia = 0;  // below 0: NULL
        std::optional<int> venda;    // FKVENDA
        std::optional<int> receber;  // FKRECEBER
        std::optional<int> cartao;   // FK_CARTAO
        std::optional<int> subcaixa;  // ID_SUBCAIXA: the cash lot a receipt was taken in
        QString ecartao;             // empty: NULL
        bool cadastroComHora = false;  // DT_CADASTRO at this moment; else today at midnight
        bool semCadastro = false;      // DT_CADASTRO left empty
        bool resumoCaixa = false;
    };
    // Writes the row; returns its CODIGO.
    int lanca(const Lancamento &lancamento);

    // One movement of a cash session (CONTAS_MOVIMENTO).
    struct Movimento {
        int conta = 0;  // ID_CONTA_CAIXA
        int usuario = 0;
        QString historico;
        Decimal entrada;
        Decimal saida;
        std::optional<Decimal> troca;  // TROCA; unset: NULL
        int venda = 0;  // FKVENDA
        int lote = 0;
    };
    // Writes a new movement; returns its CODIGO.
    int movimenta(const Movimento &movimento);
    // The movement of sale `movimento.venda`: its first row is rewritten when it has one, so a
    // sale never has two; otherwise a new one. Returns the CODIGO.
    int movimentaVenda(const Movimento &movimento);

    // The receivables of a sale's payments on term: the sale's rows of each plan's kind are
    // replaced by the plans' (their bank remittances cancelled first). Every plan is written,
    // also two of the same kind.
    void gravaParcelas(const QList<PlanoParcelas> &planos);
    void gravaParcelas(const PlanoParcelas &plano);
    // Removes the sale's receivables of kind `opcao`, cancelling the remittance of every one.
    void excluiParcelas(int venda, const QString &opcao);

    // ---- receivables and their receipts
    // (The cash rows of one receipt, CAIXA.FKRECEBER holding the receipt's code, are deleted by
    // TDados::LimpaCaixa.)
    // A receivable's totals after its receipts changed; an invalid date clears DATA_RECEBIMENTO.
    struct TotaisReceber {
        QDate dataRecebimento;
        Decimal desconto;
        Decimal juros;
        Decimal recebido;
        Decimal restante;
        QString situacao;
    };
    void gravaTotaisReceber(int receber, const TotaisReceber &totais);
    // The batch flag of a receivable, owned by the operator who set it: setting takes the row for
    // `usuario` (only while it has a balance); clearing touches only that operator's flag.
    // Returns whether the row changed.
    // (Clearing all of them for a customer is TDados::limpaFlagCR.)
    bool marcaReceber(int receber, int usuario, bool marca);

    // A receivable entered by hand.
    struct Receber {
        QDate data;
        int cliente = 0;
        QString doc;
        QDate vencimento;
        QString historico;
        QString tipo;  // 'T', 'C', 'R', 'B'; empty: NULL
        Decimal valor;
        Decimal recebido;
        int empresa = 0;
        std::optional<int> boleto;  // NBOLETO
        bool reenviarRemessa = true;  // REMESSA 'N', REMESSA_REENVIAR 'S', remittance detached
    };
    // Inserts it ('A', balance = value - received, no discount or interest); returns CODIGO.
    int insereReceber(const Receber &receber);
    // Rewrites the fields of an open receivable the manual entry edits.
    void alteraReceber(int codigo, const Receber &receber);
    // Deletes a receivable entered by hand (the caller made sure nothing was received on it).
    void excluiReceber(int codigo);

    // `texto` cut to the size of column `coluna` of `tabela`; whole when the size is unknown.
    QString corta(const QString &tabela, const QString &coluna, const QString &texto);

private:
    void gravaPlano(const PlanoParcelas &plano);
    // Runs the insert `q` with a fresh key (see GeradorChaves); returns the key.
    int insere(const QString &tabela, Query &q);

    TDados &m_dados;
    QHash<QString, int> m_tamanhos;
};

}  // namespace kivo
