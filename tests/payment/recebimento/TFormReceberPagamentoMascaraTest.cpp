/*
 * Opens the payment screen on a sale of 5000, types a noisy amount into its value edit and checks
 * how the text is filtered, grouped and taken as a payment.
 */
#include "RecebimentoTeste.h"

#include "app/GuiTestApp.h"
#include "payment/recebimento/PagamentosSelecionados.h"
#include "payment/recebimento/TFormReceberPagamento.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kivo::test {
namespace {

class AmountMaskTest : public RecebimentoTeste {
protected:
    AmountMaskTest() : gui(ensureGuiApplication()), respostas(*dados) {}
    bool gui;
    DialogosTeste respostas;
};

TEST_F(AmountMaskTest, DigitsTypedIntoTheClearedEditAreGroupedAndConfirmed)
{
    if (!gui)
        GTEST_SKIP() << "no GUI application in this process";
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET SUBTOTAL = 5000, TOTAL = 5000 WHERE CODIGO = 42"));
    TFormReceberPagamento form(*dados, *configuracoes, sessao, respostas);
    form.FID_Venda = 42;
    form.FID_Usuario = 1;
    form.AbreVenda(TotalVenda(c("5000")));
    ASSERT_TRUE(showActive(&form));
    QTest::keyClick(QApplication::focusWidget(), 'a');
    QLineEdit *edt = form.edtValor();
    ASSERT_EQ(QApplication::focusWidget(), edt);
    edt->clear();
    QTest::keyClicks(edt, QStringLiteral("1x2,3y4.56"));  // other letters and dots never reach it
    EXPECT_EQ(edt->text(), QStringLiteral("1.234,56"));
    QTest::keyClick(edt, Qt::Key_Return);
    ASSERT_EQ(form.escolhidos().lista().size(), 1);
    EXPECT_EQ(form.escolhidos().lista().first().valor, c("1234.56"));
    // What is left is 5000 - 1234.56 = 3765.44, and this label shows it without the thousands dot
    // that the edit puts in.
    EXPECT_EQ(form.lblRestante()->text(), QStringLiteral("3765,44"));
    // A payment is still chosen, and the screen refuses to close on one; this lets it go when the
    // form is destroyed.
    form.iLiberarFecharTela = 1;
}

}  // namespace
}  // namespace kivo::test
