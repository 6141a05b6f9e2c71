// Two checkouts of one shop, each on its own connection and thread, writing the fiscal records of
// their sales at the same moment on one series: no number is taken twice and none is skipped.
#include "LojaFiscalTeste.h"

#include "app/GeradorChaves.h"
#include "fiscal/nfce/RegistroNFCe.h"
#include "platform/data/Connection.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

// Prepares the shop and its sales on one thread, lets two threads record them at once, and checks
// the numbers after both have finished. The access mode decides whether the same scenario runs on
// a server or on the embedded engine.
void doisTerminaisEmitem(TestDatabase::Access acesso, int vendasPorTerminal)
{
    LojaFiscal loja(acesso);
    // The second checkout shares series 1 and starts at 100, so both draw from the same sequence
    // and would collide if numbers were taken without coordination.
    loja.db.exec(u"INSERT INTO VENDAS_TERMINAIS (NOME, EMPRESA, EH_CAIXA, SERIE, NUMERACAO_INICIAL) VALUES "
                 "('PDV-2', 1, 'S', '1', 100)"_s);
    QList<int> vendas[2];
    // Sales are created before the threads start, so the contention falls on the fiscal records
    // alone. Each sale has one item, which the detail count at the end relies on.
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < vendasPorTerminal; ++i)
            vendas[t] << loja.venda({{1 + i % 3, u"1"_s, u"9.90"_s}});
    const QString terminais[2] = {LojaFiscal::terminal, u"PDV-2"_s};
    std::string erros[2];
    // Counts the threads that are ready; both spin until it reaches 2, so their first records are
    // written together and not one after the other.
    std::atomic<int> prontos{0};
    auto terminal = [&](int t) {
        try {
            // Connection, key generator and recorder are created inside the thread and shared with
            // no other, as separate checkouts would have them.
            Connection conexao;
            conexao.open(loja.db.settings());
            GeradorChaves chaves(conexao);
            RegistroNFCe registro(conexao, chaves);
            ++prontos;
            while (prontos < 2)
                std::this_thread::yield();
            for (int venda : vendas[t])
                registro.GravarNFCe(venda, terminais[t]);
            conexao.close();
        } catch (const std::exception &e) {
            // An exception leaving a thread function would end the whole process, so its text is
            // stored for the main thread, which reads it after the join.
            erros[t] = e.what();
            // Releases the other thread if this one failed before being counted; without it, that
            // thread would spin forever. A failure later on takes the count past 2, which does no
            // harm.
            ++prontos;
        }
    };
    std::thread a(terminal, 0);
    std::thread b(terminal, 1);
    a.join();
    b.join();
    ASSERT_EQ(erros[0], "");
    ASSERT_EQ(erros[1], "");

    // With 15 sales per terminal the list runs from 100 to 129. Comparing it whole catches
    // repeated numbers and gaps alike, whichever terminal took each one.
    QStringList esperados;
    for (int n = 100; n < 100 + 2 * vendasPorTerminal; ++n)
        esperados << QString::number(n);
    EXPECT_EQ(loja.linhas(u"SELECT NUMERO FROM NFCE_MASTER WHERE SERIE = '1' ORDER BY NUMERO"_s), esperados);
    // Every sale must have its own record, so one recorded twice in place of another would lower
    // this count.
    EXPECT_EQ(loja.valor(u"SELECT COUNT(DISTINCT FK_VENDA) FROM NFCE_MASTER"_s), QString::number(2 * vendasPorTerminal));
    EXPECT_EQ(loja.valor(u"SELECT COUNT(*) FROM NFCE_DETALHE"_s), QString::number(2 * vendasPorTerminal));
}

TEST(DoisTerminais, OnTheServerTheyNeverShareANumber)
{
    if (!TestDatabase::serverAvailable())
        GTEST_SKIP() << "KIVO_FB_SERVER is not set: no Firebird server to share between two terminals";
    // More sales than in the embedded case, giving the two connections more chances to meet.
    doisTerminaisEmitem(TestDatabase::Access::Server, 15);
}

TEST(DoisTerminais, OnTheEmbeddedEngineTheyNeverShareANumber) { doisTerminaisEmitem(TestDatabase::Access::Embedded, 8); }

}  // namespace
