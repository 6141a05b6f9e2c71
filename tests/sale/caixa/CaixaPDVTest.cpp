/*
 * Tests CaixaPDV against a test database: opening a cash account, booking supplies and
 * withdrawals, working out the cash in the drawer, writing a voucher and closing the account. The
 * opening puts the account and the session number into the shared sessao, and later calls and the
 * row helpers read them from there, so abre comes before movements and sales. Results are read
 * back from the tables by SQL, while refusals are compared as text through erroDe. One test leaves
 * the fixture and runs two terminals in threads, each with its own connection and session, to make
 * their session numbers collide if they can.
 */
#include "CaixaTeste.h"

#include "sale/venda/ErroVenda.h"

#include <QFile>

#include <atomic>
#include <thread>

namespace kivo::test {
namespace {

// Runs the action and gives back the refusal's text as UTF-8, or an empty string when nothing was
// thrown, so comparing with "" asserts success. Only ErroVenda is caught: any other exception
// passes through and fails the test instead of looking like a refusal.
std::string erroDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const ErroVenda &e) {
        return e.mensagem().toStdString();
    }
    return {};
}

// ---- opening

TEST_F(CaixaTest, OpeningWritesTheAccountTheFloatAndItsCashBookRowTogether)
{
    struct Caso {
        const char *troco;
        const char *entrada;  // the float row's ENTRADA
        int linhasCaixa;      // CAIXA rows "ABRE"
    };
    // A dot groups thousands and a comma starts the cents, so "1.234,56" is stored as 1234.56.
    // "0", "0,0" and blanks all mean a zero float: the session's movement row is still written,
    // but the general cash gets no row.
    const Caso casos[] = {
        {"100,00", "100", 1}, {"1.234,56", "1234.56", 1}, {"0", "0", 0}, {"0,0", "0", 0}, {"  ", "0", 0},
    };
    int lote = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.troco);
        // Each case needs a closed account and an empty CAIXA. CONTAS_MOVIMENTO is left alone, so
        // the session number keeps rising from case to case, 1, 2, 3 and so on, and lote counts
        // along with it.
        executa(QStringLiteral("UPDATE CONTAS SET SITUACAO='F', LOTE=0, ID_USUARIO=NULL, DATA_ABERTURA=NULL WHERE CODIGO=2"));
        executa(QStringLiteral("DELETE FROM CAIXA"));
        abre(QString::fromLatin1(c.troco));
        ++lote;
        EXPECT_EQ(sessao.Lote, lote);  // an empty movement table starts at 1
        EXPECT_EQ(sessao.idCaixa, 2);
        EXPECT_EQ(sessao.vConta, QStringLiteral("CAIXA 01"));
        // Joining the columns with || checks them in one go, and a NULL in one of them would make
        // the whole result NULL, so a column left unset cannot match.
        EXPECT_EQ(texto(QStringLiteral("SELECT SITUACAO || '|' || LOTE || '|' || ID_USUARIO || '|' || DATA_ABERTURA FROM CONTAS WHERE CODIGO=2")),
                  QStringLiteral("A|%1|1|%2").arg(lote).arg(QStringLiteral("2026-03-14")));
        const QVariantMap l{{QStringLiteral("L"), lote}};
        // The space before the first bar belongs to the stored history. FKVENDA 0 marks a row that
        // belongs to no sale.
        EXPECT_EQ(texto(QStringLiteral("SELECT HISTORICO || '|' || ID_CONTA_CAIXA || '|' || FKVENDA || '|' || ID_USUARIO || '|' || "
                                       "SAIDA FROM CONTAS_MOVIMENTO WHERE LOTE=:L"), l),
                  QStringLiteral("ABERTURA DE CAIXA |2|0|1|0.00"));
        // The amount is compared as a Decimal because the joined text would show the column's
        // scale, 100.00, where the case says 100.
        EXPECT_EQ(decimal(QStringLiteral("SELECT ENTRADA FROM CONTAS_MOVIMENTO WHERE LOTE=:L"), l), d(c.entrada));
        EXPECT_EQ(contaCaixa(), c.linhasCaixa);
        // The float enters the drawer and leaves the general cash, so CAIXA shows 0.00 as ENTRADA
        // and the same amount as SAIDA.
        if (c.linhasCaixa) {
            EXPECT_EQ(texto(QStringLiteral("SELECT DOC || '|' || HISTORICO || '|' || ENTRADA || '|' || FKPLANO || '|' || FKCONTA || '|' || "
                                           "TIPO_MOVIMENTO || '|' || FPG || '|' || FKVENDA || '|' || TRANSFERENCIA || '|' || EMPRESA || '|' || "
                                           "ID_USUARIO || '|' || EMISSAO FROM CAIXA")),
                      QStringLiteral("ABRE|ABERTURA DE CAIXA -CAIXA 01|0.00|12|1|VA|1|0|0|1|1|2026-03-14"));
            EXPECT_EQ(decimal(QStringLiteral("SELECT SAIDA FROM CAIXA")), d(c.entrada));
        }
    }
}

