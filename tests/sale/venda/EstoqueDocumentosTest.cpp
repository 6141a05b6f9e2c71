/*
 * Checks how purchases, supplier returns, service orders, fiscal documents and manufacturing move
 * stock. Rows are written straight into the document tables, one call on the stock object is made,
 * and the product or variant quantities are compared with the demo's starting values. Real stock,
 * fiscal stock and variant stock are kept apart, so the tests also look at the ones that must not
 * change. Two tests cover transactions: a failure halfway through, and a conflict with a second
 * connection.
 */
#include "VendaTeste.h"

#include "platform/data/DatabaseError.h"
#include "sale/venda/ErroVenda.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace kivo::test {
namespace {

// The demo shop with a purchase (50), a return to the supplier (60) and a service order (70)
// of the back office. Products: 1 (120 real, 120 fiscal), 2 (240), 22 a service, 20 the
// breakfast kit (coffee 1, milk 2, biscuit 2, cheese 0,5 per kit); variants 1-4 of product 18.
class EstoqueDocumentosTest : public VendaTest {
protected:
    // Only the header of purchase 50 is shared. Each test adds its own items, because their number
    // and order matter to the result.
    void SetUp() override
    {
        executa(QStringLiteral("INSERT INTO COMPRA (CODIGO, FKEMPRESA, FKFORNECE, STATUS, FISCAL) VALUES (50, 1, 1, 'F', 'S')"));
    }
    void itemCompra(int codigo, int produto, const char *qtd)
    {
        executa(QStringLiteral("INSERT INTO COMPRA_ITENS (CODIGO, FK_COMPRA, FK_PRODUTO, QTD) VALUES (:C, 50, :P, :Q)"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("P"), produto}, {QStringLiteral("Q"), QString::fromLatin1(qtd)}});
    }
    // The product is fixed at 18 because its variants are the ones used here; the purchase is a
    // parameter so that rows of another one can be added.
    void gradeCompra(int codigo, int compra, int grade, const char *qtd, const char *preco)
    {
        executa(QStringLiteral("INSERT INTO COMPRA_GRADE (CODIGO, FK_COMPRA, FK_PRODUTO, FK_GRADE, QTD, PRECO) "
                               "VALUES (:C, :COMPRA, 18, :G, :Q, :P)"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("COMPRA"), compra}, {QStringLiteral("G"), grade},
                 {QStringLiteral("Q"), QString::fromLatin1(qtd)}, {QStringLiteral("P"), QString::fromLatin1(preco)}});
    }
    qint64 contagem(const QString &sql) { return inteiro(sql); }
};

TEST_F(EstoqueDocumentosTest, APurchaseMovesRealStockAndFiscalStockOnlyWhenAskedAndTheCompanyKeepsIt)
{
    struct Caso {
        bool entrada;
        const char *fiscal;
        const char *exibeFiscal;  // EMPRESA.EXIBE_ESTOQUE_FISCAL
        const char *real;         // product 1 afterwards (120 before)
        const char *qtdFiscal;    // product 1 afterwards (120 before)
    };
    // Fiscal stock moves only when both flags are S; a single N leaves it at 120. Real stock moves
    // by 5 in every case.
    const Caso casos[] = {
        {true, "S", "S", "125", "125"}, {true, "S", "N", "125", "120"}, {true, "N", "S", "125", "120"},
        {false, "S", "S", "115", "115"}, {false, "N", "S", "115", "120"},
    };
    itemCompra(1, 1, "5");
    itemCompra(2, 2, "0");   // nothing bought: nothing moves
    itemCompra(3, 22, "3");  // a service carries no stock
    // Read before the loop and compared after all five runs, so a single move of the service would
    // show.
    const Decimal servico = estoqueDe(22);
    for (const Caso &caso : casos) {
        // Every case starts again from 120, otherwise the moves would add up from one case to the
        // next.
        produto(1, QStringLiteral("QTD_ATUAL = 120, QTD_FISCAL = 120"));
        executa(QStringLiteral("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = :V WHERE CODIGO = 1"),
                {{QStringLiteral("V"), QString::fromLatin1(caso.exibeFiscal)}});
        if (caso.entrada)
            estoque->AddEstoqueCompra(50, QString::fromLatin1(caso.fiscal));
        else
            estoque->RemoveEstoqueCompra(50, QString::fromLatin1(caso.fiscal));
        const std::string quando = std::string(caso.entrada ? "entrada" : "saída") + " fiscal " + caso.fiscal + " empresa "
                                   + caso.exibeFiscal;
        EXPECT_EQ(estoqueDe(1), d(caso.real)) << quando;
        EXPECT_EQ(estoqueFiscal(1), d(caso.qtdFiscal)) << quando;
        EXPECT_EQ(estoqueDe(2), d("240")) << quando;
        // Each call must close the transaction it opened, or the next case would run inside it.
        EXPECT_FALSE(dados->Conexao.inTransaction());
    }
    EXPECT_EQ(estoqueDe(22), servico);
}

