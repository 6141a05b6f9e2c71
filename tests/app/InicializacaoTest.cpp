/*
 * Runs the program's start-up against a temporary program folder and checks how far it gets, what
 * it shows and what it logs. Each start-up test writes or omits Config.ini, builds Inicializacao
 * from adjusted factories and calls executa; the returned status, the recorded dialogs and the
 * list from ordem then tell where it stopped. A scripted dialog service must exist, with its
 * answer queued, before a run that shows a message. The first test covers the reading of
 * Config.ini alone.
 */
#include "GuiTestApp.h"

#include "app/ConfiguracaoBD.h"
#include "app/Inicializacao.h"
#include "app/TDados.h"
#include "app/TLog.h"
#include "platform/Clock.h"
#include "platform/data/Query.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/ConversionError.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace kivo::test {
namespace {

// Compared as a whole with the dialog text, so the line breaks and the blanks after "Fone:" count
// too.
const QString mensagemSemConexao = QStringLiteral(
    "Não foi possivel conectar na base de dados!\r\n"
    "Tente novamente, se o erro persistir entre em contato com o Suporte.\r\n Fone:  ");

// Returns void because ASSERT_TRUE leaves by a plain return. A failed open marks the test as
// failed but ends just this helper; the caller goes on.
void escreve(const QString &caminho, const QString &texto)
{
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(texto.toUtf8());
}

// Each call has its own folder, deleted on return, so no setting carries over from one text to the
// next. The settings are returned by value and outlive the file.
ConnectionSettings le(const QString &texto)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("Config.ini"));
    escreve(caminho, texto);
    return ConfiguracaoBD::ler(caminho);
}

TEST(ConfiguracaoBDTest, OnlyLocalExactlySelectsTheEmbeddedEngine)
{
    using P = ConnectionSettings::Protocol;
    struct Caso {
        const char *ini;
        P protocolo;
        const char *servidor;
        int porta;
        const char *usuario;
    };
    // An empty file means Local, but "local" in lower case is read as TCPIP with the server
    // defaulting to localhost. Local drops a SERVIDOR that is present, as the second row shows
    // with db.loja. The section name is matched in either case: "[bd]" works like "[BD]".
    const Caso casos[] = {
        {"", P::Local, "", 3050, "SYSDBA"},
        {"[BD]\r\nTIPO CONEXAO=Local\r\nSERVIDOR=db.loja\r\nCONEXAO=/dados/kivo.fdb\r\n", P::Local, "", 3050, "SYSDBA"},
        {"[BD]\nTIPO CONEXAO=local\n", P::TCPIP, "localhost", 3050, "SYSDBA"},
        {"[bd]\nTIPO CONEXAO=TCPIP\nSERVIDOR=10.0.0.5\nPORTA=3051\nUSUARIO=CAIXA\n", P::TCPIP, "10.0.0.5", 3051, "CAIXA"},
    };
    for (const Caso &caso : casos) {
        const ConnectionSettings s = le(QString::fromLatin1(caso.ini));
        EXPECT_EQ(s.protocol, caso.protocolo) << caso.ini;
        EXPECT_EQ(s.server, QString::fromLatin1(caso.servidor)) << caso.ini;
        EXPECT_EQ(s.port, caso.porta) << caso.ini;
        EXPECT_EQ(s.user, QString::fromLatin1(caso.usuario)) << caso.ini;
    }
    EXPECT_EQ(le(QStringLiteral("[BD]\nCONEXAO=/dados/kivo.fdb\n")).database, QStringLiteral("/dados/kivo.fdb"));
    EXPECT_EQ(le(QString()).password, ConfiguracaoBD::senhaPadrao());
    // A SENHA that is present but empty stays empty; the default password stands in just when the
    // key is missing.
    EXPECT_EQ(le(QStringLiteral("[BD]\nSENHA=\n")).password, QString());
    // A bad port is refused outright: "30a0" is neither cut to 30 nor replaced by the default
    // 3050.
    EXPECT_THROW(le(QStringLiteral("[BD]\nPORTA=30a0\n")), ConversionError);
}

