#include "payment/recebimento/PagamentosSelecionados.h"
#include "sale/venda/TotalVenda.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kivo::test {
namespace {

Currency c(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// A sale's items, discount and surcharge give its total once; the payment collects that total
// and what is still due follows the amounts handed over.
TEST(TotalVendaTest, SaleTotalAndTheAmountDueInPayment)
{
    struct Caso {
        QStringList itens;
        const char *desconto, *acrescimo;
        const char *subtotal, *total;
        const char *recebido, *devido;  // handed over in cash; still due (negative: change)
    } casos[] = {
        {{"18.90"}, "0", "0", "18.90", "18.90", "20", "-1.10"},
        {{"18.90", "5.49", "5.49"}, "2.00", "0", "29.88", "27.88", "10", "17.88"},
        {{"10.00", "0.05"}, "0", "1.50", "10.05", "11.55", "11.55", "0"},
        {{"33.33"}, "3.33", "0", "33.33", "30.00", "0", "30.00"},
        {{"0.01", "0.01", "0.01"}, "0.01", "0.01", "0.03", "0.03", "0.02", "0.01"},
        {{}, "0", "0", "0", "0", "0", "0"},
        // A sale whose lines were all removed keeps an imported discount: nothing to pay.
        {{}, "4.00", "0", "0", "0", "0", "0"},
    };
    FormaPagamento dinheiro;
    dinheiro.codigo = 1;
    dinheiro.tipo = QStringLiteral("D");
    dinheiro.descricao = QStringLiteral("DINHEIRO");
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.itens.join(u'+').toStdString() + " -" + caso.desconto + " +" + caso.acrescimo);
        QList<Currency> itens;
        for (const QString &item : caso.itens)
            itens << *Currency::parse(item);
        const TotalVenda venda = TotalVenda::dosItens(itens, c(caso.desconto), c(caso.acrescimo));
        EXPECT_EQ(venda.subtotal(), c(caso.subtotal));
        EXPECT_EQ(venda.desconto(), c(caso.desconto));
        EXPECT_EQ(venda.acrescimo(), c(caso.acrescimo));
        EXPECT_EQ(venda.total(), c(caso.total));
        EXPECT_EQ(venda.aPagar(c(caso.recebido)), c(caso.devido));

        PagamentosSelecionados pagamento;
        pagamento.setFatura(venda.total());
        if (c(caso.recebido) > Currency())
            pagamento.adiciona(dinheiro, c(caso.recebido));
        EXPECT_EQ(pagamento.restante(), c(caso.devido));
    }
}

TEST(TotalVendaTest, ADiscountOrSurchargeGivenLaterKeepsTheSubtotal)
{
    const TotalVenda venda(c("80"), c("0"), c("0"));
    EXPECT_EQ(venda.comDesconto(c("8")).total(), c("72"));
    EXPECT_EQ(venda.comAcrescimo(c("2")).total(), c("82"));
    EXPECT_EQ(venda.comDesconto(c("8")).comAcrescimo(c("2")).subtotal(), c("80"));
    EXPECT_EQ(TotalVenda::deValores(Decimal(80), Decimal(8), Decimal(2)), TotalVenda(c("80"), c("8"), c("2")));
}

}  // namespace
}  // namespace kivo::test
