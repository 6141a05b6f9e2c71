/*
 * Drives TNexoSAT against emulator libraries loaded from disk: which files it agrees to load, what
 * happens when a function is absent, how arguments reach the device, unloading, and the time put
 * on a receipt. AmbienteSAT holds the emulator's settings and its record of calls and loads. A
 * test prepares the driver, initialises it, configures the emulator and only then sends a command,
 * whose outcome it reads from Resposta. TZ and SAT_EMU_CONFIG belong to the whole process, so the
 * tests that set them undo it before they end.
 */
#include "SatTeste.h"

#include "sat/ENexoSATErro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

using teste::AmbienteSAT;

// Turns a failed initialisation into its message and a successful one into an empty string. An
// exception of another type passes through and fails the test.
QString falha(TNexoSAT &sat)
{
    try {
        sat.Inicializar();
    } catch (const ENexoDFeException &e) {
        return e.mensagem();
    }
    return {};
}

TEST(SatBiblioteca, SoCarregaArquivoQueNinguemMaisPodeAlterar)
{
    AmbienteSAT ambiente;
    QTemporaryDir dir;
    const QString aberta = dir.filePath(u"aberta"_s);
    QDir().mkpath(aberta);
    QFile::copy(QStringLiteral(KIVO_SAT_EMULADOR), aberta + u"/libsat.so"_s);
    // Qt gives owner, user, group and other one hex digit each, so 0x7777 lets everyone write to
    // the folder. The refusal must name the folder, since whoever can write there can replace the
    // file.
    QFile::setPermissions(aberta, QFileDevice::Permissions(0x7777));
    const QString propria = dir.filePath(u"propria"_s);
    QDir().mkpath(propria);
    QFile::copy(QStringLiteral(KIVO_SAT_EMULADOR), propria + u"/libsat.so"_s);
    // The reverse case: the folder stays as created and the file itself can be written by its
    // group.
    QFile::setPermissions(propria + u"/libsat.so"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                         | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    struct Caso {
        QString nome;
        QString inicioErro;
    };
    // Only the start of each message is compared, since the rest may depend on the path or the
    // system's loader. The cases run from a path that does not exist and a bare file name to a
    // folder given as the library.
    const Caso casos[] = {
        {u"/x/libsat.so"_s, u"Arquivo não encontrado: /x/libsat.so"_s},
        {u"libsatemulador.so"_s, u"Biblioteca do SAT recusada: informe o caminho completo"_s},
        {aberta + u"/libsat.so"_s, u"Biblioteca do SAT recusada: a pasta "_s},
        {propria + u"/libsat.so"_s, u"Biblioteca do SAT recusada: o arquivo "_s},
        {propria, u"Biblioteca do SAT recusada: "_s},
        // A library without the SAT functions.
        {QStringLiteral(KIVO_SAT_EMULADOR).replace(u"libsatemulador.so"_s, QString()) + u"../bin/integrador-simulador"_s,
         u"Erro ao carregar a"_s},
    };
    for (const Caso &c : casos) {
        TNexoSAT sat;
        teste::prepararDriver(sat, ambiente, c.nome);
        // The second falha runs only when the check fails, because the streamed text is not
        // evaluated otherwise.
        EXPECT_TRUE(falha(sat).startsWith(c.inicioErro)) << c.nome.toStdString() << " -> " << falha(sat).toStdString();
        EXPECT_FALSE(sat.Inicializado());
    }
}

TEST(SatBiblioteca, FuncaoOpcionalAusenteSoFalhaNoSeuComando)
{
    AmbienteSAT ambiente;
    TNexoSAT sat;
    const QString lib = QStringLiteral(KIVO_SAT_EMULADOR_SEM_ULTIMA);
    teste::prepararDriver(sat, ambiente, lib);
    // Loading must succeed although one function is absent; the error waits until that function is
    // called.
    sat.Inicializar();
    ambiente.configurar({}, lib);
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 8000);
    try {
        sat.ConsultarUltimaSessaoFiscal();
        FAIL();
    } catch (const ENexoSATErro &e) {
        EXPECT_EQ(e.mensagem(), u"Erro ao carregar a função: ConsultarUltimaSessaoFiscal na Biblioteca: "_s + lib);
    }
    // The failed command must not leave the driver marked as waiting for a reply.
    EXPECT_FALSE(sat.AguardandoResposta());

    TNexoSAT completo;
    teste::prepararDriver(completo, ambiente);
    completo.Inicializar();
    ambiente.configurar({});
    completo.EnviarDadosVenda(teste::vendaFixture());
    const QString id = completo.CFe.infCFe.ID;
    // Emptied so that the ID compared below can only come from the reply about the last session.
    completo.CFe.Clear();
    completo.ConsultarUltimaSessaoFiscal();
    EXPECT_EQ(completo.Resposta.codigoDeRetorno(), 6000);
    EXPECT_EQ(completo.CFe.infCFe.ID, id);
}