// The start-up of a workstation whose program folder is a temporary one.
class InicializacaoTest : public GuiTest {
protected:
    // Starts from the program's own factories and replaces three. The one for Dados sets the
    // temporary folder before start-up uses the module, so Config.ini is looked for there and not
    // beside the test program. No main form is set, which makes a start-up with a good database
    // stop at SemTelaPrincipal.
    Inicializacao::Fabricas fabricas()
    {
        Inicializacao::Fabricas f = Inicializacao::Fabricas::padrao();
        // The program sets the receipt-printer and stock modules of the sale library; plain
        // modules here.
        f.DMImpressao = [] { return std::make_unique<QObject>(); };
        f.DMEstoque = [] { return std::make_unique<QObject>(); };
        const QString programa = pasta.path();
        f.Dados = [programa] {
            auto dados = std::make_unique<TDados>();
            dados->setPastaPrograma(programa);
            return dados;
        };
        return f;
    }

    // SENHA is written empty on purpose: leaving the key out would bring in the default password.
    void configura(const QString &bancoDeDados)
    {
        escreve(pasta.filePath(QStringLiteral("Config.ini")),
                QStringLiteral("[BD]\r\nTIPO CONEXAO=Local\r\nCONEXAO=%1\r\nUSUARIO=SYSDBA\r\nSENHA=\r\n").arg(bancoDeDados));
    }

    QTemporaryDir pasta;
    // Not handed to Inicializacao, yet it receives the dialogs: creating it is enough. Tests that
    // create another one inside a loop read the messages from that inner one.
    ScriptedDialogService dialogos;
};

TEST_F(InicializacaoTest, WithoutConfigIniTheProgramShowsTheConnectionMessageAndEndsWithoutLogin)
{
    // Queued before executa, since the message needs its answer while start-up is running.
    dialogos.answerOk();
    Inicializacao inicio(fabricas());
    inicio.inicializaUnidades();
    const auto status = inicio.executa();

    EXPECT_EQ(status, Inicializacao::Status::SemConexao);
    EXPECT_NE(Inicializacao::codigoSaida(status), 0);
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(dialogos.shown().first().kind, ScriptedDialogService::Kind::Message);
    EXPECT_EQ(dialogos.shown().first().text, mensagemSemConexao);
    EXPECT_TRUE(dialogos.problems().isEmpty());
    // The list ends at Dados: with no connection, neither the modules that depend on it nor a form
    // is created.
    EXPECT_EQ(inicio.ordem(), (QStringList{"TLog", "Unidades", "Estilo", "Titulo", "Dados"}));
    EXPECT_TRUE(inicio.dados()->vFechaPrograma);
    // Nothing written: the program folder is as it was.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(InicializacaoTest, AConfigIniThatCannotBeUsedEndsTheSameWay)
{
    // The second text also has a port that ConfiguracaoBD::ler rejects with an exception. It must
    // end in the same status and message, with nothing thrown out of executa.
    const QString textos[] = {
        QStringLiteral("[BD]\r\nTIPO CONEXAO=Local\r\nCONEXAO=%1/nao-existe.fdb\r\n").arg(pasta.path()),
        QStringLiteral("[BD]\r\nTIPO CONEXAO=Local\r\nCONEXAO=%1/nao-existe.fdb\r\nPORTA=abc\r\n").arg(pasta.path()),
    };
    for (const QString &texto : textos) {
        escreve(pasta.filePath(QStringLiteral("Config.ini")), texto);
        ScriptedDialogService local;
        local.answerOk();
        Inicializacao inicio(fabricas());
        EXPECT_EQ(inicio.executa(), Inicializacao::Status::SemConexao) << texto.toStdString();
        EXPECT_EQ(local.texts(), QStringList{mensagemSemConexao}) << texto.toStdString();
        // Trying to connect must not leave a new, empty database at the missing path.
        EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("nao-existe.fdb"))));
    }
}

