#include "app/GeradorChaves.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

namespace kivo::test {
namespace {

// The checkout's connection with its keys, and a second attachment standing for another
// program of the suite that numbers by largest-plus-one and commits at once.
class GeradorChavesTest : public ::testing::Test {
protected:
    GeradorChavesTest() : outra(db.openAnother()), chaves(db.connection()) {}

    // A row of CAIXA with that key, written by the other program.
    void outroPrograma(int codigo)
    {
        Query q(*outra, QStringLiteral("INSERT INTO CAIXA (CODIGO, HISTORICO) VALUES (:C, 'OUTRO PROGRAMA')"));
        q.setParam(QStringLiteral("C"), codigo);
        q.exec();
    }
    int outroProgramaMaiorMaisUm()
    {
        Query maior(*outra, QStringLiteral("SELECT MAX(CODIGO) FROM CAIXA"));
        const int codigo = int(FieldValue::toInt64(maior.openScalar()) + 1);
        outroPrograma(codigo);
        return codigo;
    }
    // A row of CAIXA written by the checkout with the key given.
    void nossa(int codigo, const QString &historico = QStringLiteral("CHECKOUT"))
    {
        Query q(db.connection(), QStringLiteral("INSERT INTO CAIXA (CODIGO, HISTORICO) VALUES (:C, :H)"));
        q.setParam(QStringLiteral("C"), codigo);
        q.setParam(QStringLiteral("H"), historico);
        q.exec();
    }
    QStringList linhas(const QString &sql)
    {
        Query q(*outra, sql);
        q.open();
        QStringList r;
        for (const auto &linha : q.rows()) {
            QStringList campos;
            for (const QVariant &v : linha)
                campos << FieldValue::toString(v);
            r << campos.join(u'|');
        }
        return r;
    }

    TestDatabase db{TestDatabase::Template::Schema};
    std::unique_ptr<Connection> outra;
    GeradorChaves chaves;
};

// Inside a long transaction the checkout does not see what the other program commits; the key
// is drawn above it all the same, and the generator it is drawn from exists afterwards.
TEST_F(GeradorChavesTest, KeysComeFromTheTablesGeneratorKeptAboveWhatOthersCommitted)
{
    outroPrograma(7);
    TransactionGuard transacao(db.connection());
    EXPECT_EQ(chaves.proxima(QStringLiteral("CAIXA")), 8);
    outroProgramaMaiorMaisUm();  // 8: the other program does not see the checkout's draw
    outroProgramaMaiorMaisUm();  // 9
    EXPECT_EQ(chaves.proxima(QStringLiteral("caixa")), 10);
    EXPECT_EQ(chaves.proxima(QStringLiteral("CAIXA"), 20), 21);  // above a key known to be taken
    EXPECT_EQ(chaves.proxima(QStringLiteral("CAIXA")), 22);
    transacao.commit();
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_CAIXA_ID'")),
              QStringList{QStringLiteral("1")});

    // A second checkout on the same database draws from the same generator: never the same key.
    GeradorChaves outraCaixa(*outra);
    QSet<int> vistas;
    for (int i = 0; i < 20; ++i) {
        for (GeradorChaves *caixa : {&chaves, &outraCaixa}) {
            const int chave = caixa->proxima(QStringLiteral("CAIXA"));
            EXPECT_FALSE(vistas.contains(chave)) << chave;
            vistas.insert(chave);
        }
    }
}

// The other program takes the checkout's key between the draw and the insert: the insert is
// undone and written again with a key above it, and what the transaction wrote before stays.
TEST_F(GeradorChavesTest, AClashedInsertIsWrittenAgainInsideTheTransaction)
{
    struct Caso {
        const char *nome;
        bool emTransacao;
        int clashes;  // how many draws the other program takes before the insert runs
    };
    const Caso casos[] = {{"em transação", true, 1}, {"em transação, três vezes", true, 3}, {"sem transação", false, 2}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        db.exec(QStringLiteral("DELETE FROM CAIXA"));
        std::unique_ptr<TransactionGuard> transacao;
        if (caso.emTransacao)
            transacao = std::make_unique<TransactionGuard>(db.connection());
        const int antes = chaves.proxima(QStringLiteral("CAIXA"));
        nossa(antes, QStringLiteral("ANTES"));
        int tentativas = 0;
        const int codigo = chaves.insere(QStringLiteral("CAIXA"), [&](int c) {
            if (++tentativas <= caso.clashes)
                outroPrograma(c);
            nossa(c);
        });
        EXPECT_EQ(tentativas, caso.clashes + 1);
        if (transacao)
            transacao->commit();
        EXPECT_GT(codigo, antes + caso.clashes);
        EXPECT_EQ(linhas(QStringLiteral("SELECT HISTORICO, COUNT(*) FROM CAIXA GROUP BY HISTORICO ORDER BY HISTORICO")),
                  (QStringList{QStringLiteral("ANTES|1"), QStringLiteral("CHECKOUT|1"),
                               QStringLiteral("OUTRO PROGRAMA|%1").arg(caso.clashes)}));
        EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO FROM CAIXA WHERE HISTORICO = 'CHECKOUT'")),
                  QStringList{QString::number(codigo)});
    }
}