TEST_F(EstoqueDocumentosTest, APurchaseThatFailsAtOneItemLeavesNoItemMoved)
{
    itemCompra(1, 1, "5");
    itemCompra(2, 2, "5");
    // The largest quantity the column holds: one more unit cannot be stored.
    produto(2, QStringLiteral("QTD_ATUAL = 9223372036854775"));
    // The item of product 1 can be moved and that of product 2 cannot. The whole purchase is one
    // transaction, so the failure must bring product 1 back to 120 as well.
    EXPECT_THROW(estoque->AddEstoqueCompra(50, QStringLiteral("N")), DatabaseError);
    EXPECT_EQ(estoqueDe(1), d("120"));
    EXPECT_FALSE(dados->Conexao.inTransaction());
}

TEST_F(EstoqueDocumentosTest, VariantsOfAPurchaseEnterWithTheirPriceAndLeaveWithoutAndEmptyRowsAreDeleted)
{
    // Row 1 has a quantity and a price, row 2 a price but no quantity. Only the first may change
    // its variant.
    gradeCompra(1, 50, 1, "4", "39.90");
    gradeCompra(2, 50, 2, "0", "41.00");
    gradeCompra(3, 51, 3, "0", "0");  // another purchase's empty row stays

    estoque->AddEstoqueGRadeCompra(50);
    // 10 + 4. The variant also takes over the purchase price.
    EXPECT_EQ(estoqueGrade(1), d("14"));
    EXPECT_EQ(decimal(QStringLiteral("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = 1")), d("39.90"));
    EXPECT_EQ(estoqueGrade(2), d("15"));
    // The row with quantity 0 is skipped altogether, so its 41.00 is not copied either.
    EXPECT_EQ(decimal(QStringLiteral("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = 2")), Decimal());

    // A price other than the purchase's 39.90, so that a removal which wrote the price again would
    // be noticed.
    executa(QStringLiteral("UPDATE PRODUTO_GRADE SET PRECO = 45 WHERE CODIGO = 1"));
    estoque->RemoveEstoqueGRadeCompra(50);
    EXPECT_EQ(estoqueGrade(1), d("10"));
    EXPECT_EQ(decimal(QStringLiteral("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = 1")), d("45"));

    estoque->ApagaCompra_GRade(50);
    // Two rows were inserted for purchase 50; the one with quantity 4 remains.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM COMPRA_GRADE WHERE FK_COMPRA = 50")), 1);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM COMPRA_GRADE WHERE FK_COMPRA = 51")), 1);
}

