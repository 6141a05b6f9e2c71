// The fiscal record of a sale on a copy of the demo shop: numbering per series and company, the
// sale's discount split to the cent, taxes and approximate tax shares, and bad data that stops
// everything before the first write.
#include "LojaFiscalTeste.h"

#include "fiscal/nfce/ErroEmissaoNFCe.h"
#include "fiscal/nfce/RateioValores.h"
#include "fiscal/nfce/RegistroNFCe.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Catches only the emission error, so an exception of another type still fails the test. The text
// for no error differs from the messages expected below, so a missing refusal shows up as a
// mismatch.
QString mensagem(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroEmissaoNFCe &e) {
        return e.mensagem();
    }
    return u"(sem erro)"_s;
}

TEST(RateioValores, SharesAddUpAndNoItemGetsMoreThanItsValue)
{
    struct Caso {
        const char *total;
        QList<const char *> valores;
        QList<const char *> partes;
    };
    // Three equal items share 10.00 as 3.33 each, and the cent left over goes to the first, giving
    // 3.34. With 0.10 and 99.90 the shares are 0.01 and 9.99, in proportion to the values. Where
    // the values are all zero there is no proportion to follow, and 1.00 is split evenly.
    const Caso casos[] = {
        {"10.00", {"10.00", "10.00", "10.00"}, {"3.34", "3.33", "3.33"}},
        {"10.00", {"0.10", "99.90"}, {"0.01", "9.99"}},
        {"5.00", {"0.01", "0.01", "4.98"}, {"0.01", "0.01", "4.98"}},  // the whole value off
        {"0.01", {"7.00", "7.00", "7.00"}, {"0.01", "0", "0"}},
        {"1.00", {"0", "0"}, {"0.50", "0.50"}},
        {"0", {"3.00"}, {"0"}},
    };
    for (const Caso &caso : casos) {
        QList<Currency> valores;
        for (const char *v : caso.valores)
            valores << moeda(v);
        QList<Currency> esperado;
        for (const char *p : caso.partes)
            esperado << moeda(p);
        const QList<Currency> partes = RateioValores::rateia(moeda(caso.total), valores);
        EXPECT_EQ(partes, esperado) << caso.total;
        Currency soma;
        for (qsizetype i = 0; i < partes.size(); ++i) {
            soma += partes[i];
            // Items of value zero are exempt from the limit: in the case of 1.00 over two zeros
            // each share of 0.50 is above its item's value.
            if (!valores[i].isZero())
                EXPECT_LE(partes[i], valores[i]);
        }
        // The shares must add up exactly, otherwise the items of a note would not agree with its
        // total.
        EXPECT_EQ(soma, moeda(caso.total));
    }
}

class RegistroNFCeTest : public ::testing::Test {
protected:
    LojaFiscal loja;
    // Must follow the shop, whose connection and key generator it works with.
    RegistroNFCe registro{loja.db.connection(), loja.chaves};
};

