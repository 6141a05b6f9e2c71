/*
 * Drives the cash withdrawal and supply dialog through key presses and checks what it leaves in
 * the database, in the voucher files and in the message boxes. Each test queues the dialog answers
 * first, then fills the form and confirms, because the answers must be ready when a box comes up.
 * The tests share one fixture, which opens a till with a float of 100,00, so balance limits and
 * row counts are all measured from that starting point. Amounts are typed with a decimal comma but
 * come back from SQL with a point.
 */
#include "CaixaTeste.h"

#include "sale/caixa/TFormSuprimentoSangria.h"
#include "sale/impressao/TDMImpressao.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kivo::test {
namespace {

// impressao is built from *dados, so the base class must have dados ready before this class's
// members are initialized.
class SuprimentoSangriaTest : public CaixaTest {
protected:
    SuprimentoSangriaTest()
    {
        // This float is both the balance that limits withdrawals and the one row movimentos()
        // counts before a test stores anything.
        abre(QStringLiteral("100,00"));
        // The sale screen's printer module: where a voucher went is told to its status line.
        impressao.aoImprimir = [this](const QString &destino) { destinos << destino; };
    }

    // "1" opens the form as a withdrawal and "2" as a supply. The window is activated and pending
    // events are run before returning, because the tests rely on keyboard focus and Tab order.
    std::unique_ptr<TFormSuprimentoSangria> mostra(const char *tipo)
    {
        auto form = std::make_unique<TFormSuprimentoSangria>(*dados, *configuracoes, sessao, &impressao, QString::fromLatin1(tipo));
        form->show();
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
        return form;
    }
    // findText gives -1 for a description that is not in the list, which clears the selection, so
    // the text must match an entry exactly.
    static void plano(TFormSuprimentoSangria &form, const QString &descricao)
    {
        form.cbPlano()->setCurrentIndex(form.cbPlano()->findText(descricao));
    }
    // The port is what decides where a voucher goes. Call this before the form prints; until then
    // the terminal has no printer row.
    void terminal(const QString &porta)
    {
        executa(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA, COLUNAS) "
                               "VALUES ('PDV-DEMO', '2', 'EPSON', :P, 40)"),
                {{QStringLiteral("P"), porta}});
    }
    // Counts the float too, so a test that stores one movement expects 2.
    qint64 movimentos() { return inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA=0")); }

    ScriptedDialogService dialogos;
    TDMImpressao impressao{*dados};
    QStringList destinos;
};