TEST_F(CaixaTest, TheSessionNumberFollowsTheLargestOfAnyAccount)
{
    // This row belongs to account 77, not to the one being opened. The next session is still 41 +
    // 1 = 42, and the row code likewise follows the table's largest, 90 + 1 = 91.
    executa(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, LOTE, FKVENDA, ENTRADA, SAIDA) VALUES (90, 77, 41, 0, 0, 0)"));
    abre();
    EXPECT_EQ(sessao.Lote, 42);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CODIGO FROM CONTAS_MOVIMENTO WHERE LOTE=42")), 91);
}

TEST_F(CaixaTest, ARefusedOpeningLeavesEverythingAsItWas)
{
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        int conta;
        const char *troco;
        // A null text means that only the common first line of the message is checked.
        const char *mensagem;
    };
    // The preparations add up, since nothing is restored between cases: once the opening plan is
    // NULL it stays so. The last case still expects the message about the open account, so the
    // account's state has to be reported ahead of the missing plan.
    const Caso casos[] = {
        {"no account chosen", [] {}, 0, "100,00", "Selecione caixa!"},
        {"no opening plan", [this] { executa(QStringLiteral("UPDATE EMPRESA SET ID_PLANO_ABERTURA=NULL")); }, 2, "100,00",
         "Erro ao abrir caixa!\rPlano de contas não foi encontrado!"},
        {"float not a number", [] {}, 2, "1,2,3", nullptr},
        {"opened meanwhile by another terminal",
         [this] { executa(QStringLiteral("UPDATE CONTAS SET SITUACAO='A', LOTE=5, ID_USUARIO=9 WHERE CODIGO=2")); }, 2, "100,00",
         "Erro ao abrir caixa!\rCAIXA ESTÁ ABERTO POR OUTRO USUÁRIO."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        // Taken after the preparation, so the later comparison shows only what AbrirCaixa changed.
        // COALESCE keeps a NULL status or user from turning the whole text into NULL.
        const QString antes = texto(QStringLiteral("SELECT COALESCE(SITUACAO,'-') || LOTE || COALESCE(ID_USUARIO,0) FROM CONTAS WHERE CODIGO=2"));
        const std::string msg = erroDe([&] { CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(c.conta, QString::fromLatin1(c.troco)); });
        if (c.mensagem)
            EXPECT_EQ(msg, c.mensagem);
        else
            EXPECT_EQ(msg.rfind("Erro ao abrir caixa!\r", 0), 0u) << msg;
        EXPECT_EQ(texto(QStringLiteral("SELECT COALESCE(SITUACAO,'-') || LOTE || COALESCE(ID_USUARIO,0) FROM CONTAS WHERE CODIGO=2")), antes);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO")), 0);
        EXPECT_EQ(contaCaixa(), 0);
        // The session object must stay untouched as well; otherwise later movements would be
        // booked on an account this terminal does not hold.
        EXPECT_EQ(sessao.Lote, 0);
        EXPECT_EQ(sessao.idCaixa, 0);
    }
}

TEST_F(CaixaTest, OnlyThisTerminalsClosedActiveCashAccountsAreOffered)
{
    // Account 4 has a NULL status, which counts as closed, so it is offered. Accounts 5, 6 and 7
    // each break one condition: inactive, already open, and tied to another terminal.
    executa(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, LOTE) VALUES "
                           "(4, 'A CAIXA 00', 'S', 'PDV-DEMO', 'S', NULL, 0)"));
    executa(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, LOTE) VALUES "
                           "(5, 'CAIXA INATIVO', 'S', 'PDV-DEMO', 'N', 'F', 0)"));
    executa(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, LOTE) VALUES "
                           "(6, 'CAIXA ABERTO', 'S', 'PDV-DEMO', 'S', 'A', 3)"));
    executa(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, LOTE) VALUES "
                           "(7, 'CAIXA OUTRO PDV', 'S', 'PDV-OUTRO', 'S', 'F', 0)"));
    QStringList nomes;
    for (const auto &c : CaixaPDV(*dados, *configuracoes, sessao).ContasDisponiveis())
        nomes << QString::number(c.codigo) + u' ' + c.descricao;
    // The order goes by description, not by code: "A CAIXA 00" comes first although its code 4 is
    // larger than 2.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("4 A CAIXA 00"), QStringLiteral("2 CAIXA 01")}));
}

