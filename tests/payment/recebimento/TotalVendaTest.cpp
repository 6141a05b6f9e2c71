/*
 * Checks the arithmetic of a sale's total and of what is still due, with no database or window.
 * Each table row builds a TotalVenda from its items, then gives that total to a
 * PagamentosSelecionados, and both must arrive at the same amount due.
 */
#include "payment/recebimento/PagamentosSelecionados.h"
#include "sale/venda/TotalVenda.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kivo::test {
namespace {

// The text must be a valid amount with a decimal dot, as the parsed result is dereferenced at
// once.
Currency moedaTotalVenda(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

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
        // For the second row the items give 18.90 + 5.49 + 5.49 = 29.88, less the discount of 2.00
        // is 27.88, and 10 received leaves 17.88 due.
        const TotalVenda venda = TotalVenda::dosItens(itens, moedaTotalVenda(caso.desconto), moedaTotalVenda(caso.acrescimo));
        EXPECT_EQ(venda.subtotal(), moedaTotalVenda(caso.subtotal));
        EXPECT_EQ(venda.desconto(), moedaTotalVenda(caso.desconto));
        EXPECT_EQ(venda.acrescimo(), moedaTotalVenda(caso.acrescimo));
        EXPECT_EQ(venda.total(), moedaTotalVenda(caso.total));
        EXPECT_EQ(venda.aPagar(moedaTotalVenda(caso.recebido)), moedaTotalVenda(caso.devido));

        PagamentosSelecionados pagamento;
        pagamento.setFatura(venda.total());
        // With nothing received the list stays empty, and the remainder must then be the whole
        // total.
        if (moedaTotalVenda(caso.recebido) > Currency())
            pagamento.adiciona(dinheiro, moedaTotalVenda(caso.recebido));
        EXPECT_EQ(pagamento.restante(), moedaTotalVenda(caso.devido));
    }
}

TEST(TotalVendaTest, ADiscountOrSurchargeGivenLaterKeepsTheSubtotal)
{
    // The sale is const, so each call below starts again from 80: 80 - 8 = 72 and 80 + 2 = 82.
    const TotalVenda venda(moedaTotalVenda("80"), moedaTotalVenda("0"), moedaTotalVenda("0"));
    EXPECT_EQ(venda.comDesconto(moedaTotalVenda("8")).total(), moedaTotalVenda("72"));
    EXPECT_EQ(venda.comAcrescimo(moedaTotalVenda("2")).total(), moedaTotalVenda("82"));
    EXPECT_EQ(venda.comDesconto(moedaTotalVenda("8")).comAcrescimo(moedaTotalVenda("2")).subtotal(), moedaTotalVenda("80"));
    // The three values go in the order subtotal, discount, surcharge.
    EXPECT_EQ(TotalVenda::deValores(Decimal(80), Decimal(8), Decimal(2)), TotalVenda(moedaTotalVenda("80"), moedaTotalVenda("8"), moedaTotalVenda("2")));
}

}  // namespace
}  // namespace kivo::test