TEST_F(SuprimentoSangriaTest, AWithdrawalIsCheckedInOrderThenStored)
{
    auto form = mostra("1");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("SANGRIA"));
    EXPECT_FALSE(form->cbDestino()->isHidden());
    EXPECT_FALSE(form->lblDestino()->isHidden());
    EXPECT_EQ(form->cbDestino()->currentText(), QStringLiteral("SANGRIA P/ CAIXA GERAL"));
    EXPECT_EQ(form->edtHistorico()->text(), QString());

    // One refusal per F10 press, in this order: empty history, no account type, no amount, amount
    // above the balance. Each press below comes after fixing only the previous complaint, so a
    // changed check order breaks the list.
    const QStringList esperadas{QStringLiteral("Informe o HISTÓRICO!"), QStringLiteral("Selecione Tipo de Conta!"),
                                QStringLiteral("Informe o VALOR!"), QStringLiteral("Saldo do caixa insuficiente!\rSaldo:100,00")};
    for (int i = 0; i < esperadas.size(); ++i)
        dialogos.answerOk();
    QTest::keyClick(form.get(), Qt::Key_F10);
    QTest::keyClicks(form->edtHistorico(), QStringLiteral("troco p/ banco"));
    EXPECT_EQ(form->edtHistorico()->text(), QStringLiteral("TROCO P/ BANCO"));
    QTest::keyClick(form.get(), Qt::Key_F10);
    plano(*form, QStringLiteral("SANGRIA DE CAIXA"));
    QTest::keyClick(form.get(), Qt::Key_F10);
    // One cent over the 100,00 in the till is refused; the exact balance is accepted further down,
    // which pins the limit as inclusive.
    form->edtValor()->setText(QStringLiteral("100,01"));
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(dialogos.texts(), esperadas);
    EXPECT_EQ(movimentos(), 1);  // the float only
    EXPECT_TRUE(form->isVisible());

    form->edtValor()->setText(QStringLiteral("100,00"));
    form->cbDestino()->setCurrentIndex(1);
    // Declining the voucher must not undo the withdrawal: the form still ends as Accepted and its
    // rows are stored, but no Suprimento.txt is written.
    dialogos.answerNo();
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Deseja imprimir comprovante?"));
    EXPECT_EQ(dialogos.shown().last().title, QStringLiteral("Confirmação"));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(texto(QStringLiteral("SELECT HISTORICO || '|' || SAIDA FROM CONTAS_MOVIMENTO WHERE CODIGO=:C"),
                    {{QStringLiteral("C"), form->movimento()}}),
              QStringLiteral("TROCO P/ BANCO|100.00"));
    EXPECT_EQ(texto(QStringLiteral("SELECT DOC || '|' || ENTRADA || '|' || SAIDA || '|' || FKPLANO FROM CAIXA WHERE DOC STARTING WITH 'RET.'")),
              QStringLiteral("RET.%1|0.00|100.00|6").arg(form->movimento()));
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("Suprimento.txt"))));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// Refused for the balance, the amount is typed again over the refused one, not after it; so is
// the amount reached by Tab.
TEST_F(SuprimentoSangriaTest, TheRefusedAmountIsTypedOver)
{
    auto form = mostra("1");
    QTest::keyClicks(form->edtHistorico(), QStringLiteral("troco"));
    plano(*form, QStringLiteral("SANGRIA DE CAIXA"));
    // The amount has to be entered by Tab, not by setFocus on it, since that route is what is
    // being tested.
    form->cbDestino()->setFocus();
    QTest::keyClick(form->cbDestino(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->edtValor());
    // Digits fill the field from the cents up: 50000 reads as 500,00.
    QTest::keyClicks(form->edtValor(), QStringLiteral("50000"));
    EXPECT_EQ(form->edtValor()->text(), QStringLiteral("500,00"));
    dialogos.answerOk();
    QTest::keyClick(form->edtValor(), Qt::Key_F10);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Saldo do caixa insuficiente!\rSaldo:100,00"));
    // Typed into whichever widget has focus, so this also needs the form to return focus to the
    // amount after the refusal. Had the digits been appended, the field would hold 500003000
    // instead of 3000, that is 30,00.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3000"));
    EXPECT_EQ(form->edtValor()->text(), QStringLiteral("30,00"));
    dialogos.answerNo();
    QTest::keyClick(form->edtValor(), Qt::Key_F10);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(texto(QStringLiteral("SELECT HISTORICO || '|' || SAIDA FROM CONTAS_MOVIMENTO WHERE CODIGO=:C"),
                    {{QStringLiteral("C"), form->movimento()}}),
              QStringLiteral("TROCO|30.00"));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(SuprimentoSangriaTest, ASupplyPrintsItsVoucherWhenAsked)
{
    const QString saida = pasta.filePath(QStringLiteral("Impressora.bin"));
    terminal(QStringLiteral("file:") + saida);
    auto form = mostra("2");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("SUPRIMENTO"));
    EXPECT_TRUE(form->cbDestino()->isHidden());
    EXPECT_TRUE(form->lblDestino()->isHidden());
    // A supply starts with its history filled in, so the tests of this type never type one.
    EXPECT_EQ(form->edtHistorico()->text(), QStringLiteral("SUPRIMENTO DE CAIXA"));
    form->edtValor()->setText(QStringLiteral("50,00"));
    plano(*form, QStringLiteral("SUPRIMENTO DE CAIXA"));
    dialogos.answerYes();
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // No box to close: where it went is the status line's.
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Deseja imprimir comprovante?"));
    // The destination is reported once and without the "file:" prefix of the port.
    EXPECT_EQ(destinos, QStringList{saida});

    QFile arquivo(QDir(pasta.path()).filePath(QStringLiteral("Suprimento.txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString voucher = QString::fromUtf8(arquivo.readAll());
    // The saved text must equal the one rebuilt from the stored movement, so the file and the
    // database cannot drift apart.
    EXPECT_EQ(voucher, CaixaPDV(*dados, *configuracoes, sessao).TextoComprovante(form->movimento()));
    EXPECT_TRUE(voucher.contains(QStringLiteral("<n>***************SUPRIMENTO***************</n>\n")));
    EXPECT_TRUE(voucher.contains(QStringLiteral("Valor R$:50,00\n")));
    QFile impresso(saida);
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly));
    const QByteArray bytes = impresso.readAll();
    EXPECT_TRUE(bytes.contains("Declaro ter recebido o valor acima,"));
    // Every tag of the voucher is a printer command, none is printed as text.
    EXPECT_FALSE(bytes.contains('<')) << bytes.toStdString();
    // 40 matches the COLUNAS value that terminal() stores.
    EXPECT_TRUE(bytes.contains(QByteArray(40, '=') + '\n'));
    // The CAIXA row books a supply under SAIDA, with ENTRADA left at zero.
    EXPECT_EQ(texto(QStringLiteral("SELECT DOC || '|' || ENTRADA || '|' || SAIDA FROM CAIXA WHERE DOC STARTING WITH 'SUP.'")),
              QStringLiteral("SUP.%1|0.00|50.00").arg(form->movimento()));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(SuprimentoSangriaTest, APrinterThatFailsLeavesTheMovementStored)
{
    // Nothing creates the folders sem/pasta, so the output file cannot be opened.
    terminal(QStringLiteral("file:") + pasta.filePath(QStringLiteral("sem/pasta/Impressora.bin")));
    auto form = mostra("2");
    form->edtValor()->setText(QStringLiteral("10,00"));
    plano(*form, QStringLiteral("SUPRIMENTO DE CAIXA"));
    // Order matters: Yes answers the voucher question, then OK closes the failure message.
    dialogos.answerYes();
    dialogos.answerOk();
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Said, not swallowed: why it did not print, and that the movement stays.
    EXPECT_TRUE(dialogos.texts().last().startsWith(QStringLiteral("O COMPROVANTE NÃO FOI IMPRESSO: ")));
    EXPECT_TRUE(dialogos.texts().last().contains(QStringLiteral("sem/pasta/Impressora.bin")));
    EXPECT_TRUE(dialogos.texts().last().endsWith(QStringLiteral("O MOVIMENTO FOI GRAVADO.")));
    // The float plus the supply, kept although printing failed.
    EXPECT_EQ(movimentos(), 2);
    EXPECT_EQ(contaCaixa(QStringLiteral("DOC STARTING WITH 'SUP.'")), 1);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// A terminal with no receipt printer says so when a voucher is asked for; a file port without a
// folder prints into the program's folder and the status line says where.
TEST_F(SuprimentoSangriaTest, TheVoucherSaysWhereItWentOrWhyNot)
{
    // Must run before terminal() is called below, while no printer is set up. F5 confirms here
    // just as F10 does in the other tests.
    auto semImpressora = mostra("2");
    semImpressora->edtValor()->setText(QStringLiteral("10,00"));
    plano(*semImpressora, QStringLiteral("SUPRIMENTO DE CAIXA"));
    dialogos.answerYes().answerOk();
    QTest::keyClick(semImpressora.get(), Qt::Key_F5);
    EXPECT_EQ(semImpressora->result(), QDialog::Accepted);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("O COMPROVANTE NÃO FOI IMPRESSO: NENHUMA IMPRESSORA DE CUPOM CONFIGURADA "
                                                      "NESTE TERMINAL\r\nO MOVIMENTO FOI GRAVADO."));

    terminal(QStringLiteral("file:recibos.prn"));
    auto form = mostra("2");
    form->edtValor()->setText(QStringLiteral("20,00"));
    plano(*form, QStringLiteral("SUPRIMENTO DE CAIXA"));
    dialogos.answerYes();
    QTest::keyClick(form.get(), Qt::Key_F5);
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("recibos.prn"));
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Deseja imprimir comprovante?"));
    // destinos is not cleared between the two forms, so a single entry also shows that the failed
    // first voucher reported no destination.
    EXPECT_EQ(destinos, QStringList{arquivo});
    QFile impresso(arquivo);
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly));
    EXPECT_TRUE(impresso.readAll().contains("Valor R$:20,00"));
    // The float, the 10,00 whose voucher failed and the 20,00 that printed.
    EXPECT_EQ(movimentos(), 3);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(SuprimentoSangriaTest, CancelAndEscStoreNothing)
{
    // Zero stands for the cancel button, whose handler is called directly; the other pass sends
    // Esc from the amount field. Each pass gets a fresh, fully filled form, so only the way of
    // leaving can keep it from being stored.
    for (int tecla : {int(Qt::Key_Escape), 0}) {
        auto form = mostra("2");
        form->edtValor()->setText(QStringLiteral("10,00"));
        plano(*form, QStringLiteral("SUPRIMENTO DE CAIXA"));
        if (tecla)
            QTest::keyClick(form->edtValor(), Qt::Key_Escape);
        else
            form->btnCancelarClick();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
    }
    // Checked after both passes: only the float remains.
    EXPECT_EQ(movimentos(), 1);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

}  // namespace
}  // namespace kivo::test
