/*
 * Works the cash opening form through simulated keys and checks both what the operator sees and
 * what reaches the database. Usually mostra prepares and shows the form, digita types the float,
 * and Return or F10 triggers the opening. Messages are answered by the scripted dialog service, so
 * each answer is queued before the key that raises the message. Tests that use it this way end by
 * checking that the service recorded no problems.
 */
#include "CaixaTeste.h"

#include "sale/caixa/TFormAbreCaixa.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace kivo::test {
namespace {

class AbreCaixaTest : public CaixaTest {
protected:
    std::unique_ptr<TFormAbreCaixa> mostra()
    {
        // The window is activated and the amount focused by hand because the tests rely on key
        // focus. Processing the events lets the showing and focusing take effect before the first
        // key is sent.
        auto form = std::make_unique<TFormAbreCaixa>(*dados, *configuracoes, sessao);
        EXPECT_TRUE(form->prepara());
        form->show();
        QApplication::setActiveWindow(form.get());
        form->edtValor()->setFocus();
        QCoreApplication::processEvents();
        return form;
    }
    // Empties the amount and types it key by key.
    static void digita(TFormAbreCaixa &form, const QString &valor)
    {
        form.edtValor()->clear();
        QTest::keyClicks(form.edtValor(), valor);
    }
    qint64 abertas() { return inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS WHERE SITUACAO='A'")); }

    ScriptedDialogService dialogos;
};

TEST_F(AbreCaixaTest, TypingTheFloatAndLeavingTheFieldOpensTheCash)
{
    auto form = mostra();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Abertura de Caixa"));
    EXPECT_EQ(form->cbConta()->currentText(), QStringLiteral("CAIXA 01"));
    EXPECT_EQ(form->edtValor()->text(), QStringLiteral("0,00"));
    // Digits fill the amount from the right with two fixed decimals, so 15000 becomes 150,00 and
    // the operator types no comma.
    digita(*form, QStringLiteral("15000"));
    EXPECT_EQ(form->edtValor()->text(), QStringLiteral("150,00"));
    // Return leaves the field, and leaving it with an amount is enough to open the cash; no button
    // is pressed.
    QTest::keyClick(form->edtValor(), Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sessao.idCaixa, 2);
    EXPECT_EQ(sessao.Lote, 1);
    EXPECT_EQ(decimal(QStringLiteral("SELECT ENTRADA FROM CONTAS_MOVIMENTO WHERE LOTE=1")), d("150"));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(AbreCaixaTest, LeavingAZeroFloatSaysSoAndGoesBackToTheAccount)
{
    // The amount is left at its initial 0,00, so Return meets the zero check: one message, focus
    // moved to the account and nothing opened.
    auto form = mostra();
    dialogos.answerOk();
    QTest::keyClick(form->edtValor(), Qt::Key_Return);
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(dialogos.shown().at(0).kind, ScriptedDialogService::Kind::Information);
    EXPECT_EQ(dialogos.shown().at(0).title, QStringLiteral("Orvek Dazezere"));
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Não é posivel abrir o caixa sem troco  inicial"));
    EXPECT_EQ(QApplication::focusWidget(), form->cbConta());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(abertas(), 0);

    // F10 still opens with a float typed as "0": no cash-book row then.
    digita(*form, QStringLiteral("0"));
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(abertas(), 1);
    EXPECT_EQ(contaCaixa(), 0);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(AbreCaixaTest, EscAsksBeforeLeavingAndF10ActsOnlyOnTheSaleScreen)
{
    auto form = mostra();
    digita(*form, QStringLiteral("5000"));
    // The amount typed is valid, so the screen name is the only thing left that can keep F10 from
    // opening the account.
    sessao.tela = QStringLiteral("RETAGUARDA");
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(abertas(), 0);
    EXPECT_TRUE(form->isVisible());

    // Answers are used up in order: the first Esc is declined and the form stays, the second is
    // confirmed and closes it as rejected.
    dialogos.answerNo().answerYes();
    QTest::keyClick(form->cbConta(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(form->cbConta(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(dialogos.texts(), (QStringList{QStringLiteral("Deseja Sair da Tela?"), QStringLiteral("Deseja Sair da Tela?")}));
    EXPECT_EQ(dialogos.shown().at(0).title, QStringLiteral("Confirmação"));
    EXPECT_EQ(abertas(), 0);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(AbreCaixaTest, AFailedOpeningIsShownAndTheFormStays)
{
    // Without the opening plan AbrirCaixa refuses, and the form must pass its text on unchanged
    // and stay open for another try.
    executa(QStringLiteral("UPDATE EMPRESA SET ID_PLANO_ABERTURA=NULL"));
    auto form = mostra();
    digita(*form, QStringLiteral("5000"));
    dialogos.answerOk();
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Erro ao abrir caixa!\rPlano de contas não foi encontrado!")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(abertas(), 0);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(AbreCaixaTest, ATerminalWithEveryAccountOpenOrInactiveMustEnd)
{
    // Account 2 is the terminal's only one here, so opening it for another user leaves nothing to
    // offer.
    executa(QStringLiteral("UPDATE CONTAS SET SITUACAO='A', ID_USUARIO=7, LOTE=3 WHERE CODIGO=2"));
    dialogos.answerOk();
    TFormAbreCaixa form(*dados, *configuracoes, sessao);
    // No key is sent, so exec has to return by itself once the message is answered. Rejected is
    // also what leaving by Esc gives, which is why terminar is checked as well.
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(form.terminar());
    ASSERT_EQ(dialogos.shown().size(), 1);
    const auto &m = dialogos.shown().at(0);
    EXPECT_EQ(m.kind, ScriptedDialogService::Kind::Mensagem);
    EXPECT_EQ(m.title, QStringLiteral("AVISO "));
    EXPECT_EQ(m.type, QStringLiteral("AVISO"));
    EXPECT_TRUE(m.iconFile.endsWith(QStringLiteral("aviso.png"))) << m.iconFile.toStdString();
    EXPECT_EQ(m.text, QStringLiteral("DESCULPA! CAIXA ESTÁ ABERTO POR OUTRO USUÁRIO.\r\nPOR MOTIVOS DE SEGURANÇA O KIVO GERENTE PDV "
                                     "SERÁ FECHADO.\r\nVERIFIQUE E ABRA NOVAMENTE!1"));
}

}  // namespace
}  // namespace kivo::test