// Only a taken key is drawn again; any other failure of the insert reaches the caller as it
// came, with the insert undone and the transaction still usable.
TEST_F(GeradorChavesTest, OtherFailuresAreThrownAsTheyCame)
{
    TransactionGuard transacao(db.connection());
    nossa(chaves.proxima(QStringLiteral("CAIXA")), QStringLiteral("ANTES"));
    int tentativas = 0;
    EXPECT_THROW(chaves.insere(QStringLiteral("CAIXA"),
                               [&](int c) {
                                   ++tentativas;
                                   nossa(c, QString(300, u'X'));  // longer than HISTORICO
                               }),
                 DatabaseError);
    EXPECT_EQ(tentativas, 1);
    nossa(chaves.proxima(QStringLiteral("CAIXA")), QStringLiteral("DEPOIS"));
    transacao.commit();
    EXPECT_EQ(linhas(QStringLiteral("SELECT HISTORICO FROM CAIXA ORDER BY CODIGO")),
              (QStringList{QStringLiteral("ANTES"), QStringLiteral("DEPOIS")}));

    EXPECT_THROW(chaves.proxima(QStringLiteral("CAIXA; DROP TABLE CAIXA")), DatabaseError);
    EXPECT_THROW(chaves.proxima(QStringLiteral("PRODUTO_COMPOSICAO")), DatabaseError);  // no CODIGO column
}

// A table whose generator name would not fit the database's names is numbered without one:
// the largest key this transaction sees or another committed, plus one, and still never the
// same key twice.
TEST_F(GeradorChavesTest, WithoutAGeneratorTheKeyIsAboveEverythingSeenOrCommitted)
{
    db.exec(QStringLiteral("CREATE TABLE TABELA_DE_NOME_BEM_COMPRIDO (CODIGO INTEGER NOT NULL PRIMARY KEY)"));
    const QString tabela = QStringLiteral("TABELA_DE_NOME_BEM_COMPRIDO");
    auto grava = [](Connection &conexao, int codigo) {
        Query q(conexao, QStringLiteral("INSERT INTO TABELA_DE_NOME_BEM_COMPRIDO (CODIGO) VALUES (:C)"));
        q.setParam(QStringLiteral("C"), codigo);
        q.exec();
    };
    grava(*outra, 4);
    TransactionGuard transacao(db.connection());
    EXPECT_EQ(chaves.insere(tabela, [&](int c) { grava(db.connection(), c); }), 5);
    grava(*outra, 6);
    int tentativas = 0;
    // 7 is taken by the other program after the draw.
    EXPECT_EQ(chaves.insere(tabela,
                            [&](int c) {
                                if (++tentativas == 1)
                                    grava(*outra, c);
                                grava(db.connection(), c);
                            }),
              8);
    transacao.commit();
    EXPECT_EQ(linhas(QStringLiteral("SELECT LIST(CODIGO) FROM (SELECT CODIGO FROM TABELA_DE_NOME_BEM_COMPRIDO ORDER BY CODIGO)")),
              QStringList{QStringLiteral("4,5,6,7,8")});
}

}  // namespace
}  // namespace kivo::test