// Two terminals, each with its own connection and account, opening and closing their cash at
// the same time: every opening has a session number of its own.
void doisTerminaisAbrem(TestDatabase::Access acesso, int aberturas)
{
    TestDatabase db(TestDatabase::Template::Demo, acesso);
    {
        // The second terminal gets account 4 of its own, so the two never compete for an account
        // row, only for the next session number and row code. The block ends this query before the
        // threads start.
        Query conta(db.connection(), QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, LOTE) "
                                                    "VALUES (4, 'CAIXA 02', 'S', 'PDV-DOIS', 'S', 'F', 0)"));
        conta.exec();
    }
    // Each thread writes only the slot of its own index, and the slots are read after both joins,
    // so they need no lock. The counter is written by both threads and is therefore atomic.
    QList<int> lotes[2];
    std::string erros[2];
    std::atomic<int> prontos{0};
    // Data, session and connection are all built inside the thread, so apart from the counter the
    // terminals meet only in the database. An exception leaving a thread function would end the
    // whole process, so it is caught here and carried out as text.
    auto terminal = [&](int t) {
        try {
            TDadosTeste dados;
            SessaoCaixa sessao;
            dados.computador = t == 0 ? QStringLiteral("PDV-DEMO") : QStringLiteral("PDV-DOIS");
            dados.Conexao.open(db.settings());
            sessao.idUsuario = t + 1;
            ++prontos;
            // Holds each terminal until the other has connected too, so that their openings
            // overlap instead of running one after the other.
            while (prontos < 2)
                std::this_thread::yield();
            ConfiguracoesLoja configuracoes(dados);
            CaixaPDV caixa(dados, configuracoes, sessao);
            // The account is closed at once after each opening, because an account still open
            // would refuse the next AbrirCaixa. The 0 says that there is no open sale to undo.
            for (int i = 0; i < aberturas; ++i) {
                caixa.AbrirCaixa(t == 0 ? 2 : 4, QStringLiteral("10,00"));
                lotes[t] << sessao.Lote;
                caixa.EncerraConta(0);
            }
            dados.Conexao.close();
        } catch (const std::exception &e) {
            erros[t] = CaixaPDV::MensagemDe(e).toStdString();
            // A terminal that fails before the wait still has to count itself, or the other would
            // spin forever. A failure after the wait pushes the counter past 2, which the loop's
            // "less than" condition allows for.
            ++prontos;
        }
    };
    std::thread a(terminal, 0);
    std::thread b(terminal, 1);
    a.join();
    b.join();
    // Checked first and fatally: after an error the lists are short, and the comparison of numbers
    // would only hide the cause.
    ASSERT_EQ(erros[0], "");
    ASSERT_EQ(erros[1], "");
    QList<int> todos = lotes[0] + lotes[1];
    std::sort(todos.begin(), todos.end());
    QList<int> esperados;
    // Sorted together, the numbers must run from 1 to twice the openings. With 20 openings per
    // terminal that is 1 to 40, so both a repeated number and a gap show up.
    for (int n = 1; n <= 2 * aberturas; ++n)
        esperados << n;
    EXPECT_EQ(todos, esperados);
    // Rows, different sessions and different row codes must all come to the same figure: one row
    // per opening, none added by the closing and no code used twice.
    Query check(db.connection(), QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT LOTE), COUNT(DISTINCT CODIGO) FROM CONTAS_MOVIMENTO"));
    check.open();
    for (int coluna = 0; coluna < 3; ++coluna)
        EXPECT_EQ(FieldValue::toInt64(check.rows().first().at(coluna)), 2 * aberturas) << coluna;
}

TEST(CaixaDoisTerminais, TwoTerminalsOpeningAtOnceNeverShareASession)
{
    // With a server at hand each terminal opens 40 times, 80 sessions in all; otherwise the
    // embedded engine does 20 each, 40 in all, so the test is not skipped.
    if (TestDatabase::serverAvailable())
        doisTerminaisAbrem(TestDatabase::Access::Server, 40);
    else
        doisTerminaisAbrem(TestDatabase::Access::Embedded, 20);
}

