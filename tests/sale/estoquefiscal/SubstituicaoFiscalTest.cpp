/*
 * Checks the replacement of sold products whose fiscal stock does not cover the quantity sold.
 * SubstituicaoEstoqueFiscal finds the short lines of a sale; TFormEstoqueFiscal lists them and, on
 * F5 or its button, writes a similar product into ID_PRODUTO_SIMILAR. The fixture sets up one
 * short line and several candidates before each test, and the tests then change the stock to reach
 * the refusal and the case with nothing to do. The outcome is also reported through the shared
 * flag dados->vMudouEstoque.
 */
#include "sale/estoquefiscal/SubstituicaoEstoqueFiscal.h"
#include "sale/estoquefiscal/TFormEstoqueFiscal.h"

#include "app/GuiTestApp.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/VendaTeste.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

// A sale of 3 coffees (product 1, NCM 09012100, UN) and 2 milks whose coffee has 2 in fiscal
// stock, beside products that each miss one condition of a valid substitute.
class SubstituicaoFiscalTest : public test::VendaTest {
protected:
    SubstituicaoFiscalTest()
    {
        // Qt needs an application object before a widget can be built, and two of the tests create
        // the form.
        test::ensureGuiApplication();
        venda->VendaExiste();
        EXPECT_TRUE(vende(u"1"_s, d("3")));
        EXPECT_TRUE(vende(u"2"_s, d("2")));
        produto(1, u"QTD_FISCAL = 2"_s);
        const char *ins = "INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, PR_VENDA, QTD_ATUAL, QTD_FISCAL, NCM, EMPRESA) "
                          "VALUES (:C, :D, :U, 10, 100, :F, :N, :E)";
        // Products 101 to 105 each fail on one point; 106 and 107 fit. A null company does not
        // rule a product out by itself, so 101, 102, 103 and 105 fail for their other value alone.
        const struct {
            int codigo;
            const char *descricao, *unidade;
            int fiscal;
            const char *ncm;
            QVariant empresa;
        } outros[] = {
            {101, "CAFE COM ESTOQUE FISCAL 1", "UN", 1, "09012100", QVariant()},
            {102, "CAFE A GRANEL", "KG", 50, "09012100", QVariant()},
            {103, "CAFE COM POUCO ESTOQUE FISCAL", "UN", 2, "09012100", QVariant()},
            {104, "CAFE DE OUTRA EMPRESA", "UN", 50, "09012100", 2},
            {105, "CHA MATE", "UN", 50, "09030010", QVariant()},
            {106, "CAFE SUBSTITUTO", "UN", 50, "09012100", 1},
            {107, "CAFE SUBSTITUTO SEM EMPRESA", "UN", 50, "09012100", QVariant()},
        };
        for (const auto &o : outros)
            executa(QString::fromLatin1(ins), {{u"C"_s, o.codigo}, {u"D"_s, QString::fromLatin1(o.descricao)},
                                               {u"U"_s, QString::fromLatin1(o.unidade)}, {u"F"_s, o.fiscal},
                                               {u"N"_s, QString::fromLatin1(o.ncm)}, {u"E"_s, o.empresa}});
    }

    // Gives the substitute recorded on this sale's line for the product; a null or invalid value
    // means that none was written.
    QVariant similarDe(int produto)
    {
        return valor(u"SELECT ID_PRODUTO_SIMILAR FROM VENDAS_DETALHE WHERE FKVENDA = :V AND ID_PRODUTO = :P"_s,
                     {{u"V"_s, venda->codigoVenda()}, {u"P"_s, produto}});
    }
};

TEST_F(SubstituicaoFiscalTest, OnlyAShortLineIsListedAndGetsAProductOfTheSameKindThatCoversIt)
{
    // The search is checked on its own first, so a failure in the form can be told from one in the
    // query.
    SubstituicaoEstoqueFiscal substituicao(*dados);
    const auto itens = substituicao.itensCurtos(venda->codigoVenda());
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].produto, 1);
    EXPECT_EQ(itens[0].qtd, d("3"));
    EXPECT_EQ(itens[0].qtdFiscal, d("2"));

    TFormEstoqueFiscal form(*dados, venda->codigoVenda());
    form.abre();
    ASSERT_EQ(form.grdItens->rowCount(), 1);
    EXPECT_EQ(form.grdItens->item(0, 2)->text(), u"CAFÉ TORRADO E MOÍDO TRADICIONAL 500G"_s);
    EXPECT_EQ(form.grdItens->item(0, 5)->text(), u"18,90"_s);
    // The answer is queued before the key press, because the message appears while the key is
    // still being handled.
    dialogos.answerOk();
    QTest::keyClick(form.grdItens, Qt::Key_F5);

    EXPECT_EQ(dialogos.texts(), QStringList{u"Produtos alterados com sucesso!"_s});
    EXPECT_EQ(similarDe(1).toInt(), 106);  // 101: fiscal 1; 102: KG; 103: 2 < 3; 104: company 2; 105: NCM
    // The milk line was not short and must stay without a substitute.
    EXPECT_FALSE(similarDe(2).isValid() && !similarDe(2).isNull());
    EXPECT_TRUE(dados->vMudouEstoque);
    // The sold product and its line stay.
    EXPECT_EQ(decimal(u"SELECT QTD FROM VENDAS_DETALHE WHERE FKVENDA = :V AND ID_PRODUTO = 1"_s, {{u"V"_s, venda->codigoVenda()}}),
              d("3"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogos.problems().isEmpty());
}

TEST_F(SubstituicaoFiscalTest, WithoutAFittingProductTheRefusalIsShownAndNothingChanges)
{
    // Empties the only two products that fit; the others still miss a condition each, so no
    // candidate is left.
    executa(u"UPDATE PRODUTO SET QTD_FISCAL = 0 WHERE CODIGO IN (106, 107)"_s);
    // Starts as true, so the check below proves that a refusal sets it back to false instead of
    // merely leaving it alone.
    dados->vMudouEstoque = true;
    TFormEstoqueFiscal form(*dados, venda->codigoVenda());
    form.abre();
    dialogos.answerOk();
    form.btnCorrigir->click();

    EXPECT_EQ(dialogos.texts(), QStringList{u"Não existem produtos com Estoque Fiscal!"_s});
    EXPECT_FALSE(dados->vMudouEstoque);
    EXPECT_TRUE(similarDe(1).isNull() || !similarDe(1).isValid());
    // After a refusal the form stays usable and is not accepted, so the operator can try again.
    EXPECT_TRUE(form.btnCorrigir->isEnabled());
    EXPECT_NE(form.result(), QDialog::Accepted);
}

TEST_F(SubstituicaoFiscalTest, ASaleWithNoShortLineDoesNotShowTheForm)
{
    produto(1, u"QTD_FISCAL = 3"_s);  // exactly the quantity: not short
    EXPECT_FALSE(TFormEstoqueFiscal::mostraSeNecessario(*dados, venda->codigoVenda()));
    EXPECT_TRUE(dialogos.shown().isEmpty());
}

}  // namespace
}  // namespace kivo
