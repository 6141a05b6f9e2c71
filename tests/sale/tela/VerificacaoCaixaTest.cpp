/*
 * Checks which cash account VerificaCaixa settles on for a terminal and operator, and the window
 * caption that titulo builds. The account cases share one database and one session. Each case
 * therefore closes every account before opening its own, then compares the returned state with the
 * table.
 */
#include "TelaTeste.h"

#include "sale/tela/VerificacaoCaixa.h"

using namespace kivo;
using namespace kivo::test;

namespace {

// Who may work on terminal PDV-DEMO (accounts 2 and 9 are its own, 8 is another terminal's),
// as operator 1 sees it.
TEST_F(TelaFixture, CashCheckLooksAtEveryAccountOfTheTerminal)
{
    executa(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, LOTE, EMPRESA) "
                           "VALUES (9, 'CAIXA 01B', 'S', 'PDV-DEMO', 'S', 'F', 0, 1)"));
    executa(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, LOTE, EMPRESA) "
                           "VALUES (8, 'CAIXA 02', 'S', 'PDV-OUTRO', 'S', 'F', 0, 1)"));
    struct Aberta {
        int conta;
        int usuario;
    };
    struct Caso {
        const char *nome;
        QList<Aberta> abertas;
        bool aberto;
        bool valido;
        int idCaixa;
    };
    // Account 2 is open for operator 5 and account 9 for operator 1 in the fifth case, so 9 must
    // win; stopping at the first open account would report another operator's cash. In the last
    // case the cash counts as open but the user is not valid here.
    const QList<Caso> casos = {
        {"nothing open", {}, false, true, 0},
        {"own account open here", {{2, 1}}, true, true, 2},
        {"another operator's account open here", {{2, 5}}, false, false, 0},
        {"another operator on the second account of the terminal", {{9, 5}}, false, false, 0},
        {"own on one account, another operator on the other", {{2, 5}, {9, 1}}, true, true, 9},
        {"own account open on another terminal", {{8, 1}}, true, false, 8},
    };
    sessao.idUsuario = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // No WHERE clause: accounts opened by the previous case, on whichever terminal, must not
        // leak into this one.
        executa(QStringLiteral("UPDATE CONTAS SET SITUACAO = 'F', ID_USUARIO = NULL, LOTE = 0, DATA_ABERTURA = NULL"));
        for (const Aberta &a : c.abertas)
            executa(QStringLiteral("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = :U, LOTE = 4, DATA_ABERTURA = '2026-03-14' WHERE CODIGO = :C"),
                    {{QStringLiteral("U"), a.usuario}, {QStringLiteral("C"), a.conta}});
        const VerificacaoCaixa::Situacao s = VerificacaoCaixa(*dados, sessao).VerificaCaixa(QStringLiteral("PDV-DEMO"));
        EXPECT_EQ(s.aberto, c.aberto);
        EXPECT_EQ(s.usuarioValido, c.valido);
        EXPECT_EQ(s.idCaixa, c.idCaixa);
        // Batch and opening date are compared only when the cash counts as open; the other cases
        // leave them unspecified.
        if (c.aberto) {
            EXPECT_EQ(s.lote, 4);
            EXPECT_EQ(s.dataAbertura, QDate(2026, 3, 14));
        }
    }
}

TEST(VerificacaoCaixaTitulo, CaptionForOpenAndClosedCash)
{
    EXPECT_EQ(VerificacaoCaixa::titulo(QStringLiteral("1.2.0.0"), QStringLiteral("MERCADINHO KIVO"), QStringLiteral("CAIXA 01"),
                                       QStringLiteral("SUPORTE"), QStringLiteral("KIVO PDV")),
              QStringLiteral(" KIVO PDV VERSÃO: 1.2.0.0 | MERCADINHO KIVO | GUICHÊ: CAIXA 01 | OPERADOR: SUPORTE | KIVO PDV"));
    // An empty account name selects the closed caption, which drops the operator even though one
    // is passed.
    EXPECT_EQ(VerificacaoCaixa::titulo(QStringLiteral("1.2.0.0"), QStringLiteral("MERCADINHO KIVO"), QString(),
                                       QStringLiteral("SUPORTE"), QStringLiteral("KIVO PDV")),
              QStringLiteral(" KIVO PDV VERSÃO: 1.2.0.0 | MERCADINHO KIVO | CAIXA FECHADO  | KIVO PDV"));
}

}  // namespace
