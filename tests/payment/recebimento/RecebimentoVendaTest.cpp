/*
 * Runs whole bookings through RecebimentoVenda and checks the rows they leave in the payment,
 * cash-book, account-movement, receivable and sale tables. A test opens a sale, types payments
 * into `escolhidos`, and finaliza hands the resulting list and change to the service, which turns
 * to `respostas` for its screens. The sale has to be opened before paying, since that sets the
 * amount due against which typed amounts are split into payment and change. Tests that book
 * several sales use a new sale number each time and empty the chosen payments in between. Refused
 * or failed bookings are held to leaving the database as it was.
 */
#include "RecebimentoTeste.h"

#include "payment/recebimento/PagamentosSelecionados.h"
#include "payment/recebimento/RecebimentoVenda.h"
#include "payment/recebimento/VendaRecebimento.h"

namespace kivo::test {
namespace {

// A booking as an end key runs it: the chosen payments typed in order, then the booking.
class BookingTest : public RecebimentoTeste {
public:
    // Members are built in the order they are declared, so `recebimento` has to stay below
    // `respostas` and `vendaRow`, which it is given here.
    BookingTest() : respostas(*dados), vendaRow(*dados), recebimento(*dados, *configuracoes, sessao, vendaRow, respostas)
    {
        recebimento.setUsuario(1);
        // Counts how often the service sends the operator back to the customer field;
        // RefusalsLeaveNothingBehind checks the number.
        recebimento.focaCliente = [this] { ++focosCliente; };
    }

