#include "RecebimentoTeste.h"

#include "app/GuiTestApp.h"
#include "payment/recebimento/PagamentosSelecionados.h"
#include "payment/recebimento/TFormReceberPagamento.h"
#include "platform/dialogs/FecharComAltF4.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace kivo::test {
namespace {

// The payment screen on sale 42, shown and active, driven by keys as the operator would.
class PaymentScreenTest : public RecebimentoTeste {
public:
    PaymentScreenTest() : gui(ensureGuiApplication()), respostas(*dados) {}

    void SetUp() override
    {
        if (!gui)
            GTEST_SKIP() << "no GUI application in this process";
    }
    void TearDown() override
    {
        if (form) {
            form->iLiberarFecharTela = 1;
            form.reset();
        }
        EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
    }

    void abre(const char *total = "100", int cliente = 1)
    {
        executa(QStringLiteral("UPDATE VENDAS_MASTER SET SUBTOTAL = :T, TOTAL = :T, ID_CLIENTE = :C, "
                               "NOME = (SELECT RAZAO FROM PESSOA WHERE CODIGO = :C) WHERE CODIGO = 42"),
                {{QStringLiteral("T"), QString::fromLatin1(total)}, {QStringLiteral("C"), cliente}});
        form = std::make_unique<TFormReceberPagamento>(*dados, *configuracoes, sessao, respostas);
        form->FID_Venda = 42;
        form->FID_Usuario = 1;
        form->vPessoa = valor(QStringLiteral("SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = 42"));
        form->AbreVenda(TotalVenda(c(total)));
        ASSERT_TRUE(showActive(form.get()));
        QApplication::processEvents();
    }
    QWidget *foco() { return QApplication::focusWidget() ? QApplication::focusWidget() : form.get(); }
    void tecla(Qt::Key k) { QTest::keyClick(foco(), k); }
    void letra(char l) { QTest::keyClick(foco(), l); }
    void digita(const char *texto) { QTest::keyClicks(foco(), QString::fromLatin1(texto)); }
    // Picks the method by its letter, types the amount over the proposed one and confirms it.
    void paga(char l, const char *valorDigitado = nullptr)
    {
        letra(l);
        if (valorDigitado)
            digita(valorDigitado);
        tecla(Qt::Key_Return);
    }
    QString amounts()
    {
        return form->lblFatura()->text() + u'|' + form->lblFaturado()->text() + u'|' + form->lblRestante()->text();
    }
    QStringList fpg()
    {
        return linhas(QStringLiteral("SELECT ID_FORMA, VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = 42 ORDER BY CODIGO"));
    }

