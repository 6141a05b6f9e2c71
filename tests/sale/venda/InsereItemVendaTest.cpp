/*
 * Drives line insertion through a real sale and checks what reaches the database, the entry fields
 * and the message boxes. A typical test sets product or company columns with SQL, searches for a
 * code, inserts the line and then reads the tables back. Refusals come in two forms, a message box
 * with a false result or a raised ErroVenda, and both must leave lines, component rows and stock
 * untouched. Later tests change the price, edit or delete the line that is current in qryItem, so
 * the order of sales and cursor moves matters. Limits are tested on both sides, with the last
 * accepted value and the first refused one.
 */
#include "VendaTeste.h"

#include "sale/venda/ErroVenda.h"

#include <functional>

namespace kivo::test {
namespace {

// Adds two helpers to the shared sale fixture: a snapshot to compare before and after a refusal,
// and a receipt tied to the open sale.
class InsereItemVendaTest : public VendaTest {
public:
    void SetUp() override { venda->VendaExiste(); }

    // What a refused insertion must leave: no line, no component row, no stock moved.
    struct Foto {
        // Counted over the whole table, not just this sale, so a line written under any other sale
        // would show too.
        qint64 linhas;
        qint64 composicoes;
        // A sum over all variants: it reveals a booking, but a move from one variant to another
        // would cancel out.
        Decimal grade;
        // Sum of the stock of products 1, 2, 10 and 13, the components of kit 20.
        Decimal componentes;
    };
    Foto foto()
    {
        return {inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE")),
                inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_COMPOSICAO")),
                decimal(QStringLiteral("SELECT SUM(QTD) FROM PRODUTO_GRADE")),
                decimal(QStringLiteral("SELECT SUM(QTD_ATUAL) FROM PRODUTO WHERE CODIGO IN (1, 2, 10, 13)"))};
    }
    // Code 50 is fixed, so the refusal loop deletes the row after each case. Number 1234 is the
    // one that ends the expected refusal texts, so the two must change together.
    void nfce(const char *situacao)
    {
        executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA, FKEMPRESA) VALUES (50, 1234, :S, :V, 1)"),
                {{QStringLiteral("S"), QString::fromLatin1(situacao)}, {QStringLiteral("V"), venda->codigoVenda()}});
    }
};