    void abre(int idVenda = 42, const char *total = "100")
    {
        // The total comes from the caller and is not read from the sale row, so it must agree with
        // the one passed to venda(). Payments already chosen stay: a test that opens a second sale
        // calls limpa() first.
        vendaRow.abre(idVenda, TotalVenda(c(total)));
        escolhidos.setFatura(vendaRow.fatura());
    }
    // `digitado` is what the operator types, not what gets recorded: 150 in cash on 100 due
    // records 100 and leaves 50 as change.
    void paga(int codigoForma, const char *digitado) { escolhidos.adiciona(forma(codigoForma), c(digitado)); }
    bool finaliza()
    {
        // The methods are read again for each booking, so changes a test made to FORMA_PAGAMENTO
        // reach the service.
        QList<FormaPagamento> ativas;
        for (int f = 1; f <= 8; ++f)
            ativas << forma(f);
        return recebimento.Finaliza(escolhidos.lista(), escolhidos.troco(), ativas);
    }
    QStringList caixa(int idVenda = 42)
    {
        // Ordering by CODIGO gives the order in which the rows were numbered, and the expected
        // lists depend on it.
        return linhas(QStringLiteral(
                          "SELECT TIPO_MOVIMENTO, EMISSAO, DOC, HISTORICO, ENTRADA, SAIDA, FKPLANO, FKCONTA, ECARTAO, FPG, "
                          "FK_CARTAO FROM CAIXA WHERE FKVENDA = :V ORDER BY CODIGO"),
                      {{QStringLiteral("V"), idVenda}});
    }
    QStringList fpg()
    {
        // Tied to sale 42; tests that book other sales query VENDAS_FPG themselves.
        return linhas(QStringLiteral(
            "SELECT ID_FORMA, VALOR, SITUACAO, TIPO, TROCO, FEZ_TEF, FORMA, FK_USUARIO FROM VENDAS_FPG "
            "WHERE VENDAS_MASTER = 42 ORDER BY CODIGO"));
    }
    QString vendaFechada()
    {
        // An unpaid sale reads "X|V|null|null|null|0|null", and one paid with 150 in cash on 100
        // reads "F|V|N|7|null|50|DINHEIRO", where 7 is the session's Lote.
        return valor(QStringLiteral(
            "SELECT SITUACAO, TIPO, FLAG_NFCE, LOTE, NECF, TROCO, FORMA_PAGAMENTO FROM VENDAS_MASTER WHERE CODIGO = 42"));
    }
    // Nothing of sale 42's booking reached the database.
    void nadaGravado()
    {
        EXPECT_EQ(conta(QStringLiteral("VENDAS_FPG"), QStringLiteral("VENDAS_MASTER")), 0);
        EXPECT_EQ(conta(QStringLiteral("CAIXA"), QStringLiteral("FKVENDA")), 0);
        EXPECT_EQ(conta(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("FKVENDA")), 0);
        EXPECT_EQ(conta(QStringLiteral("CRECEBER"), QStringLiteral("FK_VENDA")), 0);
        EXPECT_EQ(vendaFechada(), QStringLiteral("X|V|null|null|null|0|null"));
        EXPECT_EQ(valor(QStringLiteral("SELECT QRCODE_PIX FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("null"));
        // The counts above are taken from the other connection and would miss rows still waiting
        // for a commit. This check makes sure no transaction was left open holding them.
        EXPECT_FALSE(dados->Conexao.inTransaction());
    }

    DialogosTeste respostas;
    VendaRecebimento vendaRow;
    PagamentosSelecionados escolhidos;
    RecebimentoVenda recebimento;
    int focosCliente = 0;
};

TEST_F(BookingTest, CashAboveTheAmountDueBooksWhatWasDueAndKeepsTheChangeOnTheSale)
{
    abre();
    paga(1, "150");
    ASSERT_TRUE(finaliza());
    EXPECT_TRUE(recebimento.var_Finalizou);

    // The payment row carries the 100 due with TROCO 0; the 50 of change is kept on the sale row
    // alone.
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("1|100|F|D|0|N|DINHEIRO|1")});
    EXPECT_EQ(caixa(), QStringList{QStringLiteral("VA|2026-03-14|42|VENDA Nº42 - DINHEIRO|100|0|2|1|null|1|null")});
    EXPECT_EQ(vendaFechada(), QStringLiteral("F|V|N|7|null|50|DINHEIRO"));
    // Account 2, user 1 and lot 7 come from the session. ENTRADA is 100 although 150 was typed,
    // because the change goes back to the customer.
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, ENTRADA, TROCA, SAIDA, LOTE FROM CONTAS_MOVIMENTO "
                  "WHERE FKVENDA = 42")),
              QStringLiteral("2|1|REF.VENDA Nº42|2026-03-14|100|0|0|7"));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(BookingTest, CashAndDebitByTheCompanysCardSwitch)
{
    // The expected rows are written for sale 43 and renumbered for each case. The fee is a
    // separate outgoing row, 1,5% of 30 = 0.45, and the debit row keeps its full 30.
    struct Caso {
        const char *lancaCartao;
        QStringList caixa;
    } casos[] = {
        {"N", {QStringLiteral("VA|2026-03-14|43|VENDA Nº43 - DINHEIRO|50|0|2|1|null|1|null")}},
        // Debit: booked one day ahead on the method's account 3, with its 1,5% fee.
        {"S",
         {QStringLiteral("VA|2026-03-14|43|VENDA Nº43 - DINHEIRO|50|0|2|1|null|1|null"),
          QStringLiteral("CD|2026-03-15|43|VENDA Nº43 - CARTÃO DE DÉBITO|30|0|2|3|D|2|null"),
          QStringLiteral("TD|2026-03-15|43|VENDA Nº43 - TAXA CARTÃO|0|0.45|8|3|D|2|null")}},
    };
    int idVenda = 43;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.lancaCartao);
        // Switched after the service was built, so the expected rows depend on the booking seeing
        // the company's current setting.
        empresa(QStringLiteral("LANCAR_CARTAO_CR"), QString::fromLatin1(caso.lancaCartao));
        venda(idVenda, QStringLiteral("80"));
        vendaRow.abre(idVenda, TotalVenda(c("80")));
        // The payments of the previous case are still in the list and would count towards this
        // sale.
        escolhidos.limpa();
        escolhidos.setFatura(c("80"));
        paga(1, "50");
        paga(2, "30");
        ASSERT_TRUE(finaliza());
        QStringList esperado = caso.caixa;
        // Replaces every "43" in the expected rows, in both DOC and HISTORICO; no other field may
        // contain these digits.
        esperado.replaceInStrings(QStringLiteral("43"), QString::number(idVenda));
        EXPECT_EQ(caixa(idVenda), esperado);
        // The join repeats the sale row for each payment, so MAX only picks the one text they
        // share. Both payments are recorded even when the switch keeps the debit out of CAIXA.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*), MAX(FORMA_PAGAMENTO) FROM VENDAS_FPG F JOIN VENDAS_MASTER M "
                                       "ON M.CODIGO = F.VENDAS_MASTER WHERE M.CODIGO = :V"),
                        {{QStringLiteral("V"), idVenda}}),
                  QStringLiteral("2|DINHEIRO - CARTÃO DE DÉBITO"));
        ++idVenda;
    }
}