// ---- the money in the drawer

TEST_F(CaixaTest, TheDrawerBalanceCountsOnlyCashInTheDrawer)
{
    abre(QStringLiteral("100,00"));
    CaixaPDV caixa(*dados, *configuracoes, sessao);
    // The steps build on each other: saldo is the running balance after the step, not the step's
    // own amount.
    struct Passo {
        const char *nome;
        std::function<void()> faz;
        const char *saldo;
    };
    // Only form 1 counts, less its change: the sale paid with 50 adds 50 - 30 = 20 and makes 140,
    // and the mixed sale adds 20 - 5 = 15 and makes 155. The last two steps also pay in form 1 but
    // differ in operator or session, so each tries one of the two filters alone.
    const Passo passos[] = {
        {"float", [] {}, "100"},
        {"supply 50", [&] { caixa.LancaMovimento(CaixaPDV::Movimento::Suprimento, QStringLiteral("SUPRIMENTO DE CAIXA"), d("50"), 7); }, "150"},
        {"withdrawal 30", [&] { caixa.LancaMovimento(CaixaPDV::Movimento::SangriaCaixaGeral, QStringLiteral("SANGRIA"), d("30"), 6); }, "120"},
        {"cash sale 20 paid 50, change 30", [&] { venda(501, {{1, "50.00", "30"}}); }, "140"},
        {"card and PIX payments", [&] { venda(502, {{2, "35.00", "0"}, {4, "12.00", "0"}}); }, "140"},
        {"cash part of a mixed sale", [&] { venda(503, {{2, "10.00", "0"}, {1, "20.00", "5"}}); }, "155"},
        {"cash receipt", [&] { recebimento(1, "25.00"); }, "180"},
        {"card receipt", [&] { recebimento(2, "40.00"); }, "180"},
        {"another operator's sale", [&] { venda(504, {{1, "70.00", "0"}}, -1, 2); }, "180"},
        {"a sale of another session", [&] { venda(505, {{1, "70.00", "0"}}, 99); }, "180"},
    };
    for (const Passo &p : passos) {
        p.faz();
        EXPECT_EQ(caixa.SaldoDinheiro(), d(p.saldo)) << p.nome;
    }
}

// ---- supply and withdrawal