TEST_F(InsereItemVendaTest, EveryRefusalHasItsTextAndWritesNothing)
{
    // One row per refusal. Each row fills exactly one of mensagem and erro, and the null one makes
    // the loop require that nothing came that way.
    struct Caso {
        const char *nome;
        // Receives the fixture as an argument because the lambdas capture nothing; nullptr gives
        // an empty function, which the loop skips.
        std::function<void(InsereItemVendaTest &)> prepara;
        const char *codigo;
        const char *qtd;
        const char *preco;  // nullptr: the product's price in this sale
        const char *mensagem;  // shown in the plain message box
        const char *erro;      // raised
    };
    // Several values sit just past a limit. At 10 with 10 % off the floor is 9.00, so 8.99 fails;
    // at 18.90 with 2.5 % off it is 18.4275, so 18.42 fails. Three kits need 3 x 0.5 = 1.5 of
    // product 13 while 1 is in stock. Texts are compared whole, so spacing and spelling count.
    const Caso casos[] = {
        {"preço zero", nullptr, "7894561000011", "1", "0", "PRODUTO ESTÁ COM O PREÇO INVÁLIDO", nullptr},
        {"quantidade zero", nullptr, "7894561000011", "0", nullptr, "PRODUTO ESTÁ COM A QUANTIDADE INVÁLIDA", nullptr},
        {"quantidade negativa", nullptr, "7894561000011", "-1", nullptr, "PRODUTO ESTÁ COM A QUANTIDADE INVÁLIDA", nullptr},
        {"quantidade 10000", nullptr, "7894561000219", "10000", nullptr, "PRODUTO ESTÁ COM A QUANTIDADE INVÁLIDA", nullptr},
        {"estoque insuficiente",
         [](InsereItemVendaTest &t) { t.produto(30, QStringLiteral("QTD_ATUAL = 5")); },
         "7894561000301", "5.001", nullptr, nullptr, "ESTOQUE INSUFICIENTE!"},
        {"estoque negativo",
         [](InsereItemVendaTest &t) { t.produto(30, QStringLiteral("QTD_ATUAL = -1")); },
         "7894561000301", "1", nullptr, nullptr, "ESTOQUE NEGATIVO!"},
        {"grade insuficiente", [](InsereItemVendaTest &t) { t.venda->FGrade = 4; },
         "7894561000189", "6", nullptr, nullptr, "Quantidade Grade Insuficiente"},
        {"grade não escolhida", nullptr, "7894561000189", "1", nullptr, nullptr, "Quantidade Grade Insuficiente"},
        {"desconto em promoção", nullptr, "7894561000059", "1", "3.98", "NÃO É PERMITIDO DESCONTOS PARA PRODUTOS EM PROMOÇÃO!", nullptr},
        {"desconto em promoção acima do máximo",
         [](InsereItemVendaTest &t) {
             // With this flag at N the previous case's text would come back; S lets the discount
             // get as far as the product's own maximum.
             t.empresa(QStringLiteral("DESCONTO_PROD_PROMO"), QStringLiteral("S"));
             t.produto(5, QStringLiteral("DESCONTO = 5"));
         },
         "7894561000059", "1", "3.79", "DESCONTO MÁXIMO PARA ESTE PRODUTO É DE5%", nullptr},
        {"desconto acima do máximo", [](InsereItemVendaTest &t) { t.produto(1, QStringLiteral("PR_VENDA = 10")); },
         "7894561000011", "1", "8.99", "DESCONTO MÁXIMO PARA ESTE PRODUTO É DE10%", nullptr},
        {"desconto fracionário acima do máximo", [](InsereItemVendaTest &t) { t.produto(1, QStringLiteral("DESCONTO = 2.5")); },
         "7894561000011", "1", "18.42", "DESCONTO MÁXIMO PARA ESTE PRODUTO É DE2,5%", nullptr},
        {"kit sem componentes", [](InsereItemVendaTest &t) { t.produto(13, QStringLiteral("QTD_ATUAL = 1")); },
         "7894561000202", "3", nullptr, nullptr, "ESTOQUE INSUFICINETE DOS ITENS DESTE KIT !"},
        {"NFC-e autorizada", [](InsereItemVendaTest &t) { t.nfce("T"); }, "7894561000011", "1", nullptr, nullptr,
         "OPERAÇÃO NÃO PERMITIDA, JÁ EXISTE NFC-E GERADA PARA ESTA VENDA!\r\nNFC-e NÚMERO1234"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        InsereItemVendaTest &t = *this;
        if (caso.prepara)
            caso.prepara(t);
        // Taken after prepara, because a case may itself change stock: setting product 13 to 1
        // would otherwise look like a movement caused by the insertion.
        const Foto antes = foto();
        // Must come before the price and the insertion, since both read what the search leaves
        // behind: VIRTUAL_PRECO and entrada.codigo.
        ASSERT_TRUE(busca(QString::fromLatin1(caso.codigo)));
        const Decimal preco = caso.preco ? d(caso.preco) : venda->consulta.qryPesqProd.field(QStringLiteral("VIRTUAL_PRECO")).asDecimal();
        // A new script for each case keeps the texts of one case out of the next. An answer is
        // queued just for the cases that expect a box.
        ScriptedDialogService roteiro;
        if (caso.mensagem)
            roteiro.answerOk();
        QString erro;
        // Starts true so that a raised error leaves it true with erro filled. The first check then
        // fails when the call succeeded, or when it raised an error without a text.
        bool inseriu = true;
        try {
            inseriu = venda->InsereItemVenda(venda->entrada.codigo, QString(), preco, d(caso.qtd));
        } catch (const ErroVenda &e) {
            erro = e.mensagem();
        }
        EXPECT_FALSE(inseriu && erro.isEmpty());
        EXPECT_EQ(roteiro.texts(), caso.mensagem ? QStringList{QString::fromUtf8(caso.mensagem)} : QStringList());
        EXPECT_EQ(erro, caso.erro ? QString::fromUtf8(caso.erro) : QString());
        EXPECT_TRUE(roteiro.problems().isEmpty()) << roteiro.problems().join(u'\n').toStdString();
        const Foto depois = foto();
        EXPECT_EQ(depois.linhas, antes.linhas);
        EXPECT_EQ(depois.composicoes, antes.composicoes);
        EXPECT_EQ(depois.grade, antes.grade);
        EXPECT_EQ(depois.componentes, antes.componentes);
        // Applies to both kinds of refusal: neither a false result nor an exception may leave a
        // transaction open.
        EXPECT_FALSE(dados->Conexao.inTransaction());
        // Undo what the case set, for the next one.
        executa(QStringLiteral("DELETE FROM NFCE_MASTER"));
        // Every reset runs whatever the case changed, so a new case that touches another product,
        // column or flag needs its own line here. These are the values the table counts on, such
        // as 18.90 with 10 % for product 1.
        produto(30, QStringLiteral("QTD_ATUAL = 3"));
        produto(1, QStringLiteral("PR_VENDA = 18.90, DESCONTO = 10"));
        produto(13, QStringLiteral("QTD_ATUAL = 25"));
        produto(5, QStringLiteral("DESCONTO = 0"));
        empresa(QStringLiteral("DESCONTO_PROD_PROMO"), QStringLiteral("N"));
        // The chosen variant stays in the sale object. The case without a chosen variant comes
        // right after the one that sets 4 and depends on this zero.
        venda->FGrade = 0;
    }
}

TEST_F(InsereItemVendaTest, AQuantityAboveTheLimitAlsoClearsTheEntry)
{
    ASSERT_TRUE(busca(QStringLiteral("7894561000219"), QStringLiteral("10000")));
    // Queued before the call, because the box opens inside InsereItemVenda.
    dialogos.answerOk();
    EXPECT_FALSE(venda->InsereItemVenda(venda->entrada.codigo, QString(), d("1"), Decimal(10000)));
    EXPECT_EQ(venda->entrada.codigo, QString());
    // Text with a decimal comma and three places: one unit, not a thousand.
    EXPECT_EQ(venda->entrada.quantidade, QStringLiteral("1,000"));
    EXPECT_EQ(tela.focosCodigo, 1);
    EXPECT_TRUE(dialogos.problems().isEmpty());
}

TEST_F(InsereItemVendaTest, TheLimitsAndTheStockThatStillAllowALine)
{
    // The largest quantity accepted; 10000 is refused.
    EXPECT_TRUE(vende(QStringLiteral("7894561000219"), Decimal(9999)));
    produto(30, QStringLiteral("QTD_ATUAL = 5"));
    // Selling exactly what is in stock is allowed, 5 of 5, whereas 5.001 is refused.
    EXPECT_TRUE(vende(QStringLiteral("7894561000301"), Decimal(5)));
    produto(22, QStringLiteral("QTD_ATUAL = -3"));
    // A stock of -3 does not stop this item, although -1 stops product 30 while the same company
    // setting is on.
    EXPECT_TRUE(vende(QStringLiteral("MONTAGEM"), Decimal(2)));
    produto(1, QStringLiteral("PR_VENDA = 10"));
    // Exactly 10 % off 10.00; one cent less is refused.
    EXPECT_TRUE(vende(QStringLiteral("7894561000011"), Decimal(1), d("9.00")));
    // Nothing checks stock when the company does not block it.
    empresa(QStringLiteral("BLOQUEAR_ESTOQUE_NEGATIVO"), QStringLiteral("N"));
    // Product 30 has 5 in stock and this sale already holds those 5, so 50 more would be refused
    // if the check were still on.
    EXPECT_TRUE(vende(QStringLiteral("7894561000301"), Decimal(50)));
    EXPECT_EQ(linhas(), 5);
    EXPECT_TRUE(dialogos.shown().isEmpty());
}

TEST_F(InsereItemVendaTest, WhatTheSaleAlreadyHoldsCountsAgainstTheStock)
{
    // The quantities of the sale's lines add up: 3 fits, 3 + 3 = 6 exceeds 5 and is refused, 3 + 2
    // = 5 fits again. The refused attempt must not count, or the last sale would fail as well.
    produto(30, QStringLiteral("QTD_ATUAL = 5"));
    EXPECT_TRUE(vende(QStringLiteral("7894561000301"), Decimal(3)));
    EXPECT_THROW(vende(QStringLiteral("7894561000301"), Decimal(3)), ErroVenda);
    EXPECT_TRUE(vende(QStringLiteral("7894561000301"), Decimal(2)));
    EXPECT_EQ(linhas(), 2);
}

TEST_F(InsereItemVendaTest, AWholesaleQuantityIsNotADiscount)
{
    produto(2, QStringLiteral("DESCONTO = 5"));  // wholesale 4,99 from 12, 9 % below 5,49
    venda->entrada.codigo = QStringLiteral("12*7894561000028");
    ASSERT_TRUE(venda->consulta.BuscaProdutoCodigo(1, QStringLiteral("7894561000028")));
    const Decimal preco = venda->consulta.qryPesqProd.field(QStringLiteral("VIRTUAL_PRECO")).asDecimal();
    EXPECT_EQ(preco, d("4.99"));
    // Measured from 5.49, the 5 % limit would be 5.2155 and 4.99 would be refused. The line passes
    // because the wholesale price is the reference at this quantity.
    EXPECT_TRUE(venda->InsereItemVenda(venda->entrada.codigo, QString(), preco, Decimal(12)));
    EXPECT_TRUE(dialogos.shown().isEmpty());
}

TEST_F(InsereItemVendaTest, TheLineIsWrittenWithItsValueRoundedByAbnt)
{
    struct Caso {
        const char *qtd;
        const char *preco;
        const char *valor;
    };
    // An exact half goes to the even digit: 0.125 gives 0.12 and 0.135 gives 0.14. Anything beyond
    // the half goes up, so 0.1251 gives 0.13. The half is tried once through the price and once
    // through the quantity, and 1.255 x 2.00 = 2.51 needs no rounding.
    const Caso casos[] = {
        {"1", "0.125", "0.12"}, {"1", "0.135", "0.14"}, {"1", "0.1251", "0.13"},
        {"0.125", "1.00", "0.12"}, {"0.135", "1.00", "0.14"}, {"3", "18.90", "56.70"}, {"1.255", "2.00", "2.51"},
    };
    // Adds the rounded line values, 59.86 after the seven cases, which the sale's total must
    // equal.
    Decimal soma;
    for (const Caso &caso : casos) {
        ASSERT_TRUE(vende(QStringLiteral("7894561000219"), d(caso.qtd), d(caso.preco))) << caso.qtd << " x " << caso.preco;
        const QVariantMap ultima{{QStringLiteral("V"), venda->codigoVenda()}};
        // Item numbers grow with each insertion, so the highest one is the line just written.
        EXPECT_EQ(decimal(QStringLiteral("SELECT FIRST 1 VALOR_ITEM FROM VENDAS_DETALHE WHERE FKVENDA = :V ORDER BY ITEM DESC"), ultima),
                  d(caso.valor))
            << caso.qtd << " x " << caso.preco;
        EXPECT_EQ(decimal(QStringLiteral("SELECT FIRST 1 TOTAL FROM VENDAS_DETALHE WHERE FKVENDA = :V ORDER BY ITEM DESC"), ultima),
                  d(caso.valor));
        soma += d(caso.valor);
    }
    EXPECT_EQ(totalVenda(), soma);
}

TEST_F(InsereItemVendaTest, TheLineCarriesTheProductAndTheEntry)
{
    ASSERT_TRUE(vende(QStringLiteral("7894561000011"), d("2")));
    venda->qryItem.last();
    const Dataset &item = venda->qryItem;
    EXPECT_EQ(item.field(QStringLiteral("ITEM")).asInteger(), 1);
    EXPECT_EQ(item.field(QStringLiteral("ID_PRODUTO")).asInteger(), 1);
    EXPECT_EQ(item.field(QStringLiteral("DESCRICAO_SL")).asString(), QStringLiteral("CAFÉ TORRADO E MOÍDO TRADICIONAL 500G"));
    EXPECT_EQ(item.field(QStringLiteral("COD_BARRA")).asString(), QStringLiteral("7894561000011"));
    EXPECT_EQ(item.field(QStringLiteral("UNIDADE")).asString(), QStringLiteral("UN"));
    EXPECT_EQ(item.field(QStringLiteral("PRECO")).asDecimal(), d("18.90"));
    // 2 x 18.90.
    EXPECT_EQ(item.field(QStringLiteral("VALOR_ITEM")).asDecimal(), d("37.80"));
    EXPECT_EQ(item.field(QStringLiteral("E_MEDIO")).asDecimal(), d("11.20"));
    EXPECT_EQ(item.field(QStringLiteral("OPERACAO")).asInteger(), 2);
    EXPECT_EQ(item.field(QStringLiteral("FK_GRADE")).asInteger(), 0);
    EXPECT_EQ(item.field(QStringLiteral("ID_SERIAL")).asInteger(), 0);
    EXPECT_EQ(item.field(QStringLiteral("QTD_DEVOLVIDA")).asDecimal(), Decimal());
    EXPECT_EQ(item.field(QStringLiteral("DESCRICAO_OBS")).asString(), QStringLiteral("CAFÉ TORRADO E MOÍDO TRADICIONAL 500G"));
    // A successful insertion also empties the entry, ready for the next code.
    EXPECT_EQ(venda->entrada.codigo, QString());
    EXPECT_EQ(venda->entrada.preco, QStringLiteral("0,00"));
    EXPECT_GE(tela.focosCodigo, 1);

    ASSERT_TRUE(vende(QStringLiteral("7894561000028")));
    EXPECT_EQ(venda->qryItem.field(QStringLiteral("ITEM")).asInteger(), 2);  // the new line is current
    // Items 1 and 2 exist, so the next number is 3; asking for it adds no line, as the count below
    // confirms.
    EXPECT_EQ(venda->ProximoItem(venda->codigoVenda()), 3);

    // A code beginning with "*" or blank writes nothing, without a word.
    EXPECT_FALSE(venda->InsereItemVenda(QStringLiteral("*7894561000028"), QString(), d("5.49"), d("1")));
    EXPECT_FALSE(venda->InsereItemVenda(QStringLiteral("  "), QString(), d("5.49"), d("1")));
    EXPECT_EQ(linhas(), 2);
    EXPECT_TRUE(dialogos.shown().isEmpty());
}

TEST_F(InsereItemVendaTest, SingleScansReachTheWholesalePriceTogether)
{
    // Each scan sells 1, below the wholesale quantity of 3. The third brings the sale to 3, and
    // the two lines already written at 10 must drop to 9 as well.
    produto(3, QStringLiteral("PR_VENDA = 10, PRECO_ATACADO = 9, QTD_ATACADO = 3"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(vende(QStringLiteral("7894561000035")));
    const QVariantMap v{{QStringLiteral("V"), venda->codigoVenda()}};
    // The conditions are the real check: a line left at the old price, value or total would lower
    // the count below 3.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = :V AND PRECO = 9 AND VALOR_ITEM = 9 "
                                     "AND TOTAL = 9"), v),
              3);
    EXPECT_EQ(totalVenda(), d("27.00"));
}