TEST_F(BookingTest, DebitWithoutDestinationAccountGoesToTheGeneralCash)
{
    // Has to run before paga(), which reads the method. Without a destination the row goes to
    // account 1 instead of 3, and a zero fee writes no fee row; the date stays one day ahead.
    executa(QStringLiteral("UPDATE FORMA_PAGAMENTO SET FKCONTADESTINO = 0, TAXA = 0 WHERE CODIGO = 2"));
    abre();
    paga(2, "100");
    ASSERT_TRUE(finaliza());
    EXPECT_EQ(caixa(), QStringList{QStringLiteral("CD|2026-03-15|42|VENDA Nº42 - CARTÃO DE DÉBITO|100|0|2|1|D|2|null")});
}

TEST_F(BookingTest, CreditInThreeParcelsAddsUpAndBooksItsFee)
{
    executa(QStringLiteral("UPDATE FORMA_PAGAMENTO SET TAXA = 2.5 WHERE CODIGO = 7"));
    abre();
    paga(7, "100");
    ASSERT_TRUE(finaliza());
    // The last parcel takes the missing cent: 33.33 + 33.33 + 33.34 = 100. Parcels fall 30, 60 and
    // 90 days after the sale. The fee is booked once, 2.5% of 100 = 2.5, on the first parcel's
    // date and under the plain sale number.
    EXPECT_EQ(caixa(), (QStringList{
                           QStringLiteral("CC|2026-04-13|42/1|REF.VENDA Nº42 - CARTÃO DE CRÉDITO|33.33|0|2|3|C|7|7"),
                           QStringLiteral("CC|2026-05-13|42/2|REF.VENDA Nº42 - CARTÃO DE CRÉDITO|33.33|0|2|3|C|7|7"),
                           QStringLiteral("CC|2026-06-12|42/3|REF.VENDA Nº42 - CARTÃO DE CRÉDITO|33.34|0|2|3|C|7|7"),
                           QStringLiteral("TD|2026-04-13|42|VENDA Nº42 - TAXA CARTÃO|0|2.5|8|3|D|7|null"),
                       }));
    // The entry time comes from the fixed clock, not from the database server's own.
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(DT_CADASTRO AS TIME) FROM CAIXA WHERE DOC = '42/1'")),
              QStringLiteral("10:30:00"));
}

TEST(CardParcels, AddUpToTheAmountPaid)
{
    // Each parcel is the rounded share and the last one absorbs the difference, in either
    // direction: 200 in 3 gives 66.67 twice, which makes 133.34 and leaves 66.66. Zero parcels
    // give an empty list.
    struct Caso {
        const char *valor;
        int n;
        QStringList parcelas;
    } casos[] = {
        {"100", 3, {"33.33", "33.33", "33.34"}},
        {"0.10", 3, {"0.03", "0.03", "0.04"}},
        {"200", 3, {"66.67", "66.67", "66.66"}},
        {"99.99", 1, {"99.99"}},
        {"100", 0, {}},
    };
    for (const Caso &caso : casos) {
        QStringList r;
        for (const Currency &p : RecebimentoVenda::parcelas(*Currency::parse(QString::fromLatin1(caso.valor)), caso.n))
            r << p.toDecimal().toString(2);
        EXPECT_EQ(r, caso.parcelas) << caso.valor << " / " << caso.n;
    }
}

TEST_F(BookingTest, PixStoresItsCodeAndBooksByTheCompanysSwitch)
{
    // The switch decides only about the cash book. With it on there is the payment and a fee row
    // of 0.99 on 100; with it off there are no rows, yet the code is stored and the sale is
    // finished.
    struct Caso {
        const char *lancaPix;
        QStringList caixa;
    } casos[] = {
        {"S",
         {QStringLiteral("PX|2026-03-14|43|VENDA Nº43 - PIX|100|0|2|3|null|5|null"),
          QStringLiteral("PX|2026-03-14|43|VENDA Nº43 - TAXA PIX|0|0.99|8|3|null|5|null")}},
        {"N", {}},
    };
    int idVenda = 43;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.lancaPix);
        empresa(QStringLiteral("LANCA_PIX_CR"), QString::fromLatin1(caso.lancaPix));
        venda(idVenda, QStringLiteral("100"));
        vendaRow.abre(idVenda, TotalVenda(c("100")));
        escolhidos.limpa();
        escolhidos.setFatura(c("100"));
        paga(5, "100");
        ASSERT_TRUE(finaliza());
        QStringList esperado = caso.caixa;
        esperado.replaceInStrings(QStringLiteral("43"), QString::number(idVenda));
        EXPECT_EQ(caixa(idVenda), esperado);
        EXPECT_EQ(valor(QStringLiteral("SELECT QRCODE_PIX, SITUACAO FROM VENDAS_MASTER WHERE CODIGO = :V"),
                        {{QStringLiteral("V"), idVenda}}),
                  QStringLiteral("000201-PIX-%1|F").arg(idVenda));
        ++idVenda;
    }
    // The screen came up once per sale with the amount of the payment, whatever the switch said.
    EXPECT_EQ(respostas.pixes, (QList<Currency>{c("100"), c("100")}));
}

