#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace kivo {

class Connection;
class Decimal;
class GeradorChaves;

// `DMEstoque`: the one place that moves product stock. Movement "E" adds, "S" subtracts; stock
// kind "R" is the real stock (QTD_ATUAL), "F" the fiscal stock (QTD_FISCAL); any other code
// moves nothing. Only products whose SERVICO is NULL or 'N' carry stock, and a balance may go
// below zero. Each routine lands whole: it joins the caller's transaction when one is running
// and is committed on its own otherwise.
class TDMEstoque : public QObject {
public:
    explicit TDMEstoque(Connection &conexao, QObject *parent = nullptr);
    ~TDMEstoque() override;

    // The module of the running program (the most recent one created); nullptr when none.
    static TDMEstoque *instancia();

    // Moves aQuantidade - aQuantidade_Anterior; a negative difference raises
    // "Saldo do estoque não pode ser negativo !" and moves nothing. An unknown product: nothing.
    void AtualizaEstoque(int aProduto, const Decimal &aQuantidade, const Decimal &aQuantidade_Anterior,
                         const QString &aMovimento, const QString &aTipo);
    // Moves the variant aGrade (aProduto is not used: the variant has its own key); its price
    // becomes aPreco when aPreco is above 0. A variant code of 0 matches nothing.
    void AtualizaGrade(int aProduto, int aGrade, const Decimal &aQuantidade, const QString &aMovimento,
                       const Decimal &aPreco);
    // For a kit (COMPOSICAO 'S'): each component moves by quantidadeComponente() of the
    // quantities; the kit's own stock does not move here.
    void AtualizaComposicao(int aProduto, const Decimal &aQuantidade, const Decimal &aQuantidade_Anterior,
                            const QString &aMovimento, const QString &aTipo);
    // What a component of a kit moves for `quantidade` kits: its QUANTIDADE per kit times it,
    // at the scale of the stock columns.
    static Decimal quantidadeComponente(const Decimal &porKit, const Decimal &quantidade);
    // Only when aFiscal is "S": the fiscal stock of every item of the document ("NFCE": the
    // NFCE_DETALHE rows of the NFC-e record aCodigo; "NFE": the NFE_DETALHE rows of the NF-e),
    // all items or none. Another table name is refused.
    void AtualizaEstoqueFiscal(const QString &aTabela, int aCodigo, const QString &aMovimento, const QString &aFiscal);

    // ---- documents of the back office (purchases, returns to suppliers, service orders,
    // manufacturing). Each one moves its whole document in one transaction: an item that fails
    // leaves none moved, and a move that meets another checkout's change of the same stock (an
    // update conflict) is run again whole.

    // Real entry of every COMPRA_ITENS row of the purchase with QTD above 0; with aFiscal "S",
    // first a fiscal entry too, but only when the purchase's company keeps fiscal stock
    // (EXIBE_ESTOQUE_FISCAL 'S').
    void AddEstoqueCompra(int aCompra, const QString &aFiscal);
    // The same as AddEstoqueCompra with exits.
    void RemoveEstoqueCompra(int aCompra, const QString &aFiscal);
    // Variant entry of every COMPRA_GRADE row with QTD above 0, its price becoming the row's.
    void AddEstoqueGRadeCompra(int aCompra);
    // Variant exit of every COMPRA_GRADE row with QTD above 0; prices stay.
    void RemoveEstoqueGRadeCompra(int aCompra);
    // The purchase's variant rows of quantity 0 are deleted.
    void ApagaCompra_GRade(int aCompra);
    // The return's variant rows of quantity 0 are deleted.
    void ApagaDevolucao_GRade(int aDevolucao);
    // Variant exit of every DEVOLUCAO_COMPRA_GRADE row of the return with QTD_DEVOLVIDA above 0.
    void EstoqueGRadeDevCompra(int aDevolucao);
    // Real exit of every DEVOLUCAO_COMPRA_D row of the return with QTD_DEVOLVIDA above 0; the
    // components of a returned kit leave the real stock with it.
    void EstoqueDevCompra(int aCompra);
    // Variant movement `Operacao` of every OS_DETALHE row of the service order with a variant.
    void EstoqueGradeOS(int aDevolucao, const QString &Operacao);
    // The service order's items (and the components of its kits) come back into real stock.
    void CancelaOS(int aDevolucao);
    // Only for a document without a sale (Fk_venda below 1): real movement aMovimento of every
    // item of the document ("NFCE" or "NFE", as AtualizaEstoqueFiscal) whose GERA_ES is 'S'.
    void AtualizaEstoqueReal(const QString &aTabela, int aCodigo, const QString &aMovimento, int Fk_venda);
    // One ACERTA_ESTOQUE row of today (the shop's day) for a manufactured product; its key.
    int InsereProdutoFabricado(int aProduto, const QString &aSituacao, const Decimal &aQtd_A, const Decimal &aQtd_F,
                               const QString &aTransacao, int aFabrica);

    // The keys of the rows written here (the data module's GeradorChaves); without one, a
    // generator of this module's own on the same connection.
    void usaChaves(GeradorChaves *chaves) { m_chaves = chaves; }

private:
    // Runs `movimento` in one transaction of its own (or in the caller's, when one is
    // running), again from its start while it meets another transaction's change of the same
    // rows.
    void movimentaInteiro(const std::function<void()> &movimento);
    // Every row of `sql` (parameter :DOC = documento), read before anything moves.
    QList<QVariantList> linhasDoDocumento(const QString &sql, int documento);
    void estoqueCompra(int aCompra, const QString &aFiscal, const QString &aMovimento);
    void gradeCompra(int aCompra, const QString &aMovimento);
    QString tabelaItens(const QString &aTabela) const;
    GeradorChaves &chaves();

    Connection &m_conexao;
    GeradorChaves *m_chaves = nullptr;
    std::unique_ptr<GeradorChaves> m_chavesProprias;
};

}  // namespace kivo
