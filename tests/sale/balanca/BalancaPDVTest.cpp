/*
 * Checks how BalancaPDV sets up and reads a checkout scale, with a demo database and a simulated
 * device in place of the hardware. A test writes the company switch and the terminal row through
 * the fixture, builds BalancaPDV over the same data object, calls ConfiguraBalanca() and then
 * reads with LerPesoBalanca(). The simulator answers text commands, so a test can also see which
 * line settings reached the device and how many weight requests it got. Rows must be written
 * before ConfiguraBalanca(), which applies the terminal's settings as they stand at that call.
 */
#include "sale/balanca/BalancaPDV.h"

#include "app/ConfiguracoesLoja.h"
#include "app/TDados.h"
#include "platform/data/Query.h"
#include "platform/money/QStringPrinter.h"
#include "platform/scale/ENexoBALException.h"
#include "platform/scale/SimuladorBalanca.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using kivo::BalancaPDV;
using kivo::ENexoBALException;
using kivo::test::SimuladorBalanca;
using kivo::test::TestDatabase;

namespace {

class DadosBalanca : public kivo::TDados {
public:
    // A fixed name keeps the tests independent of the machine they run on. terminal() looks its
    // row up by this same text, so the two literals must change together.
    QString Getcomputer() const override { return QStringLiteral("PDV-BALANCA"); }
};

// The demo shop with this workstation's terminal row and a scale simulator; each test sets the
// company switch and the terminal's scale columns it needs.
class BalancaPDVTest : public ::testing::Test {
protected:
    // The order matters: the connection has to be open before qryEmpresa can read through it, and
    // CriaTerminal() comes last so that terminal() finds a row to update.
    BalancaPDVTest()
        : db(TestDatabase::Template::Demo)
    {
        dados.setPastaPrograma(pasta.path());
        dados.Conexao.open(db.settings());
        dados.qryEmpresa.open();
        dados.CriaTerminal();
    }

    void usaBalanca(const char *lerPeso)
    {
        executa(QStringLiteral("UPDATE EMPRESA SET LER_PESO = :S WHERE CODIGO = 1"), {{QStringLiteral("S"), lerPeso}});
        // The open query still holds the row as it was before the UPDATE; closing and opening it
        // fetches the new switch.
        dados.qryEmpresa.close();
        dados.qryEmpresa.open();
    }

    // The scale columns of the terminal row, as the terminal settings store them (null when absent).
    void terminal(const QVariantMap &colunas)
    {
        QStringList atribuicoes;
        QVariantMap parametros;
        for (const char *coluna : {"BALANCA_MARCA", "BALANCA_PORTA", "BALANCA_VELOCIDADE", "BALANCA_STOPBITS",
                                   "BALANCA_PARIDADE", "BALANCA_DATABITS", "BALANCA_HANDSHAKING"}) {
            const QString nome = QString::fromLatin1(coluna);
            // Both %1 marks take the same name, giving for example "BALANCA_PORTA =
            // :BALANCA_PORTA", so the parameter can be bound by its column name.
            atribuicoes << QStringLiteral("%1 = :%1").arg(nome);
            // value() gives an invalid QVariant for a column the caller left out. All seven
            // columns are therefore written on every call, and nothing from an earlier call in the
            // same test survives.
            parametros.insert(nome, colunas.value(nome));
        }
        parametros.insert(QStringLiteral("NOME"), QStringLiteral("PDV-BALANCA"));
        // exec() is expected to report one changed row; a terminal name that matches nothing fails
        // here instead of leaving the test on old settings.
        ASSERT_EQ(executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET %1 WHERE NOME = :NOME").arg(atribuicoes.join(u", ")),
                          parametros),
                  1);
        dados.qryTerminal.refresh();
    }

    // A working scale on the simulator's device: model, port and an 8N1 line.
    void terminalDoSimulador(const char *modelo)
    {
        // The stored codes are not the plain values: stop bits "0" and parity "0" reach the device
        // as 1 and N, as the "CONFIG 9600 8 N 1 none" check shows.
        terminal({{QStringLiteral("BALANCA_MARCA"), modelo},
                  {QStringLiteral("BALANCA_PORTA"), simulador.porta()},
                  {QStringLiteral("BALANCA_VELOCIDADE"), QStringLiteral("9600")},
                  {QStringLiteral("BALANCA_DATABITS"), QStringLiteral("8")},
                  {QStringLiteral("BALANCA_PARIDADE"), QStringLiteral("0")},
                  {QStringLiteral("BALANCA_STOPBITS"), QStringLiteral("0")},
                  {QStringLiteral("BALANCA_HANDSHAKING"), 0}});
    }