TEST_F(CaixaTest, MovementChecksComeInOrderWithTheirTextsAndStoreNothing)
{
    abre(QStringLiteral("100,00"));
    using M = CaixaPDV::Movimento;
    struct Caso {
        M tipo;
        const char *historico;
        const char *valor;
        int plano;
        const char *mensagem;
    };
    // Several cases are wrong in more than one way, which fixes the order of the checks. A
    // withdrawal looks at history, plan, value and then balance; a supply looks at history, value
    // and then plan. The first case has all three fields bad and gets the history message; the
    // fourth is valid but asks 100.01 of a drawer holding 100.
    const Caso casos[] = {
        {M::SangriaCaixaGeral, "  ", "0", 0, "Informe o HISTÓRICO!"},
        {M::SangriaCaixaGeral, "SANGRIA", "0", 0, "Selecione Tipo de Conta!"},
        {M::RetiradaDinheiro, "SANGRIA", "0", 6, "Informe o VALOR!"},
        {M::SangriaCaixaGeral, "SANGRIA", "100.01", 6, "Saldo do caixa insuficiente!\rSaldo:100,00"},
        {M::Suprimento, "", "10", 7, "Informe o HISTÓRICO!"},
        {M::Suprimento, "SUPRIMENTO DE CAIXA", "0", 0, "Informe o VALOR!"},
        // A supply without a plan is refused before anything is stored.
        {M::Suprimento, "SUPRIMENTO DE CAIXA", "10", 0, "Plano de contas não foi encontrado!"},
        {M::Suprimento, "SUPRIMENTO DE CAIXA", "10", 999, "Plano de contas não foi encontrado!"},
    };
    // Counted after the opening, because the opening has already written a row to each of the two
    // tables.
    const qint64 movimentos = inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO"));
    const qint64 caixas = contaCaixa();
    for (const Caso &c : casos) {
        EXPECT_EQ(erroDe([&] { CaixaPDV(*dados, *configuracoes, sessao).LancaMovimento(c.tipo, QString::fromUtf8(c.historico), d(c.valor), c.plano); }),
                  c.mensagem);
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO")), movimentos);
    EXPECT_EQ(contaCaixa(), caixas);
}

TEST_F(CaixaTest, AWithdrawalOfTheWholeBalancePassesAndOneCentMoreDoesNot)
{
    abre(QStringLiteral("0"));
    CaixaPDV caixa(*dados, *configuracoes, sessao);
    // A session with no money: every withdrawal is refused.
    EXPECT_EQ(erroDe([&] { caixa.LancaMovimento(CaixaPDV::Movimento::RetiradaDinheiro, QStringLiteral("X"), d("0.01"), 11); }),
              "Saldo do caixa insuficiente!\rSaldo:0,00");
    caixa.LancaMovimento(CaixaPDV::Movimento::Suprimento, QStringLiteral("SUPRIMENTO DE CAIXA"), d("1234.56"), 7);
    // The balance in this message has no thousands separator, 1234,56, unlike the amounts on the
    // voucher.
    EXPECT_EQ(erroDe([&] { caixa.LancaMovimento(CaixaPDV::Movimento::RetiradaDinheiro, QStringLiteral("X"), d("1234.57"), 11); }),
              "Saldo do caixa insuficiente!\rSaldo:1234,56");
    EXPECT_EQ(erroDe([&] { caixa.LancaMovimento(CaixaPDV::Movimento::RetiradaDinheiro, QStringLiteral("X"), d("1234.56"), 11); }), "");
    // Taking exactly 1234.56 leaves zero, which is what a default Decimal holds.
    EXPECT_EQ(caixa.SaldoDinheiro(), Decimal());
}

TEST_F(CaixaTest, EachMovementIsMirroredOnTheGeneralCashAsItsDestinationSays)
{
    abre(QStringLiteral("500,00"));
    // Removes the opening's own row, so that the final count of 3 stands for the three movements.
    // The drawer's balance does not rest on this table, so the withdrawals still pass.
    executa(QStringLiteral("DELETE FROM CAIXA"));
    using M = CaixaPDV::Movimento;
    struct Caso {
        M tipo;
        int plano;
        const char *doc;
        const char *entradaMov, *saidaMov, *entradaCx, *saidaCx;
    };
    // A withdrawal to the general cash leaves the drawer and enters CAIXA. Money taken out for
    // good leaves both, so it is a SAIDA in each. A supply runs the other way, out of CAIXA and
    // into the drawer.
    const Caso casos[] = {
        {M::SangriaCaixaGeral, 6, "RET.", "0", "40", "40", "0"},
        {M::RetiradaDinheiro, 11, "RET.", "0", "40", "0", "40"},
        {M::Suprimento, 7, "SUP.", "40", "0", "0", "40"},
    };
    for (const Caso &c : casos) {
        // The returned code is that of the movement row, and the mirrored row carries it in DOC
        // after the prefix: movement 15 would be found as "RET.15". The history goes in as lower
        // case and is expected back in capitals.
        const int codigo = CaixaPDV(*dados, *configuracoes, sessao).LancaMovimento(c.tipo, QStringLiteral("troco do dia"), d("40"), c.plano);
        SCOPED_TRACE(c.doc);
        const QVariantMap p{{QStringLiteral("C"), codigo}};
        const QVariantMap doc{{QStringLiteral("D"), QString::fromLatin1(c.doc) + QString::number(codigo)}};
        EXPECT_EQ(texto(QStringLiteral("SELECT HISTORICO || '|' || LOTE || '|' || ID_CONTA_CAIXA || '|' || FKVENDA || '|' || ID_USUARIO "
                                       "FROM CONTAS_MOVIMENTO WHERE CODIGO=:C"), p),
                  QStringLiteral("TROCO DO DIA|1|2|0|1"));
        EXPECT_EQ(decimal(QStringLiteral("SELECT ENTRADA FROM CONTAS_MOVIMENTO WHERE CODIGO=:C"), p), d(c.entradaMov));
        EXPECT_EQ(decimal(QStringLiteral("SELECT SAIDA FROM CONTAS_MOVIMENTO WHERE CODIGO=:C"), p), d(c.saidaMov));
        EXPECT_EQ(texto(QStringLiteral("SELECT HISTORICO || '|' || FKPLANO || '|' || FKCONTA || '|' || TIPO_MOVIMENTO || '|' || FPG "
                                       "|| '|' || FKVENDA || '|' || TRANSFERENCIA FROM CAIXA WHERE DOC=:D"), doc),
                  QStringLiteral("TROCO DO DIA|%1|1|VA|1|0|0").arg(c.plano));
        EXPECT_EQ(decimal(QStringLiteral("SELECT ENTRADA FROM CAIXA WHERE DOC=:D"), doc), d(c.entradaCx));
        EXPECT_EQ(decimal(QStringLiteral("SELECT SAIDA FROM CAIXA WHERE DOC=:D"), doc), d(c.saidaCx));
    }
    EXPECT_EQ(contaCaixa(), 3);
}

TEST_F(CaixaTest, AHistoryLongerThanItsColumnIsCutNotRefused)
{
    abre();
    // Sixty characters go in and the first fifty are expected back.
    const QString longo = QString(60, u'H');
    const int codigo = CaixaPDV(*dados, *configuracoes, sessao).LancaMovimento(CaixaPDV::Movimento::Suprimento, longo, d("5"), 7);
    EXPECT_EQ(texto(QStringLiteral("SELECT HISTORICO FROM CONTAS_MOVIMENTO WHERE CODIGO=:C"), {{QStringLiteral("C"), codigo}}),
              QString(50, u'H'));
}

TEST_F(CaixaTest, TheVoucherCarriesTheMovementAndThePrintingTime)
{
    // The width sets the stars around the heading: SANGRIA takes 7 of the 20 columns, and the
    // other 13 are split 6 before and 7 after.
    executa(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, COLUNAS) VALUES ('PDV-DEMO', 20)"));
    // The float has to exceed the 1234.50 withdrawn below, or the movement would be refused for
    // lack of balance.
    abre(QStringLiteral("2.000,00"));
    sessao.vConta = QStringLiteral("CAIXA 01");
    // The voucher shows this text in capitals and cut to 36 of its 39 characters, so it ends in
    // "DA MA".
    const int codigo = CaixaPDV(*dados, *configuracoes, sessao).LancaMovimento(CaixaPDV::Movimento::RetiradaDinheiro,
                                                       QStringLiteral("pagamento do entregador de gás da manhã"), d("1234.5"), 11);
    // Moving the clock 75 minutes on, from 10:30 to 11:45, is what tells the two times apart: both
    // the Hora line and the footer must show 11:45.
    Clock::setFixed(agora().addSecs(75 * 60));  // printed later than the movement was made
    const QString esperado = QStringLiteral(
        "<n>MERCADINHO KIVO</n>\n"
        "RUA DAS ACÁCIAS,100\n"
        "JARDIM PAULISTA - SAO PAULO-SP\n"
        "Fone: (11) 3333-0000\n"
        "</linha_simples>\n"
        "<n>******SANGRIA*******</n>\n"
        "</linha_simples>\n"
        "Data....:14/03/2026\n"
        "Hora....:11:45:00\n"
        "Usuario.:OPERADOR\n"
        "Caixa...:CAIXA 01\n"
        "</linha_simples>\n"
        "<n>Ref.....:PAGAMENTO DO ENTREGADOR DE GÁS DA MA</n>\n"
        "Valor R$:1.234,50\n"
        "</linha_simples>\n"
        "Declaro ter recebido o valor acima, \n"
        "<ce> Assinatura </CE>\n"
        "</linha_dupla>\n"
        "Relatório emitido em 14/03/2026 11:45:00\n"
        "</corte>\n");
    EXPECT_EQ(CaixaPDV(*dados, *configuracoes, sessao).TextoComprovante(codigo), esperado);
}

// ---- closing the account

TEST_F(CaixaTest, ClosingTheAccountUndoesTheOpenSaleAndKeepsTheSession)
{
    abre();
    venda(601, {{1, "20.00", "0"}});
    venda(602, {{1, "15.00", "0"}});  // the operator's open sale, partly booked
    // Written by hand to stand for a sale that had already reached the general cash, so that the
    // closing has rows to remove in both tables.
    executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, FKVENDA, ENTRADA, SAIDA) VALUES (900, 602, 15, 0)"));
    sessao.idCaixa = 2;
    CaixaPDV(*dados, *configuracoes, sessao).EncerraConta(602);
    EXPECT_EQ(texto(QStringLiteral("SELECT SITUACAO || LOTE || COALESCE(ID_USUARIO, -1) || COALESCE(DATA_ABERTURA, '-') FROM CONTAS WHERE CODIGO=2")),
              QStringLiteral("F0-1-"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA=602")), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA=602")), 0);
    // Only the sale passed to EncerraConta is undone. The paid sale 601 and the opening row, the
    // one with FKVENDA 0, stay as the session's record.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA=601")), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA=0")), 1);
}

}  // namespace
}  // namespace kivo::test
