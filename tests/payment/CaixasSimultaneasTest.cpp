// Several checkouts on one Firebird server selling the same kit and variants at once, through
// the services their screens use, while another program of the suite writes rows into the same
// tables numbered by largest-plus-one.

#include "recebimento/RecebimentoTeste.h"

#include "payment/recebimento/RecebimentoVenda.h"
#include "payment/recebimento/VendaRecebimento.h"
#include "platform/data/DatabaseError.h"
#include "sale/venda/EntradaItem.h"
#include "sale/venda/TDMEstoque.h"
#include "sale/venda/VendaPDV.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kivo::test {
namespace {

constexpr int kCaixas = 4;
constexpr int kVendasPorCaixa = 15;
const QString kKit = QStringLiteral("7894561000202");       // product 20: components 1, 2, 10 and 13
const QString kCamiseta = QStringLiteral("7894561000189");  // product 18: variants 1 to 4
const QString kCafe = QStringLiteral("7894561000011");      // product 1, also a component of the kit

// One checkout: its own connection to the server, data module, stock module, sale and booking,
// as the program builds them, for operator `usuario`.
class Caixa {
public:
    Caixa(const ConnectionSettings &banco, int usuario, std::function<void()> aCadaPasso)
        : m_aCadaPasso(std::move(aCadaPasso))
    {
        dados.Conexao.open(banco);
        sessao.idUsuario = usuario;
        sessao.FTIpoPDV = sessao.tela = QStringLiteral("PDV");
        sessao.TerminalCaixa = true;
        sessao.idCaixa = 2;
        sessao.Lote = 7;
        recebimento.setUsuario(usuario);
        for (int f = 1; f <= 8; ++f)
            formas << forma(f);
        entrada.prepara();
    }

    // A sale of a kit, a variant and two coffees, paid with 10,00 in cash and the rest on a
    // credit card in three parcels.
    void vendeEPaga()
    {
        venda.VendaExiste();
        item(kKit, 0);
        item(kCamiseta, sessao.idUsuario);  // each checkout sells its own variant
        item(kCafe, 0, Decimal(2));
        const int id = venda.codigoVenda();
        const Currency total = venda.totalVenda().total();
        vendaRow.abre(id, TotalVenda(total));
        const Currency dinheiro = Currency::fromInt(10);
        const QList<PagamentoSelecionado> pagamentos{{formas.at(0), dinheiro, dinheiro},
                                                     {formas.at(6), total - dinheiro, total - dinheiro}};
        if (!recebimento.Finaliza(pagamentos, Currency(), formas))
            throw std::runtime_error("booking refused");
        m_aCadaPasso();
    }

private:
    void item(const QString &codigo, int grade, const Decimal &qtd = Decimal(1))
    {
        if (!venda.consulta.BuscaProdutoCodigo(1, codigo))
            throw std::runtime_error("product not found");
        venda.entrada.codigo = codigo;
        venda.FGrade = grade;
        const Decimal preco = venda.consulta.qryPesqProd.field(QStringLiteral("VIRTUAL_PRECO")).asDecimal();
        if (!venda.InsereItemVenda(codigo, QString(), preco, qtd))
            throw std::runtime_error("line refused");
        m_aCadaPasso();
    }
    FormaPagamento forma(int codigo)
    {
        Query q(dados.Conexao, QStringLiteral("SELECT * FROM FORMA_PAGAMENTO WHERE CODIGO = :C"));
        q.setParam(QStringLiteral("C"), codigo);
        q.open();
        FormaPagamento f;
        f.codigo = codigo;
        f.descricao = FieldValue::toString(q.value(QStringLiteral("DESCRICAO")));
        f.tipo = FieldValue::toString(q.value(QStringLiteral("TIPO")));
        f.taxa = FieldValue::toDecimal(q.value(QStringLiteral("TAXA")));
        f.dias = FieldValue::toInt(q.value(QStringLiteral("DIAS")));
        f.fkContaDestino = FieldValue::toInt(q.value(QStringLiteral("FKCONTADESTINO")));
        f.parcelas = FieldValue::toInt(q.value(QStringLiteral("PARCELAS")));
        f.intervalo = FieldValue::toInt(q.value(QStringLiteral("INTERVALO")));
        return f;
    }

