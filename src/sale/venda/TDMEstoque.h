#pragma once

#include <QObject>
#include <QString>

namespace kivo {

class Connection;
class Decimal;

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

private:
    Connection &m_conexao;
};

}  // namespace kivo