TEST_F(EstoqueDocumentosTest, AReturnToTheSupplierTakesProductsKitComponentsAndVariantsOutOfStock)
{
    // One ordinary product, one kit and one item with quantity 0, which must leave the stock of
    // product 4 alone.
    executa(QStringLiteral("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) VALUES (1, 60, 3, 4)"));
    executa(QStringLiteral("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) VALUES (2, 60, 20, 2)"));
    executa(QStringLiteral("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) VALUES (3, 60, 4, 0)"));
    executa(QStringLiteral("INSERT INTO DEVOLUCAO_COMPRA_GRADE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA) VALUES (1, 60, 18, 4, 2)"));
    executa(QStringLiteral("INSERT INTO DEVOLUCAO_COMPRA_GRADE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA) VALUES (2, 60, 18, 3, 0)"));
    const Decimal kitAntes = estoqueDe(20);

    estoque->EstoqueDevCompra(60);
    EXPECT_EQ(estoqueDe(3), d("76"));
    EXPECT_EQ(estoqueDe(4), d("100"));
    // The kit loses its own 2 units in addition to what its components lose.
    EXPECT_EQ(estoqueDe(20), kitAntes - d("2"));
    EXPECT_EQ(estoqueDe(1), d("118"));   // 1 per kit
    EXPECT_EQ(estoqueDe(2), d("236"));   // 2 per kit
    // 2 kits x 0.5 = 1, so the cheese goes from 25 to 24.
    EXPECT_EQ(estoqueDe(13), d("24"));   // 0,5 per kit (25 before)

    estoque->EstoqueGRadeDevCompra(60);
    EXPECT_EQ(estoqueGrade(4), d("3"));
    EXPECT_EQ(estoqueGrade(3), d("12"));
    // The return changes the quantity of the variant but keeps its price.
    EXPECT_EQ(decimal(QStringLiteral("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = 4")), d("44.90"));

    estoque->ApagaDevolucao_GRade(60);
    // Only the row with quantity 0 goes; the one that moved stock is kept.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCAO_COMPRA_GRADE")), 1);
}

TEST_F(EstoqueDocumentosTest, AServiceOrderMovesItsVariantsEitherWayAndItsCancellationBringsItemsAndComponentsBack)
{
    // A variant, a kit and an item of another order, 71, which the calls for order 70 must not
    // touch.
    executa(QStringLiteral("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (1, 70, 18, 2, 3)"));
    executa(QStringLiteral("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (2, 70, 20, 0, 2)"));
    executa(QStringLiteral("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (3, 71, 3, 0, 9)"));
    const Decimal kitAntes = estoqueDe(20);
    const Decimal variante18 = estoqueDe(18);

    estoque->EstoqueGradeOS(70, QStringLiteral("S"));
    // S takes the 3 units out of the variant, 15 to 12, and E puts them back.
    EXPECT_EQ(estoqueGrade(2), d("12"));
    estoque->EstoqueGradeOS(70, QStringLiteral("E"));
    EXPECT_EQ(estoqueGrade(2), d("15"));

    estoque->CancelaOS(70);
    // The cancellation returns the quantity to the product's own stock, which is a different
    // figure from the variant stock moved above.
    EXPECT_EQ(estoqueDe(18), variante18 + d("3"));
    EXPECT_EQ(estoqueDe(20), kitAntes + d("2"));
    // 2 kits x 1 coffee on top of 120; the cheese below gains 2 x 0.5 on its 25.
    EXPECT_EQ(estoqueDe(1), d("122"));
    EXPECT_EQ(estoqueDe(13), d("26"));
    EXPECT_EQ(estoqueDe(3), d("80"));  // another order's item
}

TEST_F(EstoqueDocumentosTest, RealStockOfAFiscalDocumentMovesOnlyWithoutASaleAndOnlyForItemsThatMoveStock)
{
    // Two items of the same document that differ in GERA_ES: only the one with S may move stock.
    executa(QStringLiteral("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD, GERA_ES) VALUES (1, 8, 1, 4, 'S')"));
    executa(QStringLiteral("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD, GERA_ES) VALUES (2, 8, 2, 4, 'N')"));
    executa(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, GERA_ES) VALUES (1, 40, 1, 3, 2, 'S')"));

    estoque->AtualizaEstoqueReal(QStringLiteral("NFE"), 8, QStringLiteral("S"), 12);  // the sale moved it already
    EXPECT_EQ(estoqueDe(1), d("120"));

    // Without a sale the document itself moves the stock: 120 - 4 for product 1, nothing for
    // product 2. Fiscal stock is not part of this call.
    estoque->AtualizaEstoqueReal(QStringLiteral("NFE"), 8, QStringLiteral("S"), 0);
    EXPECT_EQ(estoqueDe(1), d("116"));
    EXPECT_EQ(estoqueDe(2), d("240"));
    EXPECT_EQ(estoqueFiscal(1), d("120"));

    // The document type is accepted in lower case, and -1 counts as no sale just like 0: 80 + 2 =
    // 82.
    estoque->AtualizaEstoqueReal(QStringLiteral("nfce"), 40, QStringLiteral("E"), -1);
    EXPECT_EQ(estoqueDe(3), d("82"));

    // A purchase has its own methods; any type this one does not handle is an error and is not
    // silently ignored.
    EXPECT_THROW(estoque->AtualizaEstoqueReal(QStringLiteral("COMPRA"), 50, QStringLiteral("E"), 0), ErroVenda);
}