    int executa(const QString &sql, const QVariantMap &parametros)
    {
        kivo::Query query(dados.Conexao, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            query.setParam(it.key(), it.value());
        return query.exec();
    }

    // The message the call raised, or "" when it raised nothing.
    template <typename F>
    static QString mensagemDe(F &&chamada)
    {
        try {
            chamada();
            return {};
        } catch (const ENexoBALException &e) {
            return e.mensagem();
        }
    }

    // Members are built in this order and destroyed in reverse: configuracoes needs dados, and
    // dados must go before the database and the simulator it uses.
    SimuladorBalanca simulador{{QStringLiteral("--peso"), QStringLiteral("0.5")}};
    TestDatabase db;
    QTemporaryDir pasta;
    DadosBalanca dados;
    kivo::ConfiguracoesLoja configuracoes{dados};
};

}  // namespace

TEST_F(BalancaPDVTest, WithoutTheCompanySwitchTheScaleIsNeverTouched)
{
    usaBalanca("N");
    // The terminal row is a working one, so the switch alone accounts for the inactive scale and
    // the zero requests.
    terminalDoSimulador("1");
    BalancaPDV balanca(dados, configuracoes);
    balanca.ConfiguraBalanca();
    EXPECT_FALSE(balanca.NexoBAL1.Ativo());
    EXPECT_EQ(balanca.LerPesoBalanca(QStringLiteral("S")), std::nullopt);
    EXPECT_EQ(simulador.comando(QStringLiteral("pedidos")), QStringLiteral("PEDIDOS 0"));

    // nor when the settings are wrong
    terminal({});
    EXPECT_EQ(mensagemDe([&] { balanca.ConfiguraBalanca(); }), QString());
}

TEST_F(BalancaPDVTest, ConfiguresTheScaleFromTheTerminalRow)
{
    usaBalanca("S");
    // Parity is left out and so stored as null, which has to come out as N in the device's
    // settings. The other values differ from those of terminalDoSimulador(), so the second
    // configuration below must replace them.
    terminal({{QStringLiteral("BALANCA_MARCA"), QStringLiteral("4")},
              {QStringLiteral("BALANCA_PORTA"), simulador.porta()},
              {QStringLiteral("BALANCA_VELOCIDADE"), QStringLiteral("4800")},
              {QStringLiteral("BALANCA_DATABITS"), QStringLiteral("8")},
              {QStringLiteral("BALANCA_STOPBITS"), QStringLiteral("2")},
              {QStringLiteral("BALANCA_HANDSHAKING"), 2}});
    BalancaPDV balanca(dados, configuracoes);
    balanca.ConfiguraBalanca();
    EXPECT_TRUE(balanca.NexoBAL1.Ativo());
    EXPECT_EQ(balanca.NexoBAL1.Modelo(), kivo::balToledo2180);
    EXPECT_EQ(simulador.comando(QStringLiteral("config")), QStringLiteral("CONFIG 4800 8 N 2 rtscts"));

    // Again after a new sale, with the row changed meanwhile.
    terminalDoSimulador("1");
    // The same object is configured twice: model, speed, stop bits and handshake must all follow
    // the new row, with none kept from the first call.
    balanca.ConfiguraBalanca();
    EXPECT_EQ(balanca.NexoBAL1.Modelo(), kivo::balFilizola);
    EXPECT_EQ(simulador.comando(QStringLiteral("config")), QStringLiteral("CONFIG 9600 8 N 1 none"));
}

TEST_F(BalancaPDVTest, EmptyColumnsTakeTheDefaults)
{
    usaBalanca("S");
    terminal({{QStringLiteral("BALANCA_MARCA"), QStringLiteral("1")},
              {QStringLiteral("BALANCA_PORTA"), simulador.porta()},
              {QStringLiteral("BALANCA_VELOCIDADE"), QStringLiteral("rápida")}});
    // Speed holds text that is not a number and falls back to 9600; the columns left out are null.
    // The properties are compared directly because they must hold the defaults even if opening the
    // device raised an error.
    BalancaPDV balanca(dados, configuracoes);
    mensagemDe([&] { balanca.ConfiguraBalanca(); });  // 5 data bits: whatever the device makes of them
    EXPECT_EQ(balanca.NexoBAL1.DataBits(), 5);
    EXPECT_EQ(balanca.NexoBAL1.Baud(), 9600);
    EXPECT_EQ(balanca.NexoBAL1.Paridade(), kivo::parNenhuma);
    EXPECT_EQ(balanca.NexoBAL1.StopBits(), kivo::s1);
    EXPECT_EQ(balanca.NexoBAL1.HandShake(), kivo::hsNenhum);
}