    DadosRecebimento dados;
    SessaoCaixa sessao;
    ConfiguracoesLoja configuracoes{dados};
    TDMEstoque estoque{dados.Conexao};
    VendaPDV venda{dados, configuracoes, sessao, estoque};
    EntradaItem entrada{venda};  // readies the product look-up as the sale screen does
    VendaRecebimento vendaRow{dados};
    DialogosTeste dialogos{dados};
    RecebimentoVenda recebimento{dados, configuracoes, sessao, vendaRow, dialogos};
    QList<FormaPagamento> formas;
    std::function<void()> m_aCadaPasso;
};

// Another program of the suite: rows numbered by largest-plus-one, each committed at once,
// marked with -1 where the checkout writes its sale. Its own clashes are its own business.
class OutroPrograma {
public:
    explicit OutroPrograma(const ConnectionSettings &banco) { m_conexao.open(banco); }

    void gravaUmDeCada()
    {
        static const QString tabelas[][2] = {{QStringLiteral("VENDAS_FPG"), QStringLiteral("VENDAS_MASTER")},
                                             {QStringLiteral("CAIXA"), QStringLiteral("FKVENDA")},
                                             {QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("FKVENDA")},
                                             {QStringLiteral("VENDAS_COMPOSICAO"), QStringLiteral("FK_VENDA_DETALHE")}};
        for (const auto &[tabela, marca] : tabelas) {
            try {
                Query q(m_conexao, QStringLiteral("INSERT INTO %1 (CODIGO, %2) VALUES "
                                                  "((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM %1), -1)").arg(tabela, marca));
                q.exec();
                ++gravadas;
            } catch (const DatabaseError &e) {
                if (recusadas++ == 0)
                    primeiraRecusa = e.what();
            }
        }
    }

    int gravadas = 0;
    int recusadas = 0;
    std::string primeiraRecusa;

private:
    Connection m_conexao;
};

class CaixasSimultaneasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::serverAvailable())
            GTEST_SKIP() << "KIVO_FB_SERVER is not set: no Firebird server for several checkouts at once "
                            "(scripts/test starts one)";
        db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo, TestDatabase::Access::Server);
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 30), QTimeZone("America/Sao_Paulo")));
        db->exec(QStringLiteral("UPDATE EMPRESA SET LANCAR_CARTAO_CR = 'S' WHERE CODIGO = 1"));
        db->exec(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = 1000 WHERE CODIGO IN (1, 2, 10, 13)"));
        db->exec(QStringLiteral("UPDATE PRODUTO_GRADE SET QTD = 100"));
    }
    void TearDown() override { Clock::reset(); }

    Decimal decimal(const QString &sql)
    {
        const QVariant v = db->scalar(sql);
        return v.isValid() ? FieldValue::toDecimal(v) : Decimal();
    }
    qint64 inteiro(const QString &sql) { return FieldValue::toInt64(db->scalar(sql)); }

    std::unique_ptr<TestDatabase> db;
};