// While the operator waits on the PIX screen another checkout books its own cash: the rows both
// number by largest-plus-one are written only after the screen, so neither waits for the other
// and both land.
TEST_F(BookingTest, AnotherCheckoutBooksWhileThePixScreenIsUp)
{
    // Runs inside finaliza(), on the fixture's own connection, which therefore plays the other
    // checkout.
    respostas.naTelaPix = [this] {
        // The cash payment typed before the PIX must not have been committed ahead of the screen
        // either.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 42"), {}), QStringLiteral("0"));
        executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, VALOR) "
                               "VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM VENDAS_FPG), 77, 5)"));
        executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, FKVENDA, ENTRADA) "
                               "VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM CAIXA), 77, 5)"));
    };
    abre();
    paga(1, "30");
    paga(5, "70");
    ASSERT_TRUE(finaliza());
    EXPECT_EQ(fpg().size(), 2);
    // The count relies on the demo company having its PIX switch on; with it off only the cash row
    // would remain.
    EXPECT_EQ(caixa().size(), 3);  // cash, PIX and its fee
    EXPECT_EQ(conta(QStringLiteral("CAIXA"), QStringLiteral("FKVENDA"), 77), 1);
}

TEST_F(BookingTest, RefusalsLeaveNothingBehind)
{
    // An empty message list means the booking stops without a message, as in the cases where one
    // of the screens said no. Customer 1, the default one, does not count as a customer for term
    // or cheque.
    struct Caso {
        const char *nome;
        int cliente;
        int forma;
        std::function<void(BookingTest &)> prepara;
        QStringList mensagens;
    } casos[] = {
        {"term without a customer", 1, 3, [](BookingTest &) {}, {QStringLiteral("SELECIONE UM CLIENTE VALIDO!")}},
        {"cheque without a customer", 1, 6, [](BookingTest &) {}, {QStringLiteral("SELECIONE UM CLIENTE VALIDO!")}},
        {"supervisor refuses", 2, 3,
         [](BookingTest &t) {
             // A limit of 50 is below the 60 on term, so the supervisor has to be asked.
             t.executa(QStringLiteral("UPDATE PESSOA SET LIMITE = 50 WHERE CODIGO = 2"));
             t.respostas.autoriza = false;
         },
         {}},
        {"instalments cancelled", 2, 3, [](BookingTest &t) { t.respostas.concluiPrazo = false; }, {}},
        {"PIX not confirmed", 1, 5, [](BookingTest &t) { t.respostas.confirmaPix = false; }, {}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Changed before abre(), so the sale is opened with the customer of this case already
        // stored.
        executa(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = :C WHERE CODIGO = 42"), {{QStringLiteral("C"), caso.cliente}});
        caso.prepara(*this);
        ScriptedDialogService mensagens;
        // One answer is queued for each message the case expects.
        for (int i = 0; i < caso.mensagens.size(); ++i)
            mensagens.answerOk();
        abre();
        escolhidos.limpa();
        escolhidos.setFatura(c("100"));
        // Makes the list 40 + 60 = 100, so the total is covered and the refusal can only come from
        // the second payment.
        paga(1, "40");  // a cash row before the refused payment goes back too
        paga(caso.forma, "60");
        EXPECT_FALSE(finaliza());
        EXPECT_FALSE(recebimento.var_Finalizou);
        EXPECT_EQ(mensagens.texts(), caso.mensagens);
        nadaGravado();
        // `respostas` is shared by all cases, so a refusal left switched on would also stop the
        // next one.
        respostas.autoriza = respostas.concluiPrazo = respostas.confirmaPix = true;
        // Customer 2 is used again by the next case, which has to fail on the instalments screen
        // and not on the credit limit.
        executa(QStringLiteral("UPDATE PESSOA SET LIMITE = 1000 WHERE CODIGO = 2"));
    }
    // One for the term and one for the cheque without a customer; the other refusals do not move
    // the focus.
    EXPECT_EQ(focosCliente, 2);
}

// The booking guards itself: payments and change the payment screen never hands over are
// refused by the service too, before any screen opens and with nothing written.
TEST_F(BookingTest, PaymentsTheScreenWouldRefuseAreRefusedByTheBooking)
{
    // Compared letter by letter with the text shown, so the service and the test have to change
    // together.
    const QString falta = QStringLiteral("PARA FINALIZAR A VENDA.\r\nVOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!");
    const QString invalido = QStringLiteral("VALOR DE PAGAMENTO INVÁLIDO!");
    const QString troco = QStringLiteral("VALOR DO TROCO INVÁLIDO!");
    // `valor` is what the payment records and `digitado` what was typed. The gap between the two
    // is the change the booking will accept.
    struct Pagamento {
        int forma;
        const char *valor;
        const char *digitado;
    };
    // Several cases miss by one step only: 60 + 39.99 is a cent short, and a change of 50.01 is a
    // cent above the 150 - 100 typed over. The negative payment still adds up to 100 (-10 + 110),
    // so checking the sum alone would let it through.
    struct Caso {
        const char *nome;
        QList<Pagamento> pagamentos;
        const char *troco;
        QString mensagem;
    } casos[] = {
        {"no payment", {}, "0", falta},
        {"negative payment", {{1, "-10", "-10"}, {1, "110", "110"}}, "0", invalido},
        {"zero payment", {{1, "0", "0"}, {1, "100", "100"}}, "0", invalido},
        {"typed below what it records", {{1, "100", "90"}}, "0", invalido},
        {"short of the total", {{1, "60", "60"}, {4, "39.99", "39.99"}}, "0", falta},
        {"above the total", {{1, "60", "60"}, {2, "60", "60"}}, "0", falta},
        {"short PIX screens nothing", {{5, "99", "99"}}, "0", falta},
        {"absurd change", {{1, "100", "100"}}, "899000000000", troco},
        {"change not typed", {{1, "100", "150"}}, "0", troco},
        {"change above what was typed", {{1, "100", "150"}}, "50.01", troco},
        {"negative change", {{1, "100", "100"}}, "-5", troco},
    };
    abre();
    QList<FormaPagamento> ativas;
    for (int f = 1; f <= 8; ++f)
        ativas << forma(f);
    // These lists go straight to Finaliza, past `escolhidos`. The sale is opened only once, so
    // each case also relies on the refusals before it having changed nothing.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QList<PagamentoSelecionado> pagamentos;
        for (const Pagamento &p : caso.pagamentos)
            pagamentos.append({forma(p.forma), c(p.valor), c(p.digitado)});
        ScriptedDialogService mensagens;
        mensagens.answerOk();
        EXPECT_FALSE(recebimento.Finaliza(pagamentos, c(caso.troco), ativas));
        EXPECT_EQ(mensagens.texts(), QStringList{caso.mensagem});
        // The PIX of 99 is rejected for being short before its screen can ask the customer for
        // money.
        EXPECT_TRUE(respostas.pixes.isEmpty());
        nadaGravado();
    }
    // What the screen hands over still books.
    paga(1, "150");
    // The same service and the same opened sale still work after all the refusals.
    ASSERT_TRUE(finaliza());
    EXPECT_EQ(vendaFechada(), QStringLiteral("F|V|N|7|null|50|DINHEIRO"));
}

TEST_F(BookingTest, TermPaymentChecksTheSalesOwnCustomerAndOpensTheInstalments)
{
    // Sale 42 is created for customer 1, so the idCliente of 2 checked below can only come from
    // the sale's own row.
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = 2 WHERE CODIGO = 42"));
    abre();
    paga(3, "100");
    ASSERT_TRUE(finaliza());
    ASSERT_EQ(respostas.prazos.size(), 1);
    const PagamentoPrazo &p = respostas.prazos.first();
    EXPECT_EQ(p.totalTexto, QStringLiteral("100.00"));
    EXPECT_EQ(p.eOpcao, QStringLiteral("F"));
    EXPECT_EQ(p.idForma, 3);
    EXPECT_EQ(p.vValor, c("100"));
    EXPECT_EQ(p.idVenda, 42);
    EXPECT_EQ(p.idCliente, 2);
    // The seller is FK_VENDEDOR of the sale row, which venda() sets to 2; the instalment count and
    // interval belong to method 3.
    EXPECT_EQ(p.idVendedor, 2);
    EXPECT_EQ(p.parcelas, 3);
    EXPECT_EQ(p.intervalo, 30);
    EXPECT_TRUE(respostas.supervisor.isEmpty());  // 100 of a 1000 limit
    // Counts the instalments of the scripted plan, which are worth 1,00 each whatever was paid.
    EXPECT_EQ(conta(QStringLiteral("CRECEBER"), QStringLiteral("FK_VENDA")), 3);
    // A payment on term is owed, not received, so the cash book gets nothing.
    EXPECT_EQ(caixa(), QStringList());
    EXPECT_EQ(vendaFechada(), QStringLiteral("F|V|N|7|null|0|À PRAZO"));
}

TEST_F(BookingTest, CreditLimitReachedAsksTheSupervisorWhenTheCompanyChecksIt)
{
    // Customer 2 owes 900 (open and partly paid; a settled one does not count); 900 + 100 is
    // exactly the limit of 1000.
    for (const auto &[codigo, valorAberto, situacao] :
         {std::tuple{901, 600, "A"}, std::tuple{902, 300, "P"}, std::tuple{903, 5000, "Q"}})
        executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, VALOR, SITUACAO) VALUES (:C, 1, 2, :V, :S)"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("V"), valorAberto}, {QStringLiteral("S"), QString::fromLatin1(situacao)}});
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = 2 WHERE CODIGO = 42"));

    abre();
    paga(3, "100");
    ASSERT_TRUE(finaliza());
    // Reaching the limit is already enough to ask; the debt does not have to go above it.
    EXPECT_EQ(respostas.supervisor, QStringList{QStringLiteral(
                                        "ATENÇÃO: CLIENTE ESTÁ BLOQUIADO! CHAME O SUPERVISOR PARA AUTORIZAR A VENDA.")});
    // The authorisation also stays noted on the session.
    EXPECT_TRUE(sessao.vAutorizar);

    // Without the company's check the same sale goes through without asking.
    empresa(QStringLiteral("CHECA_LIMITE"), QStringLiteral("N"));
    // By now the first sale's three instalments of 1 are owed as well: 903 + 100 = 1003, above the
    // limit. Only the switch can explain that nobody is asked.
    venda(43, QStringLiteral("100"), 2);
    vendaRow.abre(43, TotalVenda(c("100")));
    escolhidos.limpa();
    escolhidos.setFatura(c("100"));
    paga(3, "100");
    ASSERT_TRUE(finaliza());
    // Still the single request from the first sale.
    EXPECT_EQ(respostas.supervisor.size(), 1);
}

