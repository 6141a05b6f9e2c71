/*
 * Checks how a product is found by code, description or scale label, and which price it then
 * carries. The look-up tests run against the demo database and read the current record of the
 * sale's query, while the first two price tests call static functions with plain values. Company
 * settings are changed between look-ups on the same objects, so a result left over from an earlier
 * look-up would show as a wrong product.
 */
#include "VendaTeste.h"

#include "sale/balanca/EtiquetaBalanca.h"

namespace kivo::test {
namespace {

class ConsultaProdutoTest : public VendaTest {
protected:
    // The look-ups go through the sale's own objects, so the sale is set up before each test.
    void SetUp() override { venda->VendaExiste(); }

    // The product the last look-up left current; 0 for none.
    int encontrado() const
    {
        const ConsultaProduto &c = venda->consulta;
        // The field is read only when there is a current product; otherwise 0 stands for none,
        // which lets the tables hold a plain number for both outcomes.
        return c.temProduto() ? c.qryPesqProd.field(QStringLiteral("CODIGO")).asInteger() : 0;
    }
    void novoProduto(int codigo, const QString &descricao, const QString &codbarra = {})
    {
        // An empty barcode is bound as a null QVariant, so the row gets NULL and not an empty text
        // that a look-up could match.
        executa(QStringLiteral("INSERT INTO PRODUTO (CODIGO, EMPRESA, ATIVO, DESCRICAO, CODBARRA, UNIDADE, PR_VENDA, QTD_ATUAL) "
                               "VALUES (:C, 1, 'S', :D, :B, 'UN', 3, 10)"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), descricao},
                 {QStringLiteral("B"), codbarra.isEmpty() ? QVariant() : QVariant(codbarra)}});
    }
};

TEST_F(ConsultaProdutoTest, TheCodeLookUpFindsByBarcodeOnlyOrAlsoByReferenceAndCode)
{
    // A product whose code is the first six digits of the demo's barcodes.
    novoProduto(789456, QStringLiteral("PRODUTO COM CÓDIGO ALTO"));
    struct Caso {
        const char *porCodBarra;
        const char *texto;
        int produto;
    };
    // "12" finds product 12 but "0000012" finds nothing, though both are the same number, so a
    // long run of digits is not converted to a code. Likewise "78945612" must not fall back to
    // product 789456. With "S", the reference CAF500 and the code 12 are both ignored.
    const Caso casos[] = {
        {"S", "7894561000011", 1},  {"S", "CAF500", 0},         {"S", "12", 0},
        {"N", "7894561000011", 1},  {"N", "CAF500", 1},         {"N", "12", 12},
        {"N", "789456", 789456},    {"N", "PH12", 12},
        // A scanned barcode is never taken for another product's code.
        {"N", "7894561000028", 2},  {"N", "7894569999990", 0},  {"N", "78945612", 0},
        {"N", "0000012", 0},        {"N", "7894561", 0},
        // Inactive products are never found.
        {"N", "7894561000240", 0},
    };
    for (const Caso &caso : casos) {
        empresa(QStringLiteral("PESQUISA_POR_CODBARRA"), QString::fromLatin1(caso.porCodBarra));
        const bool achou = venda->consulta.BuscaProdutoCodigo(1, QString::fromLatin1(caso.texto));
        // The return value and the current record are checked separately: a failed look-up must
        // also leave no product current, such as the one found by the previous case.
        EXPECT_EQ(achou, caso.produto != 0) << caso.porCodBarra << " " << caso.texto;
        EXPECT_EQ(encontrado(), caso.produto) << caso.porCodBarra << " " << caso.texto;
    }
}

TEST_F(ConsultaProdutoTest, TheDescriptionLookUpFindsFromTheStartOrAnywhere)
{
    novoProduto(31, QStringLiteral("PO DE CAFE"));
    novoProduto(32, QStringLiteral("CAFE SOLUVEL"));
    empresa(QStringLiteral("PESQUISA_POR_PARTE"), QStringLiteral("S"));
    ASSERT_TRUE(venda->consulta.BuscaProdutoDescricao(1, QStringLiteral("CAFE")));
    // The two are the products inserted above. The demo's coffee is spelled CAFÉ, and the accent
    // keeps it out of a search for CAFE.
    EXPECT_EQ(venda->consulta.qryPesqProd.recordCount(), 2);
    EXPECT_EQ(encontrado(), 32);  // alphabetical
    ASSERT_TRUE(venda->consulta.BuscaProdutoDescricao(1, QStringLiteral("DE CAFE")));
    EXPECT_EQ(encontrado(), 31);

    empresa(QStringLiteral("PESQUISA_POR_PARTE"), QStringLiteral("N"));
    ASSERT_TRUE(venda->consulta.BuscaProdutoDescricao(1, QStringLiteral("CAFE")));
    // From the start only, CAFE still matches CAFE SOLUVEL but no longer PO DE CAFE, which has the
    // word at its end.
    EXPECT_EQ(venda->consulta.qryPesqProd.recordCount(), 1);
    EXPECT_FALSE(venda->consulta.BuscaProdutoDescricao(1, QStringLiteral("DE CAFE")));
    // The reference counts from its start as well.
    ASSERT_TRUE(venda->consulta.BuscaProdutoDescricao(1, QStringLiteral("KIT-")));
    EXPECT_EQ(encontrado(), 20);
}