TEST_F(InsereItemVendaTest, LinesOfDifferentQuantitiesReachTheWholesalePriceAndAreRounded)
{
    // The first 1.5 is sold at 4, giving 6.00. The second reaches 3 and reprices both lines at
    // 3.35.
    produto(3, QStringLiteral("PR_VENDA = 4, PRECO_ATACADO = 3.35, QTD_ATACADO = 3"));
    ASSERT_TRUE(vende(QStringLiteral("7894561000035"), d("1.5")));
    EXPECT_EQ(totalVenda(), d("6.00"));
    ASSERT_TRUE(vende(QStringLiteral("7894561000035"), d("1.5")));
    // 1,5 x 3,35 = 5,025: ABNT keeps the even 2.
    const QVariantMap v{{QStringLiteral("V"), venda->codigoVenda()}};
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = :V AND PRECO = 3.35 "
                                     "AND VALOR_ITEM = 5.02 AND TOTAL = 5.02"), v),
              2);
    // Twice 5.02. Rounding the joint value instead, 3 x 3.35, would give 10.05.
    EXPECT_EQ(totalVenda(), d("10.04"));
}

TEST_F(InsereItemVendaTest, AKitWritesItsComponentRowsAndBooksTheirStock)
{
    ASSERT_TRUE(vende(QStringLiteral("7894561000202"), d("2")));
    const QVariantMap linha{{QStringLiteral("L"), venda->qryItem.field(QStringLiteral("CODIGO")).value()}};
    Query componentes(db.connection(), QStringLiteral(
        "SELECT ID_PRODUTO, QTD, QTD_DEVOLVIDA FROM VENDAS_COMPOSICAO WHERE FK_VENDA_DETALHE = :L ORDER BY ID_PRODUTO"));
    componentes.setParam(QStringLiteral("L"), linha.value(QStringLiteral("L")));
    componentes.open();
    // Each entry reads "product=quantity", with a "+" added when QTD_DEVOLVIDA holds a value. No
    // expected entry has the "+", so new component rows must leave that column null.
    QStringList linhasComposicao;
    for (componentes.first(); !componentes.eof(); componentes.next())
        linhasComposicao << componentes.value(QStringLiteral("ID_PRODUTO")).toString() + u'='
                                + FieldValue::toDecimal(componentes.value(QStringLiteral("QTD"))).toString()
                                + (componentes.value(QStringLiteral("QTD_DEVOLVIDA")).isValid() ? QStringLiteral("+") : QString());
    // One kit takes 1, 2, 2 and 0.5 of its components, doubled here for two kits.
    EXPECT_EQ(linhasComposicao, (QStringList{"1=2", "2=4", "10=4", "13=1"}));
    EXPECT_EQ(estoqueDe(1), d("118"));
    EXPECT_EQ(estoqueDe(2), d("236"));
    EXPECT_EQ(estoqueDe(10), d("196"));
    EXPECT_EQ(estoqueDe(13), d("24"));
    // The kit's own stock does not move; its components carry the booking.
    EXPECT_EQ(estoqueDe(20), d("10"));
    // Together with the maximum below, this shows the four component rows numbered from 1 to 4.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT MIN(CODIGO) FROM VENDAS_COMPOSICAO")), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT MAX(CODIGO) FROM VENDAS_COMPOSICAO")), 4);
}

