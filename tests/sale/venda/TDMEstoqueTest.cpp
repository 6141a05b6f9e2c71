/*
 * Calls the stock module directly, without going through a sale line, to pin down how it moves
 * real and fiscal stock, variants, kit components and whole fiscal documents. Each test sets or
 * assumes a starting figure, calls one routine and reads the result through the second attachment,
 * so what it sees has been committed. The fiscal tests plant a receipt with its lines first,
 * because that routine takes only the document's kind and code and finds the quantities itself.
 */
#include "VendaTeste.h"

#include "sale/venda/ErroVenda.h"

namespace kivo::test {
namespace {

using TDMEstoqueTest = VendaTest;

TEST_F(TDMEstoqueTest, AtualizaEstoqueMovesRealOrFiscalStockByMovementAndKind)
{
    struct Caso {
        const char *movimento;
        const char *tipo;
        const char *real;    // QTD_ATUAL of product 1 afterwards (120 before)
        const char *fiscal;  // QTD_FISCAL afterwards (120 before)
    };
    const Caso casos[] = {
        {"E", "R", "122.5", "120"}, {"E", "F", "120", "122.5"}, {"S", "R", "117.5", "120"},
        {"S", "F", "120", "117.5"}, {"X", "R", "120", "120"},   {"S", "Q", "120", "120"},
    };
    for (const Caso &caso : casos) {
        // Both columns go back to 120 before each case; otherwise the movements would add up.
        produto(1, QStringLiteral("QTD_ATUAL = 120, QTD_FISCAL = 120"));
        estoque->AtualizaEstoque(1, d("3.5"), d("1"), QString::fromLatin1(caso.movimento), QString::fromLatin1(caso.tipo));
        EXPECT_EQ(estoqueDe(1), d(caso.real)) << caso.movimento << caso.tipo;
        EXPECT_EQ(estoqueFiscal(1), d(caso.fiscal)) << caso.movimento << caso.tipo;
    }
}

TEST_F(TDMEstoqueTest, StockMayGoBelowZeroButAServiceOrAMissingProductNeverMoves)
{
    // Product 30 has 3 in stock, so taking 5 leaves -2.
    estoque->AtualizaEstoque(30, d("5"), Decimal(), QStringLiteral("S"), QStringLiteral("R"));
    EXPECT_EQ(estoqueDe(30), d("-2"));

    // Product 22 is the service. It starts below zero so that a reset to zero would show as well.
    produto(22, QStringLiteral("QTD_ATUAL = -3"));
    estoque->AtualizaEstoque(22, d("4"), Decimal(), QStringLiteral("S"), QStringLiteral("R"));
    estoque->AtualizaEstoque(22, d("4"), Decimal(), QStringLiteral("E"), QStringLiteral("R"));
    EXPECT_EQ(estoqueDe(22), d("-3"));

    // An unknown product code is passed over in silence, so a caller gets no sign that nothing
    // moved.
    EXPECT_NO_THROW(estoque->AtualizaEstoque(999, d("1"), Decimal(), QStringLiteral("S"), QStringLiteral("R")));
}

TEST_F(TDMEstoqueTest, ANegativeDifferenceIsRefusedAndMovesNothing)
{
    try {
        // The difference is 1 - 2 = -1. The sign of a movement comes from E or S, not from a
        // negative amount.
        estoque->AtualizaEstoque(1, d("1"), d("2"), QStringLiteral("S"), QStringLiteral("R"));
        FAIL() << "expected a refusal";
    } catch (const ErroVenda &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Saldo do estoque não pode ser negativo !"));
    }
    EXPECT_EQ(estoqueDe(1), d("120"));
}

TEST_F(TDMEstoqueTest, AtualizaGradeMovesTheVariantAndSetsItsPriceOnlyWhenGiven)
{
    // A price of zero means that the variant's price is left alone; only the quantity goes from 15
    // to 12.
    estoque->AtualizaGrade(18, 2, d("3"), QStringLiteral("S"), Decimal());
    EXPECT_EQ(estoqueGrade(2), d("12"));
    EXPECT_EQ(decimal(QStringLiteral("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = 2")), Decimal());

    estoque->AtualizaGrade(18, 2, d("1"), QStringLiteral("E"), d("41.50"));
    EXPECT_EQ(estoqueGrade(2), d("13"));
    EXPECT_EQ(decimal(QStringLiteral("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = 2")), d("41.50"));

    // The product argument is not used: the variant is found by its own code; code 0 is none.
    estoque->AtualizaGrade(999, 1, d("1"), QStringLiteral("S"), Decimal());
    EXPECT_EQ(estoqueGrade(1), d("9"));
    estoque->AtualizaGrade(18, 0, d("1"), QStringLiteral("S"), d("10"));
    // Variants 1 and 2 hold 9 and 13 after the calls above, and 3 and 4 still hold 12 and 5. An
    // unchanged sum shows that code 0 touched none of them.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT SUM(QTD) FROM PRODUTO_GRADE")), 9 + 13 + 12 + 5);
}

TEST_F(TDMEstoqueTest, AtualizaComposicaoMovesEachComponentByItsShareAndNotTheKit)
{
    // The breakfast kit: coffee 1, milk 2, biscuit 2 and cheese 0,5 per kit.
    estoque->AtualizaComposicao(20, d("3"), Decimal(), QStringLiteral("S"), QStringLiteral("R"));
    // Three kits take 3 x 1 from 120, 3 x 2 from 240, 3 x 2 from 200 and 3 x 0.5 from 25. The
    // kit's own stock stays at 10.
    EXPECT_EQ(estoqueDe(1), d("117"));
    EXPECT_EQ(estoqueDe(2), d("234"));
    EXPECT_EQ(estoqueDe(10), d("194"));
    EXPECT_EQ(estoqueDe(13), d("23.5"));
    EXPECT_EQ(estoqueDe(20), d("10"));

    // Components listed for a product that is not a kit do not move.
    executa(QStringLiteral("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (3, 4, 1)"));
    estoque->AtualizaComposicao(3, d("2"), Decimal(), QStringLiteral("S"), QStringLiteral("R"));
    // If the composition rows alone decided, product 4 would have dropped to 98.
    EXPECT_EQ(estoqueDe(4), d("100"));
}

class EstoqueFiscalTest : public VendaTest {
protected:
    void SetUp() override
    {
        // Receipt 40 carries 2 of product 1 and 1.5 of product 7. FKVENDA in its lines holds the
        // receipt's code, not a sale's.
        executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA, FKEMPRESA) VALUES (40, 1001, 'T', 0, 1)"));
        item(1, 1, "2");
        item(2, 7, "1.5");
    }
    // codigo serves both as the row's key and as its item number, so it must differ between calls.
    void item(int codigo, int idProduto, const char *qtd)
    {
        executa(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (:C, 40, :C, :P, :Q)"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("P"), idProduto}, {QStringLiteral("Q"), QString::fromLatin1(qtd)}});
    }
};

TEST_F(EstoqueFiscalTest, AnAuthorisedReceiptLowersFiscalStockOnlyWhenTheCompanyKeepsIt)
{
    // The last argument is the company's switch: with N the call returns without moving anything.
    estoque->AtualizaEstoqueFiscal(QStringLiteral("NFCE"), 40, QStringLiteral("S"), QStringLiteral("N"));
    EXPECT_EQ(estoqueFiscal(1), d("120"));

    estoque->AtualizaEstoqueFiscal(QStringLiteral("NFCE"), 40, QStringLiteral("S"), QStringLiteral("S"));
    EXPECT_EQ(estoqueFiscal(1), d("118"));
    EXPECT_EQ(estoqueFiscal(7), d("58.5"));
    EXPECT_EQ(estoqueDe(1), d("120"));  // the real stock is not this routine's

    // NF-e lines are found by FKNFE in their own table, and the entry raises 80 to 84.
    executa(QStringLiteral("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD) VALUES (1, 8, 3, 4)"));
    estoque->AtualizaEstoqueFiscal(QStringLiteral("NFE"), 8, QStringLiteral("E"), QStringLiteral("S"));
    EXPECT_EQ(estoqueFiscal(3), d("84"));

    // An unknown document kind raises an error, unlike the unknown movement and kind that
    // AtualizaEstoque ignores.
    EXPECT_THROW(estoque->AtualizaEstoqueFiscal(QStringLiteral("COMPRA"), 8, QStringLiteral("E"), QStringLiteral("S")), ErroVenda);
}

TEST_F(EstoqueFiscalTest, AReceiptMovesWholeOrNotAtAll)
{
    // The two good lines could be applied on their own, so unchanged stock for products 1 and 7
    // shows that the whole receipt shares one transaction.
    item(3, 2, "-1");  // a quantity no receipt can take back
    EXPECT_THROW(estoque->AtualizaEstoqueFiscal(QStringLiteral("NFCE"), 40, QStringLiteral("S"), QStringLiteral("S")), ErroVenda);
    EXPECT_EQ(estoqueFiscal(1), d("120"));
    EXPECT_EQ(estoqueFiscal(7), d("60"));
    // The failure must also end the transaction, or later work on this shared connection would run
    // inside it.
    EXPECT_FALSE(dados->Conexao.inTransaction());
}

}  // namespace
}  // namespace kivo::test