TEST_F(ConsultaProdutoTest, WithoutFiscalStockCheckingOnlyProductsInStockAreFound)
{
    empresa(QStringLiteral("CHECA_ESTOQUE_FISCAL"), QStringLiteral("S"));
    EXPECT_TRUE(venda->consulta.BuscaProdutoCodigo(1, QStringLiteral("7894561000110")));
    empresa(QStringLiteral("CHECA_ESTOQUE_FISCAL"), QStringLiteral("N"));
    // The same product is refused by barcode, by code and by description, so the stock condition
    // has to be present in each of these searches.
    EXPECT_FALSE(venda->consulta.BuscaProdutoCodigo(1, QStringLiteral("7894561000110")));
    EXPECT_FALSE(venda->consulta.BuscaProdutoCodigo(1, QStringLiteral("11")));
    EXPECT_FALSE(venda->consulta.BuscaProdutoDescricao(1, QStringLiteral("CHOCOLATE AO LEITE")));
    // A product with stock is still found, which shows that the setting narrows the search and
    // does not block it.
    EXPECT_TRUE(venda->consulta.BuscaProdutoCodigo(1, QStringLiteral("7894561000011")));
}

TEST_F(ConsultaProdutoTest, AThirteenCharacterCodeWithTheScalePrefixIsLookedUpAsALabel)
{
    // Demo: prefix "2", scale model 2, cheese labelled 2000010.
    struct Caso {
        const char *texto;
        int produto;
    };
    // 2000010012503 has 13 characters and starts with 2, so its first seven, 2000010, name the
    // cheese, product 13. The second label has different digits after those seven and gives the
    // same product.
    const Caso casos[] = {
        {"2000010012503", 13},  // a label: product by its first 7 characters
        {"2000010999996", 13},
        {"200001001250", 0},   // 12 characters: a code, and no product has it
        {"2*2000010012503", 0},  // with "*": a code
        {"3000010012503", 0},  // another first character: a code
    };
    for (const Caso &caso : casos) {
        const QString texto = QString::fromLatin1(caso.texto);
        venda->entrada.codigo = texto;
        entrada->BuscaProduto(EtiquetaBalanca::Codigo(texto), texto);
        EXPECT_EQ(encontrado(), caso.produto) << caso.texto;
    }
    // Once a product has this 12-character barcode it is found, so the miss in the table came from
    // the missing product and not from the leading 2.
    executa(QStringLiteral("UPDATE PRODUTO SET CODBARRA = '200001001250' WHERE CODIGO = 3"));
    venda->entrada.codigo = QStringLiteral("200001001250");
    entrada->BuscaProduto(venda->entrada.codigo, venda->entrada.codigo);
    EXPECT_EQ(encontrado(), 3);

    // A scale model that reads no product finds none.
    executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET MODELO_BALANCA = 7"));
    // The parameter row is held by an open query; without the refresh it would still show the old
    // scale model.
    dados->qryConfig.refresh();
    EXPECT_FALSE(venda->consulta.BuscaProdutoBalanca(1, QStringLiteral("2000010012503"), 7));
}