TEST_F(CaixasSimultaneasTest, EveryBookingLandsWithUniqueKeysAndTheStockMovedByTheSum)
{
    const ConnectionSettings banco = db->settings();
    std::atomic<int> prontos{0};
    std::atomic<int> terminados{0};
    std::mutex mutex;
    std::condition_variable mudou;
    int passos = 0;  // lines and bookings written by all the checkouts
    auto passo = [&] {
        {
            std::lock_guard trava(mutex);
            ++passos;
        }
        mudou.notify_one();
    };
    std::string erros[kCaixas];
    int vendidas[kCaixas] = {};
    auto caixa = [&](int t) {
        try {
            Caixa c(banco, t + 1, passo);
            ++prontos;
            while (prontos < kCaixas + 1)
                std::this_thread::yield();
            for (int i = 0; i < kVendasPorCaixa; ++i) {
                c.vendeEPaga();
                ++vendidas[t];
            }
        } catch (const std::exception &e) {
            erros[t] = e.what();
            ++prontos;
        }
        ++terminados;
        passo();
    };
    // The other program writes a round of rows each time a checkout has written a line or a
    // booking, so that its rows fall among theirs.
    int gravadas = 0;
    std::string recusaOutro;
    std::thread outroFio([&] {
        try {
            OutroPrograma outro(banco);
            ++prontos;
            int vistos = 0;
            while (terminados < kCaixas) {
                {
                    std::unique_lock trava(mutex);
                    mudou.wait(trava, [&] { return passos != vistos || terminados == kCaixas; });
                    vistos = passos;
                }
                outro.gravaUmDeCada();
            }
            gravadas = outro.gravadas;
            recusaOutro = outro.primeiraRecusa;
        } catch (const std::exception &e) {
            recusaOutro = e.what();
            ++prontos;
        }
    });
    std::vector<std::thread> fios;
    for (int t = 0; t < kCaixas; ++t)
        fios.emplace_back(caixa, t);
    for (std::thread &f : fios)
        f.join();
    outroFio.join();

    for (int t = 0; t < kCaixas; ++t) {
        EXPECT_EQ(erros[t], "") << "checkout " << t + 1;
        EXPECT_EQ(vendidas[t], kVendasPorCaixa) << "checkout " << t + 1;
    }
    EXPECT_GT(gravadas, 0) << recusaOutro;  // the other program really wrote meanwhile

    const int vendas = kCaixas * kVendasPorCaixa;
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER WHERE SITUACAO = 'F'")), vendas);
    // Every sale has all its rows: two payments, cash plus three parcels plus the fee, one
    // movement, a component row per component of its kit.
    const struct {
        const char *sql;
        int porVenda;
    } linhas[] = {
        {"SELECT COUNT(*) FROM VENDAS_FPG F JOIN VENDAS_MASTER V ON V.CODIGO = F.VENDAS_MASTER AND V.SITUACAO = 'F'", 2},
        {"SELECT COUNT(*) FROM CAIXA C JOIN VENDAS_MASTER V ON V.CODIGO = C.FKVENDA AND V.SITUACAO = 'F'", 5},
        {"SELECT COUNT(*) FROM CONTAS_MOVIMENTO C JOIN VENDAS_MASTER V ON V.CODIGO = C.FKVENDA AND V.SITUACAO = 'F'", 1},
        {"SELECT COUNT(*) FROM VENDAS_COMPOSICAO C JOIN VENDAS_DETALHE D ON D.CODIGO = C.FK_VENDA_DETALHE", 4},
        {"SELECT COUNT(*) FROM VENDAS_DETALHE", 3},
    };
    for (const auto &l : linhas)
        EXPECT_EQ(inteiro(QString::fromLatin1(l.sql)), qint64(l.porVenda) * vendas) << l.sql;
    // And no row of the checkout has the key of another one: the other program's rows are the rest.
    for (const char *tabela : {"VENDAS_FPG", "CAIXA", "CONTAS_MOVIMENTO", "VENDAS_COMPOSICAO"}) {
        const QString t = QString::fromLatin1(tabela);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(DISTINCT CODIGO) FROM %1").arg(t)),
                  inteiro(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t))) << tabela;
    }

    // Stock: what there was less the sum sold. A kit moves its components as it is sold, the
    // two coffees of each sale go when it is finished (the database moves a plain product's own
    // stock); each checkout sold its own variant.
    const struct {
        int produto;
        const char *porKit;
        int avulsos;
    } componentes[] = {{1, "1", 2}, {2, "2", 0}, {10, "2", 0}, {13, "0.5", 0}};
    for (const auto &c : componentes) {
        SCOPED_TRACE(c.produto);
        const Decimal vendido = *Decimal::parse(QString::fromLatin1(c.porKit)) * Decimal(vendas);
        EXPECT_EQ(decimal(QStringLiteral("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = %1").arg(c.produto)),
                  Decimal(1000) - vendido - Decimal(c.avulsos * vendas));
        EXPECT_EQ(decimal(QStringLiteral("SELECT SUM(QTD) FROM VENDAS_COMPOSICAO WHERE ID_PRODUTO = %1").arg(c.produto)),
                  vendido);
    }
    for (int grade = 1; grade <= 4; ++grade)
        EXPECT_EQ(decimal(QStringLiteral("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = %1").arg(grade)),
                  Decimal(100 - kVendasPorCaixa)) << "grade " << grade;
}

}  // namespace
}  // namespace kivo::test