    bool gui;
    DialogosTeste respostas;
    std::unique_ptr<TFormReceberPagamento> form;
};

TEST_F(PaymentScreenTest, CashWithChangeShowsTheAmountsAndBooksWithF6)
{
    abre();
    EXPECT_EQ(amounts(), QStringLiteral("100,00|0,00|100,00"));
    EXPECT_FALSE(form->btnFinalizar()->isEnabled());

    letra('a');
    ASSERT_TRUE(form->pnlValor()->isVisible());
    EXPECT_EQ(form->edtValor()->text(), QStringLiteral("100,00"));
    EXPECT_EQ(QApplication::focusWidget(), form->edtValor());
    digita("150,00");
    tecla(Qt::Key_Return);
    EXPECT_FALSE(form->pnlValor()->isVisible());
    // The remainder goes below zero by the change, which also has its own line.
    EXPECT_EQ(amounts(), QStringLiteral("100,00|150,00|-50,00"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblTroco"))->text(), QStringLiteral("50,00"));
    EXPECT_TRUE(form->btnNFCe()->isEnabled());
    EXPECT_TRUE(form->btnPedido()->isEnabled());
    EXPECT_TRUE(form->btnFinalizar()->isEnabled());
    EXPECT_EQ(form->vTrocoDinheiro, c("-50"));

    tecla(Qt::Key_F6);
    EXPECT_TRUE(form->var_Finalizou);
    EXPECT_EQ(form->iLiberarFecharTela, 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("1|100")});
    EXPECT_EQ(valor(QStringLiteral("SELECT TROCO, SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("50|F"));
    EXPECT_EQ(respostas.saidas, (QStringList{QStringLiteral("gaveta 42"), QStringLiteral("troco 50.00")}));
}

TEST_F(PaymentScreenTest, CashPlusDebitEndsWithTheOrderPrintout)
{
    abre("80");
    paga('a', "50,00");
    EXPECT_EQ(amounts(), QStringLiteral("80,00|50,00|30,00"));
    EXPECT_FALSE(form->btnPedido()->isEnabled());
    paga('d');  // the remaining 30,00 as proposed
    EXPECT_EQ(amounts(), QStringLiteral("80,00|80,00|0,00"));
    tecla(Qt::Key_F5);
    EXPECT_TRUE(form->var_Finalizou);
    EXPECT_EQ(fpg(), (QStringList{QStringLiteral("1|50"), QStringLiteral("2|30")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT FORMA_PAGAMENTO FROM VENDAS_MASTER WHERE CODIGO = 42")),
              QStringLiteral("DINHEIRO - CARTÃO DE DÉBITO"));
    // No drawer: this workstation's terminal row does not use one.
    EXPECT_EQ(respostas.saidas, (QStringList{QStringLiteral("pedido 42 (2)"), QStringLiteral("troco 0.00")}));
}

// The sale is booked before the printout: a printout that fails is reported and the end still
// reaches the change screen.
TEST_F(PaymentScreenTest, FailedPrintoutIsReportedAndTheChangeStillShows)
{
    respostas.falhaPedido = QStringLiteral("Modelo de relatório não encontrado: Venda");
    abre();
    paga('a', "120,00");
    dialogos.answerOk();
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Modelo de relatório não encontrado: Venda")});
    EXPECT_EQ(respostas.saidas, (QStringList{QStringLiteral("pedido 42 (1)"), QStringLiteral("troco 20.00")}));
    EXPECT_TRUE(form->var_Finalizou);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("1|100")});
}

// The drawer setting is read after the sale is booked: a database that fails there is
// reported, and the screen still ends accepted with the change.
TEST_F(PaymentScreenTest, FailedDrawerLookUpAfterBookingIsReportedAndTheEndGoesOn)
{
    respostas.depoisDoPedido = [this] { dados->Conexao.close(); };
    abre();
    paga('a', "120,00");
    dialogos.answerOk();
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts().size(), 1);
    EXPECT_EQ(respostas.saidas, (QStringList{QStringLiteral("pedido 42 (1)"), QStringLiteral("troco 20.00")}));
    EXPECT_TRUE(form->var_Finalizou);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("1|100")});
}

TEST_F(PaymentScreenTest, LetterWithoutMethodTakesTheOneUnderTheCursorAndEscHidesTheEntry)
{
    executa(QStringLiteral("UPDATE FORMA_PAGAMENTO SET TECLA = NULL WHERE CODIGO = 6"));  // nothing on F now
    abre();
    tecla(Qt::Key_Down);  // the debit card
    letra('f');
    ASSERT_TRUE(form->pnlValor()->isVisible());
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(form->pnlValor()->isVisible());
    EXPECT_TRUE(form->isVisible());
    paga('f', "40,00");
    ASSERT_EQ(form->escolhidos().lista().size(), 1);
    EXPECT_EQ(form->escolhidos().lista().first().forma.descricao, QStringLiteral("CARTÃO DE DÉBITO"));
}

TEST_F(PaymentScreenTest, SaleWithoutAmountCannotBeEnded)
{
    abre("0");
    dialogos.answerOk().answerOk();
    letra('a');
    tecla(Qt::Key_F6);
    EXPECT_EQ(dialogos.texts(), (QStringList{QStringLiteral("NÃO HÁ MAIS VALOR PARA FATURAR."),
                                            QStringLiteral("PARA FINALIZAR A VENDA.\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!")}));
    EXPECT_FALSE(form->pnlValor()->isVisible());
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->var_Finalizou);
}

TEST_F(PaymentScreenTest, MethodWithoutLetterIsPickedFromTheListAndCreditGoesInParcels)
{
    abre();
    for (int i = 0; i < 6; ++i)
        tecla(Qt::Key_Down);  // the seventh method: credit in 3 parcels, no letter
    tecla(Qt::Key_Return);
    ASSERT_TRUE(form->pnlValor()->isVisible());
    tecla(Qt::Key_Return);
    tecla(Qt::Key_F6);
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("7|100")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_MOVIMENTO, ENTRADA, SAIDA FROM CAIXA WHERE FKVENDA = 42 ORDER BY CODIGO")),
              (QStringList{QStringLiteral("CC|33.33|0"), QStringLiteral("CC|33.33|0"), QStringLiteral("CC|33.34|0"),
                           QStringLiteral("TD|0|3.5")}));
}

