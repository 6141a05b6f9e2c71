#include "app/PlanoParcelas.h"
#include "platform/data/Query.h"
#include "platform/reports/ReportTemplatePaths.h"
#include "receivables/CadastroContasReceber.h"
#include "receivables/EmissaoBoletos.h"
#include "receivables/TdtmCBR.h"
#include "ReceberTeste.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

// Bank-slip numbers shared by the checkouts of one shop: the collection set up with the
// installation's first number 100, and a second terminal on its own connection.
class NumeracaoBoleto : public ReceberTest {
protected:
    NumeracaoBoleto()
    {
        ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports"));
        QDir().mkpath(pastas.filePath(u"ret"_s));
        QDir().mkpath(pastas.filePath(u"rem"_s));
        db.exec(u"DELETE FROM CBR_CONFIG"_s);
        db.exec(u"INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CNAB, AGENCIA, AGENCIAD, CONTA, CONTADIG, CARTEIRA, "
                "ESPECIEDOC, COBMOEDA, PERCENTUAL_JUROS, PERCENTUAL_MULTA, DIRRECEBE, DIRENVIA, NUMERO_BOLETO) VALUES "
                "(1, 'cobBradesco', 'CNAB 400', '1172', '0', '0403005', '2', '09', 'DM', 'R$', 3, 2, :RET, :REM, 100)"_s,
                {{u"RET"_s, pastas.filePath(u"ret"_s)}, {u"REM"_s, pastas.filePath(u"rem"_s)}});
        outro = std::make_unique<TDadosReceber>();
        outro->setPastaPrograma(pasta.path());
        outro->Conexao.open(db.settings());
    }
    ~NumeracaoBoleto() override
    {
        outro.reset();
        ReportTemplatePaths::setRoot({});
    }
    PlanoParcelas plano(int n)
    {
        PlanoParcelas p;
        p.idCliente = 3;
        for (int i = 0; i < n; ++i)
            p.parcelas.append({u"B/%1"_s.arg(i + 1), hoje().addMonths(i + 1), Currency::fromDecimal(d("80.00")), std::nullopt});
        return p;
    }
    static QList<int> numeros(const PlanoParcelas &p)
    {
        QList<int> l;
        for (const PlanoParcelas::Parcela &parcela : p.parcelas)
            l << parcela.boleto.value_or(0);
        return l;
    }

    QTemporaryDir pastas;
    std::unique_ptr<TDadosReceber> outro;
};

// The term payment numbers its slips before the sale is booked: until then no receivable holds
// their numbers, and another terminal issuing slips, or saving one by hand, must not take them.
TEST_F(NumeracaoBoleto, NumbersReservedBeforeTheSaleIsBookedAreNotGivenToAnotherTerminal)
{
    TdtmCBR cbr(*dados);
    PlanoParcelas primeira = plano(2);
    EmissaoBoletos(*dados, cbr).reserva(primeira);
    EXPECT_EQ(numeros(primeira), (QList<int>{100, 101}));
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE NBOLETO IS NOT NULL"_s), 0);  // nothing booked yet

    TdtmCBR cbrOutro(*outro);
    PlanoParcelas segunda = plano(1);
    EmissaoBoletos(*outro, cbrOutro).reserva(segunda);
    EXPECT_EQ(numeros(segunda), QList<int>{102});

    LivroCaixa::Receber manual;
    manual.cliente = 3;
    manual.doc = u"AVULSO"_s;
    manual.vencimento = hoje().addDays(20);
    manual.valor = d("40");
    manual.tipo = u"B"_s;
    CadastroContasReceber(*outro).grava(0, manual, 1);
    EXPECT_EQ(inteiro(u"SELECT NBOLETO FROM CRECEBER WHERE DOC = 'AVULSO'"_s), 103);
    EXPECT_FALSE(outro->Conexao.inTransaction());
    EXPECT_EQ(dados->RetornoNumeroBoleto(), 104);
}

// Two terminals on the Firebird server, each on its own thread and connection, issuing slips for
// term sales (a run of numbers each) while the other saves slips by hand: no number twice.
TEST_F(NumeracaoBoleto, TwoTerminalsOnTheServerNeverGetTheSameSlipNumber)
{
    if (!TestDatabase::serverAvailable())
        GTEST_SKIP() << "KIVO_FB_SERVER is not set: no Firebird server to share between two terminals";
    TestDatabase servidor(TestDatabase::Template::Demo, TestDatabase::Access::Server);
    servidor.exec(u"DELETE FROM CBR_CONFIG"_s);
    servidor.exec(u"INSERT INTO CBR_CONFIG (ID_EMPRESA, NUMERO_BOLETO) VALUES (1, 100)"_s);
    constexpr int voltas = 60;
    for (int i = 1; i <= voltas; ++i)
        servidor.exec(u"INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, VALOR, TIPO) VALUES (:C, 1, 3, 10, 'T')"_s,
                      {{u"C"_s, 1000 + i}});

    QList<int> reservados;  // numbers handed to printed slips, by the first terminal
    std::string erros[2];
    std::atomic<int> prontos{0};
    auto caixa = [&](int t) {
        try {
            // Each terminal's connection lives and ends on its own thread.
            TDadosReceber terminal;
            terminal.Conexao.open(servidor.settings());
            ++prontos;
            while (prontos < 2)
                std::this_thread::yield();
            for (int i = 1; i <= voltas; ++i) {
                if (t == 0) {
                    const int primeiro = terminal.ReservaNumeroBoleto(1 + i % 3);
                    for (int n = 0; n < 1 + i % 3; ++n)
                        reservados << primeiro + n;
                } else {
                    terminal.UpdateTipoBoleto(1000 + i);
                }
            }
            terminal.Conexao.close();
        } catch (const std::exception &e) {
            erros[t] = e.what();
            ++prontos;
        }
    };
    std::thread a(caixa, 0);
    std::thread b(caixa, 1);
    a.join();
    b.join();
    ASSERT_EQ(erros[0], "");
    ASSERT_EQ(erros[1], "");

    QList<int> todos = reservados;
    Query gravados(servidor.connection(), u"SELECT NBOLETO FROM CRECEBER WHERE CODIGO > 1000"_s);
    gravados.open();
    for (gravados.first(); !gravados.eof(); gravados.next())
        todos << FieldValue::toInt(gravados.value(u"NBOLETO"_s));
    EXPECT_EQ(gravados.rows().size(), voltas);
    EXPECT_EQ(QSet<int>(todos.begin(), todos.end()).size(), todos.size()) << "a slip number was given twice";
    std::sort(todos.begin(), todos.end());
    EXPECT_EQ(todos.first(), 100);
    EXPECT_EQ(todos.last(), 100 + todos.size() - 1);  // and none skipped
}

}  // namespace
}  // namespace kivo::test