TEST_F(InsereItemVendaTest, APriceChangeStaysWithinTheLargestDiscount)
{
    ASSERT_TRUE(vende(QStringLiteral("7894561000011"), d("3")));  // 18,90, up to 10 % off
    try {
        // The floor is 18.90 x 0.90 = 17.01, so 17.00 is one cent too low. AlteraPrecoItem works
        // on the current line, here the one just sold.
        venda->AlteraPrecoItem(d("17.00"));
        ADD_FAILURE() << "17,00 is more than 10 % off";
    } catch (const ErroVenda &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Desconto maior que o permitido!"));
    }
    // The refused price leaves the line at 3 x 18.90.
    EXPECT_EQ(totalVenda(), d("56.70"));

    venda->AlteraPrecoItem(d("17.01"));
    const QVariantMap v{{QStringLiteral("V"), venda->codigoVenda()}};
    EXPECT_EQ(decimal(QStringLiteral("SELECT PRECO FROM VENDAS_DETALHE WHERE FKVENDA = :V"), v), d("17.01"));
    // 3 x 17.01: the new price also recalculates the line's value and total.
    EXPECT_EQ(decimal(QStringLiteral("SELECT VALOR_ITEM FROM VENDAS_DETALHE WHERE FKVENDA = :V"), v), d("51.03"));
    EXPECT_EQ(decimal(QStringLiteral("SELECT TOTAL FROM VENDAS_DETALHE WHERE FKVENDA = :V"), v), d("51.03"));
    EXPECT_EQ(totalVenda(), d("51.03"));

    // Above the wholesale quantity the wholesale price is the reference.
    produto(2, QStringLiteral("DESCONTO = 10"));
    ASSERT_TRUE(vende(QStringLiteral("7894561000028"), d("13")));  // 13 x 4,99
    // 10 % off 4.99 gives a floor of 4.491, so 4.49 fails and 4.50 passes. Measured from the
    // retail 5.49 the floor would be 4.941 and 4.50 would be refused too.
    EXPECT_THROW(venda->AlteraPrecoItem(d("4.49")), ErroVenda);
    venda->AlteraPrecoItem(d("4.50"));
    EXPECT_EQ(venda->qryItem.field(QStringLiteral("VALOR_ITEM")).asDecimal(), d("58.50"));
}