TEST(PrecoVirtualTest, PromotionAndWholesalePriceByDateAndQuantity)
{
    const QDate hoje(2026, 3, 14);
    // Ordinary prices are 10.00 retail and 9.00 from 6 units, promotional ones 8.50 and 8.00. All
    // four differ, so the result tells which rule was applied. An empty QDate stands for a date
    // not filled in.
    auto precos = [&](QDate inicio, QDate fim) {
        ConsultaProduto::Precos p;
        p.PR_VENDA = Decimal::fromUnscaled(1000, 2);
        p.PRECO_ATACADO = Decimal::fromUnscaled(900, 2);
        p.QTD_ATACADO = Decimal(6);
        p.PRECO_PROMO_VAREJO = Decimal::fromUnscaled(850, 2);
        p.PRECO_PROMO_ATACADO = Decimal::fromUnscaled(800, 2);
        p.INICIO_PROMOCAO = inicio;
        p.FIM_PROMOCAO = fim;
        return p;
    };
    const QDate ontem = hoje.addDays(-1);
    const QDate amanha = hoje.addDays(1);
    struct Caso {
        const char *nome;
        ConsultaProduto::Precos precos;
        int qtd;
        qint64 centavos;
    };
    // A zero quantity or zero price switches the wholesale rule off, so even 50 units stay at
    // 10.00. Without that check a zero minimum would be reached by every sale.
    ConsultaProduto::Precos semAtacado = precos({}, {});
    semAtacado.QTD_ATACADO = Decimal();
    ConsultaProduto::Precos atacadoSemPreco = precos({}, {});
    atacadoSemPreco.PRECO_ATACADO = Decimal();
    ConsultaProduto::Precos promoSemAtacado = precos(ontem, amanha);
    promoSemAtacado.PRECO_PROMO_ATACADO = Decimal();
    // Both end dates belong to the promotion. A missing start counts as already begun, but a
    // missing end means no promotion, so the last case is back at 10.00. Six units without a
    // promotional wholesale price cost 8.50, not the ordinary wholesale 9.00. Six units before the
    // promotion starts still get 9.00.
    const Caso casos[] = {
        {"sem promoção", precos({}, {}), 1, 1000},
        {"atacado", precos({}, {}), 6, 900},
        {"abaixo do atacado", precos({}, {}), 5, 1000},
        {"sem quantidade de atacado", semAtacado, 50, 1000},
        {"sem preço de atacado", atacadoSemPreco, 50, 1000},
        {"promoção de ontem a amanhã", precos(ontem, amanha), 1, 850},
        {"promoção só hoje", precos(hoje, hoje), 1, 850},
        {"promoção no atacado", precos(ontem, amanha), 6, 800},
        {"promoção sem atacado", promoSemAtacado, 6, 850},
        {"promoção encerrada ontem", precos(ontem.addDays(-5), ontem), 1, 1000},
        {"promoção começa amanhã", precos(amanha, amanha.addDays(5)), 6, 900},
        {"promoção sem início", precos({}, amanha), 1, 850},
        {"promoção sem fim", precos(ontem, {}), 1, 1000},
    };
    for (const Caso &caso : casos)
        EXPECT_EQ(ConsultaProduto::CalculaPrecoVirtual(caso.precos, Decimal(caso.qtd), hoje), Decimal::fromUnscaled(caso.centavos, 2))
            << caso.nome;
}

TEST(PrecoVirtualTest, TheQuantityOfTheCodeText)
{
    // The field's 5 is used only when the star comes first. A code without a star, or with
    // something unreadable before it, counts as 1 and ignores the field.
    const Decimal campo(5);
    EXPECT_EQ(ConsultaProduto::quantidadeItem(QStringLiteral("3*1234"), campo), Decimal(3));
    EXPECT_EQ(ConsultaProduto::quantidadeItem(QStringLiteral("2,5*1234"), campo), Decimal::fromUnscaled(25, 1));
    EXPECT_EQ(ConsultaProduto::quantidadeItem(QStringLiteral("*1234"), campo), campo);
    EXPECT_EQ(ConsultaProduto::quantidadeItem(QStringLiteral("1234"), campo), Decimal(1));
    EXPECT_EQ(ConsultaProduto::quantidadeItem(QStringLiteral("x*1234"), campo), Decimal(1));
}

TEST_F(ConsultaProdutoTest, TheProductQueryCarriesThePriceOfTheProductInThisSale)
{
    // The field text and the code looked up are passed separately: the code goes to the search,
    // while the quantity that picks the price is taken from the field text. The quantity field
    // stays at 1, so "12*" alone must bring the wholesale price.
    auto preco = [this](const char *codigoCampo, const char *codigo) {
        venda->entrada.codigo = QString::fromLatin1(codigoCampo);
        venda->entrada.quantidade = QStringLiteral("1");
        EXPECT_TRUE(venda->consulta.BuscaProdutoCodigo(1, QString::fromLatin1(codigo))) << codigo;
        return venda->consulta.qryPesqProd.field(QStringLiteral("VIRTUAL_PRECO")).asDecimal();
    };
    EXPECT_EQ(preco("7894561000059", "7894561000059"), d("3.99"));     // sugar: on promotion through 2027
    EXPECT_EQ(preco("7894561000097", "7894561000097"), d("4.29"));     // beer: promotion ended in 2025
    EXPECT_EQ(preco("7894561000295", "7894561000295"), d("39.90"));    // wine: promotion from June 2027
    EXPECT_EQ(preco("12*7894561000028", "7894561000028"), d("4.99"));  // milk: 12 for the wholesale price
    EXPECT_EQ(preco("11*7894561000028", "7894561000028"), d("5.49"));
    // The look-up leaves the quantity it used in Qtde_Item; the last call was made with "11*".
    EXPECT_EQ(venda->consulta.Qtde_Item, Decimal(11));
}

}  // namespace
}  // namespace kivo::test