TEST_F(PaymentScreenTest, PixOpensThePixScreenForTheAmount)
{
    abre("25.5");
    paga('e');
    tecla(Qt::Key_F6);
    EXPECT_EQ(respostas.pixes, QList<Currency>{c("25.5")});
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("5|25.5")});
}

TEST_F(PaymentScreenTest, TermPaymentForTheSalesCustomer)
{
    abre("100", 2);
    paga('b');
    tecla(Qt::Key_F6);
    ASSERT_EQ(respostas.prazos.size(), 1);
    EXPECT_EQ(respostas.prazos.first().idCliente, 2);
    EXPECT_EQ(conta(QStringLiteral("CRECEBER"), QStringLiteral("FK_VENDA")), 3);
    EXPECT_TRUE(form->var_Finalizou);
}

// Sale 100, 150 typed in cash, Del, then 100 paid: 100 booked and no change.
TEST_F(PaymentScreenTest, DelTakesBackWhatTheTypedAmountAdded)
{
    abre();
    paga('a', "150,00");
    tecla(Qt::Key_Delete);
    EXPECT_EQ(amounts(), QStringLiteral("100,00|0,00|100,00"));
    EXPECT_FALSE(form->btnFinalizar()->isEnabled());
    EXPECT_EQ(form->vTrocoDinheiro, c("100"));
    tecla(Qt::Key_Delete);  // nothing chosen: nothing changes
    EXPECT_EQ(amounts(), QStringLiteral("100,00|0,00|100,00"));

    paga('a');
    tecla(Qt::Key_F6);
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("1|100")});
    EXPECT_EQ(valor(QStringLiteral("SELECT TROCO FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("0"));
}

// Sale 100: 30 in cash, 150 typed on the debit card (70 recorded), then the cash is taken out:
// what was typed passes the total, what is recorded does not. The end keys stay off and say
// so, and nothing is booked.
TEST_F(PaymentScreenTest, AfterDelTheEndKeysFollowWhatIsRecorded)
{
    abre();
    paga('a', "30,00");
    paga('d', "150,00");
    EXPECT_TRUE(form->btnFinalizar()->isEnabled());
    form->escolhidos().tabela().first();  // the cash payment
    tecla(Qt::Key_Delete);
    ASSERT_EQ(form->escolhidos().quantidade(), 1);
    for (QPushButton *b : {form->btnNFCe(), form->btnPedido(), form->btnFinalizar()})
        EXPECT_FALSE(b->isEnabled());
    dialogos.answerOk();
    tecla(Qt::Key_F6);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("PARA FINALIZAR A VENDA.\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!")});
    EXPECT_FALSE(form->var_Finalizou);
    EXPECT_EQ(fpg(), QStringList());
    // The card taken out and typed again for what is due closes the sale.
    tecla(Qt::Key_Delete);
    paga('d');
    EXPECT_TRUE(form->btnFinalizar()->isEnabled());
    tecla(Qt::Key_F6);
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("2|100")});
}