// Each way the database cannot be reached shows the same message with an empty phone; the log
// says why, and never the password.
TEST_F(InicializacaoTest, ACauseOfEveryConnectionFailureGoesToTheLog)
{
    TestDatabase demo(TestDatabase::Template::Demo);
    QFile origem(demo.path());
    ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
    // The first 8192 bytes of a real database make a file that starts correctly and then breaks
    // off. The other damaged file holds 20000 equal bytes and has no valid start at all.
    const QByteArray inicioDoBanco = origem.read(8192);
    const QString pastaBanco = pasta.filePath(QStringLiteral("banco"));
    QDir().mkpath(pastaBanco);
    const QString corrompido = pasta.filePath(QStringLiteral("corrompido.fdb"));
    const QString truncado = pasta.filePath(QStringLiteral("truncado.fdb"));
    {
        // The block closes both files at its end, which puts their buffered bytes on disk before
        // the engine tries to open them.
        QFile f(corrompido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, '\x5a'));
        QFile t(truncado);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(inicioDoBanco);
    }
    // The password is a distinctive text, so that a search of the log can show whether it leaked.
    const QString local = QStringLiteral("[BD]\r\nTIPO CONEXAO=Local\r\nCONEXAO=%1\r\nSENHA=segredo-do-banco\r\n");
    struct Caso {
        QString configIni;  // empty: no Config.ini at all
        QString causa;
    };
    // The rows go from no file, through a missing path, a folder and two damaged files, to a
    // server and an unreadable setting. The server row relies on nothing listening on port 1 of
    // this machine.
    const Caso casos[] = {
        {QString(), QStringLiteral("Config.ini não encontrado (procurado em %1)").arg(pasta.filePath(QStringLiteral("Config.ini")))},
        {local.arg(pasta.filePath(QStringLiteral("nao-existe.fdb"))), QStringLiteral("nao-existe.fdb não existe")},
        {local.arg(pastaBanco), QStringLiteral("é uma pasta, não um arquivo")},
        {local.arg(corrompido), QStringLiteral("corrompido.fdb não abriu: ")},
        {local.arg(truncado), QStringLiteral("truncado.fdb não abriu: ")},
        {QStringLiteral("[BD]\r\nTIPO CONEXAO=TCPIP\r\nSERVIDOR=127.0.0.1\r\nPORTA=1\r\nCONEXAO=/srv/kivo.fdb\r\n"
                        "SENHA=segredo-do-banco\r\n"),
         QStringLiteral("o servidor 127.0.0.1:1 (banco /srv/kivo.fdb) não atendeu: ")},
        {QStringLiteral("[BD]\r\nPORTA=abc\r\n"), QStringLiteral("não pôde ser lido")},
    };
    const QString arquivoLog = TLog::instance().filePath(Clock::today());
    for (const Caso &caso : casos) {
        // Removed first because the cases share one folder; a row without a Config.ini would
        // otherwise find that of an earlier row.
        QFile::remove(pasta.filePath(QStringLiteral("Config.ini")));
        if (!caso.configIni.isEmpty())
            escreve(pasta.filePath(QStringLiteral("Config.ini")), caso.configIni);
        QFile log(arquivoLog);
        // The cases append to the same daily log. Reading from the old size onwards keeps a cause
        // logged by an earlier case from satisfying this one.
        const qint64 antes = log.exists() ? log.size() : 0;
        ScriptedDialogService mensagens;
        mensagens.answerOk();
        Inicializacao inicio(fabricas());
        EXPECT_EQ(inicio.executa(), Inicializacao::Status::SemConexao) << caso.causa.toStdString();
        EXPECT_EQ(mensagens.texts(), QStringList{mensagemSemConexao}) << caso.causa.toStdString();
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        log.seek(antes);
        const QString escrito = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(escrito.contains(QStringLiteral("Conexão com o banco de dados: ")) && escrito.contains(caso.causa))
            << "expected: " << caso.causa.toStdString() << "\nlogged: " << escrito.toStdString();
        EXPECT_FALSE(escrito.contains(QStringLiteral("segredo-do-banco"))) << escrito.toStdString();
    }
}