TEST_F(RegistroNFCeTest, NumbersStartAtTheTerminalsFirstNumberPerSeriesAndCompany)
{
    const int a = loja.venda({{1, u"1"_s, u"18.90"_s}});
    const int b = loja.venda({{2, u"2"_s, u"5.49"_s}});
    registro.GravarNFCe(a, LojaFiscal::terminal);
    registro.GravarNFCe(b, LojaFiscal::terminal);
    // The terminal's first number is 100, so the two sales take 100 and 101 in the order they were
    // recorded.
    EXPECT_EQ(loja.linhas(u"SELECT FK_VENDA, NUMERO, SERIE, MODELO, SITUACAO FROM NFCE_MASTER ORDER BY NUMERO"_s),
              (QStringList{u"%1|100|1|65|O"_s.arg(a), u"%1|101|1|65|O"_s.arg(b)}));

    // Another series numbers from its own first number; the same series of another company too.
    loja.db.exec(u"INSERT INTO VENDAS_TERMINAIS (NOME, EMPRESA, EH_CAIXA, SERIE, NUMERACAO_INICIAL) VALUES "
                 "('PDV-2', 1, 'S', '2', 7)"_s);
    const int c = loja.venda({{3, u"1"_s, u"27.90"_s}});
    registro.GravarNFCe(c, u"PDV-2"_s);
    // A high number in the same series but for company 2. If the company were left out of the
    // numbering, the next note would get 501 instead of the 102 expected below.
    loja.db.exec(u"INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, SITUACAO) VALUES (9000, 500, '1', 2, 'T')"_s);
    const int d = loja.venda({{3, u"1"_s, u"27.90"_s}});
    registro.GravarNFCe(d, LojaFiscal::terminal);
    // Series 2 has no note yet, so it starts from the 7 of its terminal and is not moved by the
    // 101 of series 1.
    EXPECT_EQ(loja.valor(u"SELECT NUMERO FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, c}}), u"7"_s);
    EXPECT_EQ(loja.valor(u"SELECT NUMERO FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, d}}), u"102"_s);
}

TEST_F(RegistroNFCeTest, DiscountAndSurchargeSplitToTheCentWithItemTotals)
{
    // 10.00 off three items of 1.00, 20.00 and 30.00; 1.00 surcharge.
    const int v = loja.venda({{5, u"1"_s, u"1.00"_s}, {2, u"1"_s, u"20.00"_s}, {1, u"1"_s, u"30.00"_s}}, u"10.00"_s,
                             u"1.00"_s, u"2.00"_s);
    // The items add up to 51.00. The discount splits as 10.00 x 1/51 = 0.20, x 20/51 = 3.92 and x
    // 30/51 = 5.88, together 10.00; the surcharge as 0.02, 0.39 and 0.59, together 1.00. The first
    // item's total is then 1.00 - 0.20 + 0.02 = 0.82.
    const int codigo = registro.GravarNFCe(v, LojaFiscal::terminal);
    EXPECT_EQ(loja.linhas(u"SELECT ITEM, VALOR_ITEM, VDESCONTO, OUTROS, TOTAL FROM NFCE_DETALHE WHERE FKVENDA = :C "
                          "ORDER BY ITEM"_s,
                          {{u"C"_s, codigo}}),
              (QStringList{u"1|1|0.2|0.02|0.82"_s, u"2|20|3.92|0.39|16.47"_s, u"3|30|5.88|0.59|24.71"_s}));
    // DINHEIRO is the money handed over: the total of 42 plus the change of 2. The sale has no
    // payment row in this test.
    EXPECT_EQ(loja.linhas(u"SELECT SUBTOTAL, DESCONTO, OUTROS, TOTAL, TROCO, DINHEIRO FROM NFCE_MASTER WHERE CODIGO = :C"_s,
                          {{u"C"_s, codigo}}),
              QStringList{u"51|10|1|42|2|44"_s});
}

TEST_F(RegistroNFCeTest, TaxesOnTheItemTotalAndNoIcmsForSimplesNacional)
{
    // A COFINS rate of zero is set on purpose, to show that its base is then 0 as well, while PIS
    // keeps the base of 37.
    loja.db.exec(u"UPDATE PRODUTO SET ALIQ_ICM = 18, ALIQ_PIS = 1.65, ALIQ_COF = 0 WHERE CODIGO = 1"_s);
    const int v = loja.venda({{1, u"2"_s, u"18.90"_s}}, u"0.80"_s);  // item total 37.00
    // On the item total of 37.00, PIS is 1.65% = 0.6105, kept as 0.61; the state share is 12% =
    // 4.44 and the federal one 4.20% = 1.554, kept as 1.55. The product's ICMS rate of 18 is not
    // carried to the item while the company is under Simples Nacional.
    const int codigo = registro.GravarNFCe(v, LojaFiscal::terminal);
    // NCM 09012100: 0.00 municipal, 12.00 state, 4.20 federal, 6.05 imported; national goods.
    EXPECT_EQ(loja.linhas(u"SELECT ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, BASE_PIS_ICMS, VALOR_PIS_ICMS, BASE_COFINS_ICMS, "
                          "TRIB_MUN, TRIB_EST, TRIB_FED, TRIB_IMP FROM NFCE_DETALHE WHERE FKVENDA = :C"_s,
                          {{u"C"_s, codigo}}),
              QStringList{u"0|0|0|37|0.61|0|0|4.44|1.55|0"_s});
    EXPECT_EQ(loja.linhas(u"SELECT BASEICMS, TOTALICMS, TOTALICMSPIS, TRIB_EST FROM NFCE_MASTER WHERE CODIGO = :C"_s,
                          {{u"C"_s, codigo}}),
              QStringList{u"0|0|0.61|4.44"_s});

    // CRT 3 is the normal tax regime, under which ICMS is due on the item.
    loja.db.exec(u"UPDATE EMPRESA SET CRT = 3 WHERE CODIGO = 1"_s);
    // The same sale is recorded again, so the rows are looked up by the code from the first time.
    // ICMS is now 18% of 37.00 = 6.66.
    registro.GravarNFCe(v, LojaFiscal::terminal);
    EXPECT_EQ(loja.linhas(u"SELECT ALIQ_ICMS, BASE_ICMS, VALOR_ICMS FROM NFCE_DETALHE WHERE FKVENDA = :C"_s,
                          {{u"C"_s, codigo}}),
              QStringList{u"18|37|6.66"_s});
    EXPECT_EQ(loja.valor(u"SELECT TOTALICMS FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, codigo}}), u"6.66"_s);
}

// One federal rate per item, by the origin of its goods as the note carries it: national goods take
// the table's national rate into TRIB_FED, imported ones its import rate into TRIB_IMP, the other
// column 0; the record's columns are the sums.
TEST_F(RegistroNFCeTest, OneFederalRatePerItemByTheOriginOfItsGoods)
{
    // Product 1, NCM 09012100 (4.20 national, 6.05 imported), item total 37.00: 1.55 or 2.24.
    const struct {
        const char *origem;
        // TRIB_FED and TRIB_IMP joined as linhas() gives them, so exactly one side is nonzero in
        // each case.
        const char *fedImp;
    } casos[] = {
        {"0", "1.55|0"}, {"3", "1.55|0"}, {"4", "1.55|0"}, {"5", "1.55|0"},
        {"7", "1.55|0"},  // the back office's 7 is the note's 8: national, import content above 70%
        {"8", "1.55|0"}, {"", "1.55|0"},
        {"1", "0|2.24"}, {"2", "0|2.24"}, {"6", "0|2.24"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.origem);
        // A fresh shop for each origin keeps the product change and the records of one case out of
        // the next.
        LojaFiscal outra;
        RegistroNFCe r(outra.db.connection(), outra.chaves);
        // The empty origin is written as an empty text, and is expected to count as national.
        outra.db.exec(u"UPDATE PRODUTO SET ORIGEM = :O WHERE CODIGO = 1"_s, {{u"O"_s, QString::fromLatin1(caso.origem)}});
        const int v = outra.venda({{1, u"2"_s, u"18.90"_s}}, u"0.80"_s);
        const int codigo = r.GravarNFCe(v, LojaFiscal::terminal);
        EXPECT_EQ(outra.linhas(u"SELECT TRIB_FED, TRIB_IMP FROM NFCE_DETALHE WHERE FKVENDA = :C"_s, {{u"C"_s, codigo}}),
                  QStringList{QString::fromLatin1(caso.fedImp)});
    }

    // A national and an imported item on one record: each its own rate, the record the sums.
    loja.db.exec(u"UPDATE PRODUTO SET ORIGEM = '1' WHERE CODIGO = 2"_s);
    // Product 2, NCM 04012010 (3.65 national, 5.50 imported), 2 x 5.49 = 10.98: 0.60 imported.
    const int v = loja.venda({{1, u"1"_s, u"18.90"_s}, {2, u"2"_s, u"5.49"_s}});
    // Item 1 takes 4.20% of 18.90 = 0.7938, kept as 0.79, and item 2 takes 5.50% of 10.98 =
    // 0.6039, kept as 0.60. The record adds the rounded values, so its state share is 2.27 + 0.77
    // = 3.04.
    const int codigo = registro.GravarNFCe(v, LojaFiscal::terminal);
    EXPECT_EQ(loja.linhas(u"SELECT ITEM, TRIB_FED, TRIB_IMP, TRIB_EST FROM NFCE_DETALHE WHERE FKVENDA = :C ORDER BY ITEM"_s,
                          {{u"C"_s, codigo}}),
              (QStringList{u"1|0.79|0|2.27"_s, u"2|0|0.6|0.77"_s}));
    EXPECT_EQ(loja.linhas(u"SELECT TRIB_FED, TRIB_IMP, TRIB_EST, TRIB_MUN FROM NFCE_MASTER WHERE CODIGO = :C"_s,
                          {{u"C"_s, codigo}}),
              QStringList{u"0.79|0.6|3.04|0"_s});
}

TEST_F(RegistroNFCeTest, WrittenAgainKeepsItsNumberAndCodeAndRebuildsItems)
{
    const int v = loja.venda({{1, u"1"_s, u"18.90"_s}, {2, u"1"_s, u"5.49"_s}});
    const int codigo = registro.GravarNFCe(v, LojaFiscal::terminal);
    const QStringList antes = loja.linhas(u"SELECT CODIGO, NUMERO, CNF FROM NFCE_MASTER"_s);
    // The sale loses an item between the two recordings, so an item left over from the first one
    // would be noticed in the count below.
    loja.db.exec(u"DELETE FROM VENDAS_DETALHE WHERE FKVENDA = :V AND ITEM = 2"_s, {{u"V"_s, v}});
    // The second recording must reuse the record. A new row would use up another number and leave
    // the first without a sale to account for it.
    EXPECT_EQ(registro.GravarNFCe(v, LojaFiscal::terminal), codigo);
    EXPECT_EQ(loja.linhas(u"SELECT CODIGO, NUMERO, CNF FROM NFCE_MASTER"_s), antes);
    EXPECT_EQ(loja.valor(u"SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = :C"_s, {{u"C"_s, codigo}}), u"1"_s);
    // The note's random code has at most eight digits and must differ from the note's own number,
    // here 100.
    const int cnf = loja.valor(u"SELECT CNF FROM NFCE_MASTER"_s).toInt();
    EXPECT_GE(cnf, 0);
    EXPECT_LE(cnf, 99999999);
    EXPECT_NE(cnf, 100);
}

TEST_F(RegistroNFCeTest, BadDataStopsBeforeAnythingIsWritten)
{
    struct Caso {
        const char *nome;
        QString preparo;
        QList<LojaFiscal::Item> itens;
        QString cpf;
        QString mensagem;
    };
    // In the first case item 1 is sound and only item 2 is bad, which shows that the check covers
    // the whole sale before the first item is stored. The CPF differs only in its last digit from
    // the valid 385.291.746-82. Messages break their lines with a carriage return, which is part
    // of the comparison.
    const Caso casos[] = {
        {"no IBPT row for the NCM", u"UPDATE PRODUTO SET NCM = '99999999' WHERE CODIGO = 2"_s,
         {{1, u"1"_s, u"18.90"_s}, {2, u"1"_s, u"5.49"_s}}, QString(),
         u"NCM do produto 2-LEITE UHT INTEGRAL 1L\rNão foi encontrado!"_s},
        {"no NCM", u"UPDATE PRODUTO SET NCM = NULL WHERE CODIGO = 2"_s, {{2, u"1"_s, u"5.49"_s}}, QString(),
         u"NCM do produto 2-LEITE UHT INTEGRAL 1L\rNão informado!"_s},
        {"no CFOP", u"UPDATE PRODUTO SET CFOP = '' WHERE CODIGO = 2"_s, {{2, u"1"_s, u"5.49"_s}}, QString(),
         u"CFOP do produto 2-LEITE UHT INTEGRAL 1L\rNão informado!"_s},
        {"wrong CPF check digit", QString(), {{2, u"1"_s, u"5.49"_s}}, u"385.291.746-83"_s,
         u"CPF/CNPJ do consumidor inválido: 385.291.746-83"_s},
        {"no items", QString(), {}, QString(),
         u"Não Existe Produto Cadastrado Para Venda!\rVá na tela cadastro de produtos\r e marque a opção Permitir Venda"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case damages the data in its own way, so it gets its own shop; this also lets the
        // counts below be taken over the whole tables.
        LojaFiscal outra;
        RegistroNFCe r(outra.db.connection(), outra.chaves);
        if (!caso.preparo.isEmpty())
            outra.db.exec(caso.preparo);
        // With no items this still writes a sale, of total zero, so the refusal comes from the
        // recording and not from a missing sale.
        const int v = outra.venda(caso.itens, u"0"_s, u"0"_s, u"0"_s, caso.cpf);
        EXPECT_EQ(mensagem([&] { r.GravarNFCe(v, LojaFiscal::terminal); }), caso.mensagem);
        // Both tables are checked, since a master row without items would be as wrong as items
        // without their master.
        EXPECT_EQ(outra.valor(u"SELECT COUNT(*) FROM NFCE_MASTER"_s), u"0"_s);
        EXPECT_EQ(outra.valor(u"SELECT COUNT(*) FROM NFCE_DETALHE"_s), u"0"_s);
    }
}

TEST_F(RegistroNFCeTest, SaleFiscalFieldsAndZeroPayments)
{
    const int v = loja.venda({{1, u"1"_s, u"18.90"_s}});
    loja.pagamento(v, 1, u"D"_s, u"18.90"_s);
    loja.pagamento(v, 2, u"E"_s, u"0"_s);
    // The record is made first because it gives the sale its note number, which is expected in
    // NECF as 100.
    registro.GravarNFCe(v, LojaFiscal::terminal);
    registro.AtualizarVendaFiscal(v, u"S"_s, 42);
    registro.LimparPagamentosZerados(v);
    // The flag S and the batch 42 are the values just passed in; F and V are what the sale was
    // created with and must survive the update.
    EXPECT_EQ(loja.linhas(u"SELECT SITUACAO, FLAG_NFCE, TIPO, LOTE, NECF FROM VENDAS_MASTER WHERE CODIGO = :V"_s,
                          {{u"V"_s, v}}),
              QStringList{u"F|S|V|42|100"_s});
    // Only the payment of zero is removed, while the cash one stays with its amount unchanged.
    EXPECT_EQ(loja.linhas(u"SELECT TIPO, VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = :V"_s, {{u"V"_s, v}}),
              QStringList{u"D|18.9"_s});
}

}  // namespace