TEST_F(BalancaPDVTest, ConfigurationFailuresNameTheCause)
{
    usaBalanca("S");
    struct Caso {
        const char *marca;
        const char *porta;
        const char *causa;
    };
    const Caso casos[] = {
        {nullptr, "/dev/null", "Nenhum modelo de balança selecionado."},
        {"9", "/dev/null", "O protocolo da balança balMagellan não está disponível."},
        {"1", nullptr, "Porta da balança não informada."},
        {"1", "/dev/kivo-nenhuma", "Não foi possível abrir a porta da balança \"/dev/kivo-nenhuma\""},
    };
    BalancaPDV balanca(dados, configuracoes);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.causa);
        // A nullptr becomes an empty QVariant, so the column is null rather than an empty text.
        // Data bits are given so that the default of 5 plays no part in these failures.
        terminal({{QStringLiteral("BALANCA_MARCA"), c.marca ? QVariant(QString::fromLatin1(c.marca)) : QVariant()},
                  {QStringLiteral("BALANCA_PORTA"), c.porta ? QVariant(QString::fromLatin1(c.porta)) : QVariant()},
                  {QStringLiteral("BALANCA_DATABITS"), QStringLiteral("8")}});
        const QString mensagem = mensagemDe([&] { balanca.ConfiguraBalanca(); });
        // Only the start is compared, which leaves room for further detail after the cause, such
        // as the reason a port would not open.
        EXPECT_TRUE(mensagem.startsWith(QStringLiteral("BALANÇA HABILITADA! VERIFIQUE A CONFIGURAÇÃO DA BALANÇA:\r\n")
                                        + QString::fromUtf8(c.causa)))
            << mensagem.toStdString();
        EXPECT_FALSE(balanca.NexoBAL1.Ativo());
    }
    // The screen goes on without the scale: a weighed product says so.
    EXPECT_EQ(mensagemDe([&] { balanca.LerPesoBalanca(QStringLiteral("S")); }), QStringLiteral("Balança não está ativa."));
}

TEST_F(BalancaPDVTest, AWeightBecomesTheQuantityWithFourDecimals)
{
    usaBalanca("S");
    terminalDoSimulador("4");  // Toledo status words carry four decimals
    // The simulator has to speak the protocol of the model in the terminal row, so it is switched
    // before the scale is configured and read.
    ASSERT_EQ(simulador.comando(QStringLiteral("protocolo toledo")), QStringLiteral("OK"));
    ASSERT_EQ(simulador.comando(QStringLiteral("peso 1.2345")), QStringLiteral("OK"));
    BalancaPDV balanca(dados, configuracoes);
    balanca.ConfiguraBalanca();
    EXPECT_EQ(balanca.LerPesoBalanca(QStringLiteral("S")), std::optional<QString>(QStringLiteral("1,2345")));

    // A new weight needs no new configuration. 0.75 must come out as "0,7500": decimal comma,
    // padded to four places.
    ASSERT_EQ(simulador.comando(QStringLiteral("peso 0.75")), QStringLiteral("OK"));
    EXPECT_EQ(balanca.LerPesoBalanca(QStringLiteral("S")), std::optional<QString>(QStringLiteral("0,7500")));

    // A product that is not weighed is not read.
    EXPECT_EQ(balanca.LerPesoBalanca(QStringLiteral("N")), std::nullopt);
    // Two weighed readings make two requests; the call with "N" must add none.
    EXPECT_EQ(simulador.comando(QStringLiteral("pedidos")), QStringLiteral("PEDIDOS 2"));
}

TEST_F(BalancaPDVTest, EachStatusStopsTheEntryWithItsMessage)
{
    usaBalanca("S");
    terminalDoSimulador("1");
    BalancaPDV balanca(dados, configuracoes);
    balanca.ConfiguraBalanca();
    struct Caso {
        const char *comando;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"sobrepeso", "SOBREPESO !"},
        {"negativo", "PESO NEGATIVO !"},
        {"instavel", "PESO INSTAVEL ! \r\nTENTE NOVA LEITURA"},
        {"mudo", "TIMEOUT !\r\nCOLOQUE O PRODUTO SOBRE A BALANÇA!"},
        {"peso 0", "TIMEOUT !\r\nCOLOQUE O PRODUTO SOBRE A BALANÇA!"},  // nothing on the plate
    };
    // One configured scale goes through all the cases, so a status that raised an error must not
    // spoil the next reading. The normal weight after the loop proves the same for the last case.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.comando);
        ASSERT_EQ(simulador.comando(QString::fromLatin1(c.comando)), QStringLiteral("OK"));
        EXPECT_EQ(mensagemDe([&] { balanca.LerPesoBalanca(QStringLiteral("S")); }), QString::fromUtf8(c.mensagem));
    }
    ASSERT_EQ(simulador.comando(QStringLiteral("peso 0.5")), QStringLiteral("OK"));
    EXPECT_EQ(balanca.LerPesoBalanca(QStringLiteral("S")), std::optional<QString>(QStringLiteral("0,5000")));
}