TEST_F(InsereItemVendaTest, AnEditedLineKeepsItsLimits)
{
    ASSERT_TRUE(vende(QStringLiteral("7894561000011")));
    struct Caso {
        const char *campo;
        const char *valor;
        const char *erro;
    };
    const Caso casos[] = {
        {"QTD", "-1", "QUANTIDADE INVÁLIDA!"},
        {"QTD", "9999.001", "QUANTIDADE MAIOR QUE O PERMITIDO!!"},
        {"VALOR_ITEM", "-0.01", "VALOR INVÁLIDO!"},
        {"VALOR_ITEM", "999999.01", "VALOR MAIOR QUE O PERMITIDO!!"},
    };
    for (const Caso &caso : casos) {
        venda->qryItem.edit();
        try {
            // The limit must act as soon as the field is set, without waiting for the post;
            // reaching the next statement is the failure.
            venda->qryItem.field(QString::fromLatin1(caso.campo)).setValue(d(caso.valor));
            ADD_FAILURE() << caso.campo << " " << caso.valor;
        } catch (const ErroVenda &e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(caso.erro));
        }
        // Leaves edit mode, so the next case starts again from the stored line.
        venda->qryItem.cancel();
    }
    venda->qryItem.edit();
    // Both limits are themselves accepted. The value typed in stands and feeds the total: 9999 x
    // 18.90 would be 188981.10, yet 999999 is expected.
    venda->qryItem.field(QStringLiteral("QTD")).setValue(d("9999"));
    venda->qryItem.field(QStringLiteral("VALOR_ITEM")).setValue(d("999999"));
    venda->qryItem.post();
    EXPECT_EQ(totalVenda(), d("999999"));
}

