/*
 * Checks the two sets of figures behind taking payment for a sale: the list of chosen payments and
 * the discount or surcharge on the sale row. The payment tests run on a plain
 * PagamentosSelecionados object, where the amount typed and the amount recorded for the same
 * payment can differ. The discount tests go through the database: they write sale 42, open it, set
 * one field and then call the method that handles leaving that field. That order matters, because
 * the field values have to be in the table before the row is opened.
 */
#include "RecebimentoTeste.h"

#include "payment/recebimento/PagamentosSelecionados.h"
#include "payment/recebimento/RecebimentoVenda.h"
#include "payment/recebimento/VendaRecebimento.h"

namespace kivo::test {
namespace {

// Goes through text so that amounts such as 99.99 are given exactly as decimals. The result is
// dereferenced at once, so the text has to be a valid number with a point as separator.
Currency moedaPagamentosSelecionados(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

FormaPagamento dinheiro()
{
    FormaPagamento f;
    f.codigo = 1;
    f.descricao = QStringLiteral("DINHEIRO");
    f.tipo = QStringLiteral("D");
    return f;
}

// Removing a chosen payment takes back exactly what confirming it added, also when more than
// was due had been typed.
TEST(ChosenPayments, AmountsAreRecomputedFromTheRowsAfterARemoval)
{
    PagamentosSelecionados p;
    p.setFatura(moedaPagamentosSelecionados("100"));
    // The return value is the amount recorded, capped at the 100 due, while faturado() below keeps
    // the 150 typed. The remainder is therefore 100 - 150 = -50, and the same 50 shows up as
    // change.
    EXPECT_EQ(p.adiciona(dinheiro(), moedaPagamentosSelecionados("150")), moedaPagamentosSelecionados("100"));
    EXPECT_EQ(p.faturado(), moedaPagamentosSelecionados("150"));
    EXPECT_EQ(p.restante(), moedaPagamentosSelecionados("-50"));
    EXPECT_EQ(p.troco(), moedaPagamentosSelecionados("50"));
    EXPECT_TRUE(p.podeFinalizar());

    // Removes the current row, which here is the only payment. Both figures have to return to
    // their starting point: nothing paid, 100 due.
    ASSERT_TRUE(p.removeAtual());
    EXPECT_EQ(p.faturado(), Currency());
    EXPECT_EQ(p.restante(), moedaPagamentosSelecionados("100"));
    EXPECT_EQ(p.troco(), Currency());
    EXPECT_FALSE(p.podeFinalizar());
    EXPECT_FALSE(p.removeAtual());  // nothing chosen: nothing changes
    EXPECT_EQ(p.restante(), moedaPagamentosSelecionados("100"));

    // Paying 100 again proves that nothing of the removed 150 lingers: a leftover would lower what
    // is due and so the amount recorded.
    EXPECT_EQ(p.adiciona(dinheiro(), moedaPagamentosSelecionados("100")), moedaPagamentosSelecionados("100"));
    // Stops the test on an empty list, since first() on the next line needs an element.
    ASSERT_EQ(p.lista().size(), 1);
    EXPECT_EQ(p.lista().first().valor, moedaPagamentosSelecionados("100"));
}

// A card typed beyond what was due records only what was due; once the payment that covered
// the rest is removed, the typed amounts pass the total while the recorded ones do not: the
// end keys stay off, as the booking would refuse.
TEST(ChosenPayments, EndKeysFollowWhatTheBookingTakes)
{
    FormaPagamento cartao;
    cartao.codigo = 4;
    cartao.descricao = QStringLiteral("CARTÃO DÉBITO");
    cartao.tipo = QStringLiteral("E");
    PagamentosSelecionados p;
    p.setFatura(moedaPagamentosSelecionados("100"));
    p.adiciona(dinheiro(), moedaPagamentosSelecionados("30"));
    // The cash has already covered 30, so 100 - 30 = 70 is recorded out of the 150 typed. The
    // recorded rows then add up to exactly 100 and the booking has no objection.
    EXPECT_EQ(p.adiciona(cartao, moedaPagamentosSelecionados("150")), moedaPagamentosSelecionados("70"));
    EXPECT_TRUE(p.podeFinalizar());
    EXPECT_FALSE(RecebimentoVenda::recusaPagamentos(p.lista(), p.troco(), p.fatura()));

    // removeAtual() acts on the table's current row, so the cursor has to be moved to the cash row
    // first.
    p.tabela().first();  // the cash payment
    ASSERT_TRUE(p.removeAtual());
    // Only the card is left: 150 typed gives 100 - 150 = -50, which looks fully paid, but its
    // recorded amount is still the 70 fixed when it was added. Judging by the remainder alone
    // would let the sale end 30 short.
    EXPECT_EQ(p.restante(), moedaPagamentosSelecionados("-50"));
    EXPECT_TRUE(RecebimentoVenda::recusaPagamentos(p.lista(), p.troco(), p.fatura()));
    EXPECT_FALSE(p.podeFinalizar());
    // Removing the card too and typing it again closes the sale.
    ASSERT_TRUE(p.removeAtual());
    p.adiciona(cartao, moedaPagamentosSelecionados("100"));
    EXPECT_TRUE(p.podeFinalizar());
}

TEST(ChosenPayments, RecordedAmountNeverExceedsWhatWasStillDue)
{
    // One row is one sale of 100. Unused places are nullptr, and the inner loop stops at the first
    // of them.
    struct Caso {
        const char *digitados[3];
        const char *registrados[3];
        const char *restante;
    } casos[] = {
        {{"30", "30", "50"}, {"30", "30", "40"}, "-10"},
        {{"100", nullptr, nullptr}, {"100", nullptr, nullptr}, "0"},
        {{"99.99", "0.01", nullptr}, {"99.99", "0.01", nullptr}, "0"},
        {{"40", "80", nullptr}, {"40", "60", nullptr}, "-20"},
    };
    for (const Caso &caso : casos) {
        PagamentosSelecionados p;
        p.setFatura(moedaPagamentosSelecionados("100"));
        for (int i = 0; i < 3 && caso.digitados[i]; ++i)
            EXPECT_EQ(p.adiciona(dinheiro(), moedaPagamentosSelecionados(caso.digitados[i])), moedaPagamentosSelecionados(caso.registrados[i])) << caso.digitados[i];
        // The remainder counts typed amounts, not recorded ones: 30 + 30 + 50 typed leaves -10,
        // although the last payment was recorded as 40.
        EXPECT_EQ(p.restante(), moedaPagamentosSelecionados(caso.restante));
    }
}

// Keeps one sale row open for the discount tests and offers short helpers to open it, set a field
// and read one back.
class DiscountTest : public RecebimentoTeste {
public:
    // dados is dereferenced during construction, so the base class must have set it in its own
    // constructor; SetUp() would run too late.
    DiscountTest() : vendaRow(*dados) {}

    // Writes the subtotal and total to the table before opening the row with the same amount, so
    // that the stored sale and the total handed over agree.
    void abre(const char *subtotal)
    {
        executa(QStringLiteral("UPDATE VENDAS_MASTER SET SUBTOTAL = :S, TOTAL = :S WHERE CODIGO = 42"),
                {{QStringLiteral("S"), QString::fromLatin1(subtotal)}});
        vendaRow.abre(42, TotalVenda(moedaPagamentosSelecionados(subtotal)));
    }
    // Only sets the field, entering edit mode if the row is not in it yet. The computation under
    // test starts when the caller invokes the matching sai method.
    void digita(const char *campo, const char *v)
    {
        if (!vendaRow.qry_venda.isEditing())
            vendaRow.qry_venda.edit();
        vendaRow.qry_venda.field(QString::fromLatin1(campo)).setValue(*Decimal::parse(QString::fromLatin1(v)));
    }
    // Reads the open row, not the table, always with two decimals, so 7.5 compares as "7.50".
    QString campo(const char *nome) { return vendaRow.qry_venda.field(QString::fromLatin1(nome)).asDecimal().toString(2); }

    VendaRecebimento vendaRow;
};

TEST_F(DiscountTest, PercentagesAndAmountsFollowEachOther)
{
    // The member pointer lets one loop drive all four handlers. In the first row 10% of 33.33 is
    // 3.333, rounded to 3.33, which leaves 30.00; in the second, 15 of 200 gives back 7.50%.
    struct Caso {
        const char *subtotal;
        const char *campo;
        const char *valor;
        QString (VendaRecebimento::*sai)();
        const char *outro;  // the field computed from it
        const char *esperado;
        const char *fatura;
    } casos[] = {
        {"33.33", "PERCENTUAL", "10", &VendaRecebimento::saiPercentualDesconto, "DESCONTO", "3.33", "30.00"},
        {"200", "DESCONTO", "15", &VendaRecebimento::saiDesconto, "PERCENTUAL", "7.50", "185.00"},
        {"80", "PERCENTUAL_ACRESCIMO", "12.5", &VendaRecebimento::saiPercentualAcrescimo, "ACRESCIMO", "10.00", "90.00"},
        {"80", "ACRESCIMO", "2", &VendaRecebimento::saiAcrescimo, "PERCENTUAL_ACRESCIMO", "2.50", "82.00"},
        // No subtotal: nothing to divide by; the percentage stays and nothing breaks.
        {"0", "DESCONTO", "0", &VendaRecebimento::saiDesconto, "PERCENTUAL", "0.00", "0.00"},
        {"0", "ACRESCIMO", "5", &VendaRecebimento::saiAcrescimo, "PERCENTUAL_ACRESCIMO", "0.00", "5.00"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " " + caso.valor + " on " + caso.subtotal);
        // Every case reuses sale 42. A discount left from the case before would make a surcharge
        // be refused, and the other way round.
        executa(QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL = 0, DESCONTO = 0, PERCENTUAL_ACRESCIMO = 0, "
                               "ACRESCIMO = 0 WHERE CODIGO = 42"));
        abre(caso.subtotal);
        digita(caso.campo, caso.valor);
        // An empty string means the value was accepted; a refusal returns its message instead.
        EXPECT_EQ((vendaRow.*caso.sai)(), QString());
        EXPECT_EQ(campo(caso.outro), QString::fromLatin1(caso.esperado));
        EXPECT_EQ(vendaRow.fatura().toDecimal().toString(2), QString::fromLatin1(caso.fatura));
    }
}

TEST_F(DiscountTest, RefusalsPutTheTypedValueBackToZero)
{
    // The first four rows set the opposite adjustment beforehand. The others start from a discount
    // of 0 and fail on the typed value alone: on a sale of 100, a discount of 100.01 would leave
    // -0.01.
    struct Caso {
        const char *antes;    // field already set, with its value
        const char *antesValor;
        const char *campo;
        const char *valor;
        QString (VendaRecebimento::*sai)();
        QString mensagem;
    } casos[] = {
        {"ACRESCIMO", "5", "PERCENTUAL", "10", &VendaRecebimento::saiPercentualDesconto,
         QStringLiteral("VOCÊ JÁ CALCULOU O ACRESCIMO IMPOSSIVEL DAR DESCONTO!")},
        {"ACRESCIMO", "5", "DESCONTO", "10", &VendaRecebimento::saiDesconto,
         QStringLiteral("VOCÊ JÁ CALCULOU O ACRESCIMO IMPOSSIVEL DAR DESCONTO!")},
        {"DESCONTO", "5", "PERCENTUAL_ACRESCIMO", "10", &VendaRecebimento::saiPercentualAcrescimo,
         QStringLiteral("VOCÊ JÁ DEU DESCONTO IMPOSSIVEL CALCULAR O ACRESCIMO!")},
        {"DESCONTO", "5", "ACRESCIMO", "10", &VendaRecebimento::saiAcrescimo,
         QStringLiteral("VOCÊ JÁ DEU DESCONTO IMPOSSIVEL CALCULAR O ACRESCIMO!")},
        // The total never turns negative.
        {"DESCONTO", "0", "DESCONTO", "100.01", &VendaRecebimento::saiDesconto,
         QStringLiteral("O DESCONTO NÃO PODE SER MAIOR QUE O VALOR DA VENDA!")},
        {"DESCONTO", "0", "PERCENTUAL", "150", &VendaRecebimento::saiPercentualDesconto,
         QStringLiteral("O DESCONTO NÃO PODE SER MAIOR QUE O VALOR DA VENDA!")},
        {"DESCONTO", "0", "ACRESCIMO", "-200", &VendaRecebimento::saiAcrescimo, QStringLiteral("INFORME UM VALOR POSITIVO!")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " " + caso.valor);
        executa(QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL = 0, DESCONTO = 0, PERCENTUAL_ACRESCIMO = 0, "
                               "ACRESCIMO = 0 WHERE CODIGO = 42"));
        // A column name cannot be a bound parameter, so it is put into the text and only the value
        // is bound. This runs after the reset, which would wipe it, and before abre(), which loads
        // it.
        executa(QStringLiteral("UPDATE VENDAS_MASTER SET %1 = :V WHERE CODIGO = 42").arg(QString::fromLatin1(caso.antes)),
                {{QStringLiteral("V"), QString::fromLatin1(caso.antesValor)}});
        abre("100");
        digita(caso.campo, caso.valor);
        EXPECT_EQ((vendaRow.*caso.sai)(), caso.mensagem);
        EXPECT_EQ(campo(caso.campo), QStringLiteral("0.00"));
        // Holds for each refusal, whichever adjustment was there before: the refused value must
        // not have pushed the amount due below zero.
        EXPECT_GE(vendaRow.fatura(), Currency());
    }
}

TEST_F(DiscountTest, PostingSetsTheTotalAndTheCustomersDocument)
{
    abre("100");
    digita("PERCENTUAL_ACRESCIMO", "10");
    EXPECT_EQ(vendaRow.saiPercentualAcrescimo(), QString());  // the surcharge posts at once
    // Reads the table rather than the open row, so it passes only if the handler has posted: 100
    // plus 10% is 110. A NULL column comes back as "null".
    EXPECT_EQ(valor(QStringLiteral("SELECT TOTAL, ACRESCIMO, CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = 42")),
              QStringLiteral("110|10|null"));

    // For customer 3 the document is stored as digits only, without the points, slash and dash it
    // was passed with.
    vendaRow.atribuiCliente(3, QStringLiteral("PADARIA PÃO DOURADO LTDA"), QStringLiteral("28.473.619/0001-32"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_CLIENTE, NOME, CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = 42")),
              QStringLiteral("3|PADARIA PÃO DOURADO LTDA|28473619000132"));
    // The default customer keeps the document as given.
    vendaRow.atribuiCliente(1, QStringLiteral("CONSUMIDOR FINAL"), QStringLiteral("000.000.000-00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_CLIENTE, CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = 42")),
              QStringLiteral("1|000.000.000-00"));
}

}  // namespace
}  // namespace kivo::test