TEST(SatBiblioteca, ArgumentosPassadosNaOrdemDoEquipamento)
{
    AmbienteSAT ambiente;
    TNexoSAT sat;
    teste::prepararDriver(sat, ambiente);
    // A fixed session number makes the recorded call predictable.
    sat.OnGetNumeroSessao = [](int &n) { n = 77; };
    sat.Inicializar();
    ambiente.configurar({});
    sat.ConsultarSAT();
    EXPECT_EQ(ambiente.ultimaChamada(), "ConsultarSAT|1|77");
    sat.TrocarCodigoDeAtivacao(QByteArray(), 1, "NOVO-CODIGO-1");
    // The record holds the function's name, the number of arguments and the arguments. The empty
    // code passed above is replaced by teste::codigoAtivacao, and the new code goes out twice,
    // which makes five.
    EXPECT_EQ(ambiente.ultimaChamada(), "TrocarCodigoDeAtivacao|5|77|" + teste::codigoAtivacao + "|1|NOVO-CODIGO-1|NOVO-CODIGO-1");
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 18000);
}

TEST(SatBiblioteca, DesInicializarLiberaEInicializarCarregaDeNovo)
{
    AmbienteSAT ambiente;
    // The emulator counts its loads in the state folder named by its settings.
    qputenv("SAT_EMU_CONFIG", ambiente.ini().toUtf8());
    const QString lib = QStringLiteral(KIVO_SAT_EMULADOR_SEM_ULTIMA);
    TNexoSAT sat;
    teste::prepararDriver(sat, ambiente, lib);
    sat.Inicializar();
    // Counted after the first load, so that only the reload adds to it.
    const int antes = ambiente.cargas(lib);
    sat.DesInicializar();
    sat.Inicializar();
    // One more load proves that the library was really released: opening a library still held in
    // memory does not run its start-up code again.
    EXPECT_EQ(ambiente.cargas(lib), antes + 1);
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 8000);
    sat.DesInicializar();
    qunsetenv("SAT_EMU_CONFIG");
}

}  // namespace
}  // namespace kivo

namespace kivo {
namespace {

// The process's time zone for the life of the object (the C library reads TZ again on tzset).
class FusoDoProcesso {
public:
    // The old value is read in the initialisers, before the body overwrites it. The object must
    // not overlap with another one in a different order, since each puts back what it found.
    explicit FusoDoProcesso(const QByteArray &tz) : m_antes(qgetenv("TZ")), m_tinha(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~FusoDoProcesso()
    {
        if (m_tinha)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_antes;
    // Needed beside m_antes because qgetenv returns an empty array both for an unset and for an
    // empty TZ, and the C library treats the two differently.
    bool m_tinha;
};

}  // namespace

// A device keeps the clock of its state: the CF-e is stamped in the state's offset (or the one set
// for the device), whatever the zone of the machine beside it.
TEST(SatBiblioteca, CarimbaOCupomNoRelogioDoEstado)
{
    struct Caso {
        const char *nome;
        QStringList extras;
        int horas;  // the device's offset
    };
    // The third case gives the state of the first but expects -4: an offset set for the device
    // wins over the state's -3.
    const QList<Caso> casos{
        {"Sao Paulo", {u"cUF=35"_s}, -3},
        {"Acre", {u"cUF=12"_s}, -5},
        {"offset set for the device", {u"cUF=35"_s, u"fuso=-04:00"_s}, -4},
    };
    for (const QByteArray zona : {QByteArrayLiteral("UTC"), QByteArrayLiteral("America/Sao_Paulo"),
                                  QByteArrayLiteral("Asia/Tokyo")}) {
        // Lives for one round of the loop, so TZ is back to its old value before the next zone is
        // set.
        FusoDoProcesso fuso(zona);
        const int offsetDaMaquina = QDateTime::currentDateTime().offsetFromUtc() / 3600;
        // Makes sure the zone took effect; on a machine that stayed in its own zone the cases
        // below would prove little.
        ASSERT_EQ(offsetDaMaquina, zona == "UTC" ? 0 : zona == "Asia/Tokyo" ? 9 : -3) << zona.constData();
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.nome) + " on a machine in " + zona.constData());
            teste::AmbienteSAT ambiente;
            TNexoSAT sat;
            teste::prepararDriver(sat, ambiente);
            sat.Inicializar();
            ambiente.configurar(c.extras);
            sat.EnviarDadosVenda(teste::vendaFixture());
            ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
            const QDateTime esperado = QDateTime::currentDateTimeUtc().addSecs(c.horas * 3600);
            // Takes the date and time as printed on the receipt and labels them UTC, so both sides
            // compare as plain clock readings. At 15:00 UTC a device in Acre should print 10:00,
            // and esperado is 15:00 less five hours.
            const QDateTime carimbo(sat.CFe.ide.dhEmi().date(), sat.CFe.ide.dhEmi().time(), Qt::UTC);
            // Two minutes allow for a slow run and are still far below the hour that separates
            // neighbouring offsets.
            EXPECT_LE(qAbs(carimbo.secsTo(esperado)), 120)
                << carimbo.toString(Qt::ISODate).toStdString() << " " << esperado.toString(Qt::ISODate).toStdString();
        }
    }
}

}  // namespace kivo