// F4 books like F6 and hands the booked sale to the fiscal issuing: the chosen payments at the
// amounts they count for, the total and the change, before the change screen.
TEST_F(PaymentScreenTest, F4BooksAndHandsTheSaleToTheFiscalIssuing)
{
    abre();
    paga('a', "150,00");
    tecla(Qt::Key_F4);
    EXPECT_TRUE(form->var_Finalizou);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("1|100")});
    EXPECT_EQ(respostas.saidas, (QStringList{QStringLiteral("nfce 42 (D 100.00) total 100.00 troco 50.00"),
                                             QStringLiteral("troco 50.00")}));
}

TEST_F(PaymentScreenTest, RefusalTexts)
{
    abre();
    dialogos.answerOk().answerOk().answerOk();
    tecla(Qt::Key_F4);
    tecla(Qt::Key_F5);
    tecla(Qt::Key_F6);
    paga('a');
    dialogos.answerOk().answerOk().answerOk().answerOk();
    letra('a');
    tecla(Qt::Key_F10);
    tecla(Qt::Key_F11);
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogos.texts(),
              (QStringList{
                  QStringLiteral("PARA FINALIZAR COM O NFC-e\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!"),
                  QStringLiteral("PARA FINALIZAR COM O DAV\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!"),
                  QStringLiteral("PARA FINALIZAR A VENDA.\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!"),
                  QStringLiteral("NÃO HÁ MAIS VALOR PARA FATURAR."),
                  QStringLiteral("PARA DAR DESCONTO VOCÊ NÃO PODE TER UMA FORMA DE PAGAMENTO EXCOLHIDA. EXCLUA A FORMA "
                                 "DE PAGAMENTO PARA PROCEDER COM O DESCONTO"),
                  QStringLiteral("PARA COBRAR ACRESCIMO VOCÊ NÃO PODE TER UMA FORMA DE PAGAMENTO EXCOLHIDA. EXCLUA A "
                                 "FORMA DE PAGAMENTO PARA PROCEDER COM O DESCONTO"),
                  QStringLiteral("PARA VOLTAR A VENDER EXCLUA A(S) FORMA(S) DE PAGAMENTO SELECIONADA(S)!"),
              }));
    for (const auto &d : dialogos.shown())
        EXPECT_EQ(d.type, QStringLiteral("AVISO"));
    EXPECT_FALSE(form->pnlValor()->isVisible());
    EXPECT_EQ(fpg(), QStringList());
    EXPECT_FALSE(form->var_Finalizou);

    // After Del the discount is open again and the window closes.
    tecla(Qt::Key_Delete);
    tecla(Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), form->edtPercentual());
    form->close();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PaymentScreenTest, TermWithoutCustomerAsksForOneAndTheKeysWaitForIt)
{
    abre();
    dialogos.answerOk();
    paga('b');
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral(
                                    "VOCÊ SELECIONOU A FORMA DE PAGAMENTO À PRAZO.\r\nVOCÊ PRECISA SELECIONAR UM CLIENTE!")});
    EXPECT_EQ(form->escolhidos().quantidade(), 1);
    EXPECT_FALSE(form->Habilitado());
    EXPECT_EQ(QApplication::focusWidget(), form->edtNome());

    // Letters now type the name; the search lists the customer and Enter takes him.
    form->edtNome()->selectAll();
    digita("MARIA");
    EXPECT_EQ(form->edtNome()->text(), QStringLiteral("MARIA"));
    EXPECT_TRUE(form->grdPessoas()->isVisible());
    tecla(Qt::Key_Return);
    EXPECT_TRUE(form->Habilitado());
    EXPECT_FALSE(form->grdPessoas()->isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_CLIENTE, NOME, CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = 42")),
              QStringLiteral("2|MARIA DAS GRAÇAS CONCEIÇÃO|38529174682"));

    tecla(Qt::Key_F6);
    EXPECT_TRUE(form->var_Finalizou);
    EXPECT_EQ(respostas.prazos.first().idCliente, 2);
}