TEST_F(EstoqueDocumentosTest, AManufacturedProductIsRecordedAsAnAdjustmentOfTheShopsDay)
{
    // Past 21:00 in the shop (00:30 UTC on the next day): the adjustment is of the shop's day.
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(21, 30), QTimeZone("America/Sao_Paulo")));
    // An existing row with code 7, so that the new code can be seen to come after it.
    executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, E_S) VALUES (7, 1, 'E')"));
    const int codigo = estoque->InsereProdutoFabricado(5, QStringLiteral("E"), d("3.5"), d("2"), QStringLiteral("FABRICACAO"), 9);
    EXPECT_GT(codigo, 7);
    // Read back by the returned code, which also proves that the code belongs to the row just
    // written.
    Query linha(db.connection(), QStringLiteral(
        "SELECT FKPRODUTO, DATA, E_S, QTD_A, QTD_F, TRANSACAO, FK_FABRICA FROM ACERTA_ESTOQUE WHERE CODIGO = :C"));
    linha.setParam(QStringLiteral("C"), codigo);
    linha.open();
    ASSERT_EQ(linha.recordCount(), 1);
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("FKPRODUTO"))), 5);
    EXPECT_EQ(FieldValue::toDate(linha.value(QStringLiteral("DATA"))), QDate(2026, 3, 14));
    EXPECT_EQ(FieldValue::toString(linha.value(QStringLiteral("E_S"))), QStringLiteral("E"));
    EXPECT_EQ(FieldValue::toDecimal(linha.value(QStringLiteral("QTD_A"))), d("3.5"));
    EXPECT_EQ(FieldValue::toDecimal(linha.value(QStringLiteral("QTD_F"))), d("2"));
    EXPECT_EQ(FieldValue::toString(linha.value(QStringLiteral("TRANSACAO"))), QStringLiteral("FABRICACAO"));
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("FK_FABRICA"))), 9);
}

TEST_F(EstoqueDocumentosTest, APurchaseThatMeetsAnotherCheckoutsMoveOfTheSameStockIsRunAgainWhole)
{
    // The uncontested product comes first on purpose: by the time the purchase meets the other
    // transaction at product 1, it has already moved product 2.
    itemCompra(1, 2, "5");
    itemCompra(2, 1, "5");
    // Another checkout changes product 1 and keeps its transaction open for a while.
    std::atomic<bool> mudou{false};
    std::string erro;
    std::thread outro([&] {
        try {
            // The thread opens its own connection, since two transactions that compete for a row
            // need separate ones.
            Connection conexao;
            conexao.open(db.settings());
            conexao.startTransaction();
            Query venda(conexao, QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - 1 WHERE CODIGO = 1"));
            venda.exec();
            // Set only after the UPDATE has run, so that the purchase starts when the row is
            // already changed but not committed.
            mudou = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            conexao.commit();
            conexao.close();
        } catch (const std::exception &e) {
            erro = e.what();
            // The flag is set on failure too; otherwise the main thread would wait in its loop for
            // ever.
            mudou = true;
        }
    });
    while (!mudou)
        std::this_thread::yield();
    estoque->AddEstoqueCompra(50, QStringLiteral("N"));
    // Joining first makes it correct to read erro, a plain string that the thread may have
    // written.
    outro.join();
    ASSERT_EQ(erro, "");
    // 120 - 1 + 5 = 124. A lost update would leave 125 or 119.
    EXPECT_EQ(estoqueDe(1), d("124"));  // both moves landed
    // 240 + 5. Running the purchase again without undoing the first attempt would give 250.
    EXPECT_EQ(estoqueDe(2), d("245"));  // and the first item only once
}

}  // namespace
}  // namespace kivo::test