TEST_F(InsereItemVendaTest, ASaleWithAReceiptKeepsItsLinesExceptThoseOfAServiceOrder)
{
    ASSERT_TRUE(vende(QStringLiteral("7894561000011")));
    ASSERT_TRUE(vende(QStringLiteral("7894561000028")));
    // Item 2 becomes a service order line, the kind that can still be deleted once the receipt is
    // authorised.
    executa(QStringLiteral("UPDATE VENDAS_DETALHE SET OS = 'S' WHERE ITEM = 2"));
    nfce("O");  // recorded, not issued: lines may still come
    ASSERT_TRUE(vende(QStringLiteral("7894561000035")));
    venda->qryItem.last();
    // Removes item 3: with the receipt at "O" an ordinary line can be deleted as well as added.
    venda->qryItem.deleteRecord();
    // From here the sale counts as having an issued receipt; the table holds just the one row
    // added above.
    executa(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'T'"));
    // Item 1 is an ordinary line, so its deletion must be refused.
    venda->qryItem.first();
    try {
        venda->qryItem.deleteRecord();
        ADD_FAILURE() << "a line of a sale with an authorised receipt was deleted";
    } catch (const ErroVenda &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("OPERAÇÃO NÃO PERMITIDA, JÁ EXISTE NFC-E GERADA PARA ESTA VENDA!\r\nNFC-e NÚMERO1234"));
    }
    EXPECT_EQ(linhas(), 2);
    // Item 2, the service order line, is now last, and its deletion goes through despite the
    // receipt. That leaves item 1 and its 18.90.
    venda->qryItem.last();
    venda->qryItem.deleteRecord();
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(totalVenda(), d("18.90"));
}

}  // namespace
}  // namespace kivo::test