// The products' own stock goes down once when the booking finishes the sale, and back when the
// finished sale is cancelled; lines whose stock moves elsewhere (a variant, a kit, a service, a
// line brought from a service order) do not move it here.
TEST_F(BookingTest, FinishingTheSaleMovesTheProductsOwnStockOnce)
{
    struct Linha {
        int produto;
        const char *qtd;
        int grade;
        const char *os;
    };
    // Only the two lines of product 1 count: 2 + 0.5 = 2.5. A null OS is treated like "N", so the
    // second line moves stock too.
    const Linha linhasVenda[] = {{1, "2", 0, "N"}, {1, "0.5", 0, nullptr}, {18, "1", 2, "N"},
                                 {20, "1", 0, "N"}, {22, "1", 0, "N"},     {3, "4", 0, "S"}};
    int item = 0;
    for (const Linha &l : linhasVenda)
        executa(QStringLiteral("INSERT INTO VENDAS_DETALHE (FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, FK_GRADE, OS) "
                               "VALUES (42, :I, :P, :Q, 1, 1, :G, :OS)"),
                {{QStringLiteral("I"), ++item}, {QStringLiteral("P"), l.produto}, {QStringLiteral("Q"), QString::fromLatin1(l.qtd)},
                 {QStringLiteral("G"), l.grade}, {QStringLiteral("OS"), l.os ? QVariant(QString::fromLatin1(l.os)) : QVariant()}});
    const auto estoques = [this] {
        return linhas(QStringLiteral("SELECT CODIGO, QTD_ATUAL FROM PRODUTO WHERE CODIGO IN (1, 3, 18, 20, 22) ORDER BY CODIGO"));
    };
    const QStringList antes = estoques();
    // The expected 117.5 below is worked out from this starting stock, so the test stops here if
    // the demo data differ.
    ASSERT_EQ(antes.first(), QStringLiteral("1|120"));

    abre();
    paga(1, "100");
    ASSERT_TRUE(finaliza());
    QStringList depois = antes;
    // Index 0 is product 1 because the query sorts by CODIGO. The other products are expected
    // unchanged.
    depois[0] = QStringLiteral("1|117.5");
    EXPECT_EQ(estoques(), depois);
    // Later changes of the finished sale move nothing.
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET FLAG_NFCE = 'S' WHERE CODIGO = 42"));
    EXPECT_EQ(estoques(), depois);
    // Cancelled: all of it back.
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'C' WHERE CODIGO = 42"));
    // No booking code runs here: the plain change of SITUACAO on the sale row is enough to bring
    // the stock back.
    EXPECT_EQ(estoques(), antes);
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET OBSERVACOES = 'x' WHERE CODIGO = 42"));
    // Editing a sale that is already cancelled must not return the stock a second time.
    EXPECT_EQ(estoques(), antes);
}