TEST_F(InicializacaoTest, OnTheDemoDatabaseTheDataModulesAreCreatedInTheirOrderAndStartStopsBeforeTheLogin)
{
    TestDatabase db(TestDatabase::Template::Demo);
    configura(db.path());
    Inicializacao inicio(fabricas());
    inicio.inicializaUnidades();
    const auto status = inicio.executa();

    EXPECT_EQ(status, Inicializacao::Status::SemTelaPrincipal);
    EXPECT_NE(Inicializacao::codigoSaida(status), 0);
    EXPECT_FALSE(inicio.mensagem().isEmpty());
    EXPECT_EQ(inicio.ordem(), (QStringList{"TLog", "Unidades", "Estilo", "Titulo", "Dados", "DMRotinas", "dtmCBR",
                                           "DMImpressao", "dmNFe", "DMSat", "dmPDV", "DMEstoque"}));
    // Stopping for lack of a main form opens no dialog; the reason is left in mensagem for the
    // caller.
    EXPECT_TRUE(dialogos.shown().isEmpty());
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("KIVO PDV"));

    // The workstation was registered before any form: its row and the company's are open.
    TDados *dados = inicio.dados();
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->V5, 3);
    EXPECT_EQ(dados->nometerminal, dados->Getcomputer());
    EXPECT_EQ(dados->qryEmpresa.field(QStringLiteral("CODIGO")).asInteger(), 1);
    EXPECT_EQ(dados->qryTerminal.field(QStringLiteral("NOME")).asString(), dados->Getcomputer());
    EXPECT_EQ(dados->qryParametro.field(QStringLiteral("FONE1")).asString(), QStringLiteral("(11) 4000-1234"));
    // Read through the test's own connection, so the workstation's row must have been committed,
    // not just written, by start-up.
    Query terminal(db.connection(), QStringLiteral("SELECT FRENTE FROM VENDAS_TERMINAIS WHERE NOME = :NOME"));
    terminal.setParam(QStringLiteral("NOME"), dados->Getcomputer());
    terminal.open();
    ASSERT_EQ(terminal.recordCount(), 1);
    EXPECT_EQ(terminal.value(QStringLiteral("FRENTE")).toString(), QStringLiteral("001"));
}

TEST_F(InicializacaoTest, WithAMainFormTheFormsFollowInTheirOrderAndAreReleasedInReverse)
{
    TestDatabase db(TestDatabase::Template::Demo);
    configura(db.path());
    Inicializacao::Fabricas f = fabricas();
    QStringList liberados;
    // Makes a factory whose widget adds its name to liberados when destroyed. The list is held by
    // reference, so it is declared before inicio and outlives the objects that write to it. The
    // name is kept as a pointer, which is sound for string literals.
    auto fabricaRegistrada = [&liberados](const char *nome) {
        return [&liberados, nome] {
            auto objeto = std::make_unique<QWidget>();
            objeto->setObjectName(QString::fromLatin1(nome));
            QObject::connect(objeto.get(), &QObject::destroyed, [&liberados, nome] { liberados << QString::fromLatin1(nome); });
            return std::unique_ptr<QObject>(std::move(objeto));
        };
    };
    f.FormPrincipal = fabricaRegistrada("FormPrincipal");
    f.FormTerminais = fabricaRegistrada("FormTerminais");
    f.DMEstoque = fabricaRegistrada("DMEstoque");

    Inicializacao inicio(std::move(f));
    ASSERT_EQ(inicio.executa(), Inicializacao::Status::Pronto) << inicio.mensagem().toStdString();
    // inicializaUnidades is not called here, so TLog and Unidades are absent and the ten entries
    // skipped run from Estilo to DMEstoque. FormMensagem is expected twice.
    EXPECT_EQ(inicio.ordem().mid(10),
              (QStringList{"FormPrincipal", "FormBase", "FormMensagemWhatsApp", "FormMensagem",
                           "FormCadastroContasReceber", "FormMensagem", "FormTerminais"}));
    EXPECT_EQ(inicio.objeto(QStringLiteral("FormCadastroContasReceber"))->property("windowTitle").toString(),
              QStringLiteral("Cadastro de Contas à Receber"));
    // Called explicitly so that the releases can be checked while inicio still exists.
    inicio.encerra();
    // Just the three registered objects report their end; the other forms and modules leave no
    // trace in this list. DMEstoque, created before both forms, goes last.
    EXPECT_EQ(liberados, (QStringList{"FormTerminais", "FormPrincipal", "DMEstoque"}));
}

}  // namespace
}  // namespace kivo::test
