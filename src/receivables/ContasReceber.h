#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

class TDados;
struct SessaoCaixa;

// The receivables browser's own work on the database: an operator's flags, the reversal of a
// receipt, the column settings of its grid and the overdue notices.
class ContasReceber {
public:
    ContasReceber(TDados &dados, SessaoCaixa &sessao);

    // Flips this operator's flag on a receivable with a balance; false when the row has none.
    bool alternaFlag(int receber);
    void marcaTodas(const QList<int> &receber, bool marca);
    void limpaFlags(int cliente);

    // Undoes one receipt in one transaction: its cash rows and the receipt go, the receivable's
    // totals and state are read again from the receipts left. Refused ("Recebimento não foi
    // feita por este caixa!") for a receipt of another cash lot, or none, while the browser runs
    // for a cash session.
    void confereEstorno(int recebimento);
    void estorna(int recebimento);
    // "Conta <n> - <doc>" and the receipt's date and amount, for the reversal's question.
    QString descricaoRecebimento(int recebimento);

    // Deleting a receivable: refused ("Não é possivel excluir conta baixada!") once anything
    // was received on it, and for one a sale made; exclui() checks again in its transaction.
    void confereExclusao(int receber);
    void exclui(int receber);

    // Which grid columns are shown, by title; the rows of the screen are created on first use.
    QHash<QString, bool> colunasVisiveis(const QString &tela, const QStringList &titulos);
    struct ColunaGrid {
        int codigo = 0;
        QString nome;
        bool visivel = true;
    };
    QList<ColunaGrid> colunas(const QString &tela);
    void alternaColuna(int codigo);

    // ---- what the screens show
    struct Item {
        int codigo = 0;
        QString texto;
    };
    // The customer combo: " <todos os clientes>" (code 0) first, then RAZAO | CNPJ.
    QList<Item> clientes();
    // Chart entries of credit, payment forms a receipt can take, accounts other than cash drawers.
    QList<Item> planos();
    QList<Item> formas();
    QList<Item> contas();
    struct Linhas {
        QStringList colunas;  // upper case
        QList<QList<QVariant>> linhas;
    };
    Linhas lista(const QString &sql, const QVariantMap &parametros);
    Linhas recebimentos(int receber);
    // The company row, for the printouts.
    Linhas empresa();

    // ---- overdue notice over WhatsApp
    struct Devedor {
        int codigo = 0;
        QString fantasia;
        QString whatsapp;
    };
    // CODIGO, FANTASIA and WHATSAPP of one customer (QueryCliente).
    Devedor pessoa(int codigo);
    // Customers with overdue receivables this operator flagged; 0: every customer.
    QList<Devedor> devedores(int cliente);
    // "*_DD/MM/YYYY  R$ 1.234,56_*" per overdue receivable in due-date order, joined by "\n".
    QString listaAtrasadas(int cliente);
    static QString mensagemAtraso(const QString &fantasia, const QString &lista);
    // Blanks, parentheses, commas, hyphens, points and slashes removed.
    static QString limpaNumero(const QString &numero);
    // Where a printout of receivables (or its copy for sending) named `nome` is written: in the
    // program folder's "Temp", this user's alone (made 0700; refused when it is a link or someone
    // else's; a link under the name is taken away: see PastaPrivada).
    static QString arquivoTemp(const TDados &dados, const QString &nome);

private:
    TDados &m_dados;
    SessaoCaixa &m_sessao;
};

}  // namespace kivo