// Two payments on term in one sale, of the same method and of two: both plans are written, the
// second one's instalments numbered after the first one's, and the credit check of the second
// counts the first. Customer 2 owes 920 of a 1000 limit: 60 passes alone, 60 + 40 does not.
TEST_F(BookingTest, TwoPaymentsOnTermAreBothWrittenAndCheckedTogether)
{
    executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, VALOR, SITUACAO) VALUES (901, 1, 2, 920, 'A')"));
    for (const int segunda : {3, 6}) {
        SCOPED_TRACE(segunda);
        // Gives sales 53 and 56, so the rows of one round do not mix with those of the other.
        const int id = 50 + segunda;
        venda(id, QStringLiteral("100"), 2);
        respostas.prazos.clear();
        respostas.supervisor.clear();
        vendaRow.abre(id, TotalVenda(c("100")));
        escolhidos.limpa();
        escolhidos.setFatura(c("100"));
        paga(3, "60");
        paga(segunda, "40");
        ASSERT_TRUE(finaliza());
        ASSERT_EQ(respostas.prazos.size(), 2);
        EXPECT_EQ(respostas.prazos.at(0).primeiraParcela, 1);
        // The first plan took numbers 1 to 3 and its rows are not written yet, so the second start
        // has to be worked out from the payments of this booking.
        EXPECT_EQ(respostas.prazos.at(1).primeiraParcela, 4);
        // In the first round 920 + 60 = 980 passes and 980 + 40 = 1020 asks. The second round
        // starts from 926, since the first left six instalments of 1, and reaches 986 and then
        // 1026, so again one request.
        EXPECT_EQ(respostas.supervisor.size(), 1);
        // FPG_VENDA is 3 on all six rows, also when the second payment uses method 6; the method
        // of each payment is told apart in VENDAS_FPG below.
        EXPECT_EQ(linhas(QStringLiteral("SELECT DOC, FPG_VENDA FROM CRECEBER WHERE FK_VENDA = :V ORDER BY CODIGO"),
                         {{QStringLiteral("V"), id}}),
                  (QStringList{QStringLiteral("%1/1|3").arg(id), QStringLiteral("%1/2|3").arg(id), QStringLiteral("%1/3|3").arg(id), QStringLiteral("%1/4|3").arg(id),
                               QStringLiteral("%1/5|3").arg(id), QStringLiteral("%1/6|3").arg(id)}));
        EXPECT_EQ(linhas(QStringLiteral("SELECT ID_FORMA, VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = :V ORDER BY CODIGO"),
                         {{QStringLiteral("V"), id}}),
                  (QStringList{QStringLiteral("3|60"), QStringLiteral("%1|40").arg(segunda)}));
    }
}