// The CPF/CNPJ for the receipt is reached by Tab from the method list, through the lists and
// the discount edits, and the letters typed there are digits of the document, not methods.
TEST_F(PaymentScreenTest, TabReachesTheDocumentForTheReceiptWhichIsKept)
{
    abre();
    QStringList caminho;
    for (int i = 0; i < 12 && QApplication::focusWidget() != form->edtCpf(); ++i) {
        tecla(Qt::Key_Tab);
        caminho << foco()->metaObject()->className();
    }
    ASSERT_EQ(QApplication::focusWidget(), form->edtCpf()) << caminho.join(u' ').toStdString();
    EXPECT_FALSE(form->Habilitado());
    digita("38529174682");
    EXPECT_EQ(form->edtCpf()->text(), QStringLiteral("38529174682"));
    EXPECT_TRUE(form->escolhidos().vazia());
    tecla(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->edtNome());
    tecla(Qt::Key_Return);  // leaves the customer block
    EXPECT_TRUE(form->Habilitado());
    EXPECT_EQ(valor(QStringLiteral("SELECT CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("38529174682"));
    paga('a');
    tecla(Qt::Key_F6);
    EXPECT_TRUE(form->var_Finalizou);
    EXPECT_EQ(valor(QStringLiteral("SELECT CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("38529174682"));
}

TEST_F(PaymentScreenTest, UnknownCustomerOffersTheRegistration)
{
    abre();
    tecla(Qt::Key_F12);
    ASSERT_EQ(QApplication::focusWidget(), form->edtNome());
    form->edtNome()->selectAll();
    digita("NINGUEM");
    dialogos.answerNo();
    tecla(Qt::Key_Return);
    dialogos.answerYes().answerOk();
    tecla(Qt::Key_F12);
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.texts(), (QStringList{QStringLiteral("DESEJA CADASTRAR ESSA PESSOA?"),
                                            QStringLiteral("DESEJA CADASTRAR ESSA PESSOA?"),
                                            QStringLiteral("O CADASTRO DE CLIENTES AINDA NÃO ESTÁ DISPONÍVEL NESTA VERSÃO.")}));
    EXPECT_TRUE(form->Habilitado());
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_CLIENTE FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("1"));
}

TEST_F(PaymentScreenTest, DiscountByPercentageLowersTheInvoice)
{
    abre("33.33");
    tecla(Qt::Key_F10);
    ASSERT_EQ(QApplication::focusWidget(), form->edtPercentual());
    form->edtPercentual()->selectAll();
    digita("10");
    tecla(Qt::Key_Return);
    EXPECT_EQ(form->edtDesconto()->text(), QStringLiteral("3,33"));
    EXPECT_EQ(amounts(), QStringLiteral("30,00|0,00|30,00"));
    tecla(Qt::Key_Return);  // leaving the amount: back to the methods
    EXPECT_EQ(QApplication::focusWidget(), form->grdFormas());
    paga('a');
    tecla(Qt::Key_F6);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCONTO, PERCENTUAL, TOTAL FROM VENDAS_MASTER WHERE CODIGO = 42")),
              QStringLiteral("3.33|10|30"));
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("1|30")});
}

// The database refuses a row in the middle of the booking: the operator sees the error, the
// screen stays with its payments, nothing was written, and the next F6 books once.
TEST_F(PaymentScreenTest, FailedBookingCanBeRetried)
{
    executa(QStringLiteral("CREATE TABLE TESTE_FALHA (ATIVA INTEGER)"));
    executa(QStringLiteral("CREATE EXCEPTION E_TESTE_FALHA 'linha recusada'"));
    Query gatilho(db.connection(), QStringLiteral(
        "CREATE TRIGGER TESTE_RECUSA_FPG FOR VENDAS_FPG BEFORE INSERT AS BEGIN "
        "IF (EXISTS(SELECT 1 FROM TESTE_FALHA) AND (SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = NEW.VENDAS_MASTER) >= 2) "
        "THEN EXCEPTION E_TESTE_FALHA; END"));
    gatilho.setParamCheck(false);
    gatilho.exec();
    executa(QStringLiteral("INSERT INTO TESTE_FALHA VALUES (1)"));

    abre();
    paga('a', "20,00");
    paga('d', "30,00");
    paga('a');
    dialogos.answerOk();
    tecla(Qt::Key_F6);
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_TRUE(dialogos.shown().first().text.contains(QStringLiteral("linha recusada")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->var_Finalizou);
    EXPECT_EQ(form->escolhidos().quantidade(), 3);
    EXPECT_EQ(fpg(), QStringList());
    EXPECT_EQ(conta(QStringLiteral("CAIXA"), QStringLiteral("FKVENDA")), 0);

    executa(QStringLiteral("DELETE FROM TESTE_FALHA"));
    tecla(Qt::Key_F6);
    EXPECT_TRUE(form->var_Finalizou);
    EXPECT_EQ(fpg(), (QStringList{QStringLiteral("1|20"), QStringLiteral("2|30"), QStringLiteral("1|50")}));
    EXPECT_EQ(conta(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("FKVENDA")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT FORMA_PAGAMENTO FROM VENDAS_MASTER WHERE CODIGO = 42")),
              QStringLiteral("DINHEIRO - CARTÃO DE DÉBITO - DINHEIRO"));
}

// Alt+F4 is the window's close box, as the program installs it on the application: with a
// payment chosen it is refused with the close-box message and nothing is booked; with none the
// screen closes and the operator is back at the sale. It never reaches the screen as F4 (the
// fiscal receipt), nor Alt+F5 as F5.
TEST_F(PaymentScreenTest, AltF4IsTheCloseBoxNeverTheFiscalReceiptsKey)
{
    FecharComAltF4 fechar;
    qApp->installEventFilter(&fechar);
    abre();
    letra('a');
    tecla(Qt::Key_Return);
    ASSERT_TRUE(form->btnNFCe()->isEnabled());
    dialogos.answerOk();
    QTest::keyClick(foco(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("PARA VOLTAR A VENDER EXCLUA A(S) FORMA(S) DE PAGAMENTO SELECIONADA(S)!")});
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(foco(), Qt::Key_F5, Qt::AltModifier);
    EXPECT_FALSE(form->var_Finalizou);
    EXPECT_TRUE(fpg().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("X"));
    EXPECT_TRUE(respostas.saidas.isEmpty());

    // Without a payment chosen the close box lets the operator go back to the sale.
    QTest::keyClick(form->grdEscolhidos(), Qt::Key_Delete);
    QTest::keyClick(foco(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->var_Finalizou);
    EXPECT_EQ(dialogos.texts().size(), 1);
    qApp->removeEventFilter(&fechar);
}

// Reached by Enter from the discount percentage, the discount amount is typed over, not after
// its "0,00".
TEST_F(PaymentScreenTest, TheDiscountAmountReachedByEnterIsTypedOver)
{
    abre();
    tecla(Qt::Key_F10);
    tecla(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form->edtDesconto());
    digita("5");
    EXPECT_EQ(form->edtDesconto()->text(), QStringLiteral("5"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(amounts(), QStringLiteral("95,00|0,00|95,00"));
}

// Amounts of five digits and the longest method names are read whole in the chosen payments.
TEST_F(PaymentScreenTest, ChosenPaymentsShowTheirAmountAndMethodWhole)
{
    abre("67890.12");
    paga('a', "12345,67");
    paga('c');
    QTableView *grade = form->grdEscolhidos();
    ASSERT_EQ(grade->model()->rowCount(), 2);
    const QFontMetrics medida(grade->font());
    const int margem = 2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1);
    for (int linha = 0; linha < 2; ++linha) {
        for (int coluna = 0; coluna < 2; ++coluna) {
            const QString texto = grade->model()->index(linha, coluna).data().toString();
            EXPECT_LE(medida.horizontalAdvance(texto) + margem, grade->horizontalHeader()->sectionSize(coluna))
                << texto.toStdString();
        }
    }
    EXPECT_EQ(grade->model()->index(1, 1).data().toString(), QStringLiteral("55.544,45"));
}

}  // namespace
}  // namespace kivo::test