// The supervisor, the instalments and the PIX screen of one booking are all answered before
// its transaction opens; the rows land after them.
TEST_F(BookingTest, EveryScreenIsAnsweredBeforeTheTransactionOpens)
{
    // With a limit of 50 the 60 on term needs the supervisor, which brings all three screens into
    // one booking.
    executa(QStringLiteral("UPDATE PESSOA SET LIMITE = 50 WHERE CODIGO = 2"));
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = 2 WHERE CODIGO = 42"));
    abre();
    paga(3, "60");
    paga(5, "40");
    ASSERT_TRUE(finaliza());
    EXPECT_EQ(respostas.supervisor.size(), 1);
    EXPECT_EQ(respostas.prazos.size(), 1);
    EXPECT_EQ(respostas.pixes.size(), 1);
    EXPECT_EQ(respostas.telasEmTransacao, 0);
    // The values are the 1,00 of the scripted plan and not shares of the 60 paid: the booking
    // writes the plan the screen answered. CARTAO holds the plan's option, F.
    EXPECT_EQ(linhas(QStringLiteral("SELECT DOC, VALOR, DTVENCIMENTO, FKCLIENTE, FKEMPRESA, SITUACAO, CARTAO FROM CRECEBER "
                                    "WHERE FK_VENDA = 42 ORDER BY DOC")),
              (QStringList{QStringLiteral("42/1|1|2026-04-13|2|1|A|F"), QStringLiteral("42/2|1|2026-05-13|2|1|A|F"),
                           QStringLiteral("42/3|1|2026-06-12|2|1|A|F")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT QRCODE_PIX FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("000201-PIX-42"));
}

// A failure in the middle of a booking (the database refuses the third cash-book row) leaves
// none of its rows, and the retry books the sale once.
TEST_F(BookingTest, FailureMidBookingLeavesNothingAndTheRetryBooksOnce)
{
    // Works as a switch for the trigger: it refuses rows only while this table holds one, so the
    // failure can be turned off without dropping the trigger.
    executa(QStringLiteral("CREATE TABLE TESTE_FALHA (ATIVA INTEGER)"));
    executa(QStringLiteral("CREATE EXCEPTION E_TESTE_FALHA 'terceira linha recusada'"));
    // The count is taken before each insert and per sale, so the row that finds two already there,
    // the third, is refused.
    Query gatilho(db.connection(), QStringLiteral(
        "CREATE TRIGGER TESTE_RECUSA_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN "
        "IF (EXISTS(SELECT 1 FROM TESTE_FALHA) AND (SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = NEW.FKVENDA) >= 2) "
        "THEN EXCEPTION E_TESTE_FALHA; END"));
    gatilho.setParamCheck(false);
    gatilho.exec();
    executa(QStringLiteral("INSERT INTO TESTE_FALHA VALUES (1)"));

    abre();
    paga(1, "50");
    paga(7, "50");  // credit in 3 parcels: the second parcel is the third CAIXA row
    // The database error reaches the caller; it is not turned into a plain false as a refusal is.
    EXPECT_ANY_THROW(finaliza());
    EXPECT_FALSE(recebimento.var_Finalizou);
    nadaGravado();

    executa(QStringLiteral("DELETE FROM TESTE_FALHA"));
    // The retry uses the payments already chosen, without opening the sale or typing anything
    // again.
    ASSERT_TRUE(finaliza());
    EXPECT_EQ(fpg().size(), 2);
    EXPECT_EQ(caixa().size(), 5);  // cash, three parcels, fee
    EXPECT_EQ(conta(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("FKVENDA")), 1);
    EXPECT_EQ(vendaFechada(), QStringLiteral("F|V|N|7|null|0|DINHEIRO - CARTÃO DE CRÉDITO 3X"));
}

TEST_F(BookingTest, MovementRowOfTheSaleIsUpdatedNotDuplicated)
{
    // A movement row for sale 42 that already exists, with another account and amount, so an
    // update shows in both fields while CODIGO 500 shows that the row is the same.
    executa(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, FKVENDA, ENTRADA) VALUES (500, 9, 42, 1)"));
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET TOTAL_TROCA = 12.5 WHERE CODIGO = 42"));
    abre();
    paga(8, "100");  // a method with no cash-book rows of its own
    ASSERT_TRUE(finaliza());
    // Account 9 became the session's 2, the entry went from 1 to 100, and TROCA took the sale's
    // TOTAL_TROCA of 12.5.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO, ID_CONTA_CAIXA, ENTRADA, TROCA FROM CONTAS_MOVIMENTO WHERE FKVENDA = 42")),
              QStringList{QStringLiteral("500|2|100|12.5")});
    // The movement of the account is written even though this method leaves the cash book empty.
    EXPECT_EQ(caixa(), QStringList());
    EXPECT_EQ(fpg(), QStringList{QStringLiteral("8|100|F|R|0|N|VALE ALIMENTAÇÃO|1")});
}

}  // namespace
}  // namespace kivo::test
