/*
 * Runs the SAT driver and the integrator client against a simulator process that exchanges XML
 * files with them through an input and an output folder. A test calls iniciar with a scenario, or
 * without the simulator to get the timeout, and then sends commands through sat, through its MF-e
 * class or through integrador directly. The results are read from the parsed answers, the driver's
 * log and the files left in the folders. Time is virtual: the client reads m_agora and moves it on
 * whenever it sleeps, so long waits pass quickly and dates are fixed.
 */
#include "SatTeste.h"

#include "dfe/ws/TNexoIntegrador.h"
#include "dfe/ws/vfpe/TEnviarPagamento.h"
#include "dfe/ws/vfpe/TRespostaFiscal.h"
#include "dfe/ws/vfpe/TRespostaPagamento.h"
#include "dfe/ws/vfpe/TRespostaStatusPagamento.h"
#include "dfe/ws/vfpe/TRespostaVerificarStatusValidador.h"
#include "dfe/ws/vfpe/TRetornoRespostaFiscal.h"
#include "dfe/ws/vfpe/TStatusPagamento.h"
#include "dfe/ws/vfpe/TVerificarStatusValidador.h"
#include "sat/ENexoSATErro.h"
#include "sat/TNexoSATMFe_integrador_XML.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

using teste::AmbienteSAT;

// The integrator simulator on the folders of a temporary environment, with the client on a virtual
// clock: each look advances it 100 ms and waits a few real milliseconds for the simulator.
class SatIntegrador : public ::testing::Test {
protected:
    // Order matters here: the folders exist before the simulator starts, the simulator is ready
    // before the driver is initialised, and the integrator is attached before Inicializar.
    void iniciar(const QString &cenario, bool comSimulador = true)
    {
        QDir().mkpath(ambiente.pasta() + u"/in"_s);
        QDir().mkpath(ambiente.pasta() + u"/out"_s);
        integrador.setPastaInput(ambiente.pasta() + u"/in"_s);
        integrador.setPastaOutput(ambiente.pasta() + u"/out"_s);
        integrador.setPastaBackup(ambiente.pasta() + u"/backup"_s);
        // Shorter than the 25 s that SemRespostaEsperaOPisoDe25Segundos expects, which shows that
        // the client applies a minimum of its own.
        integrador.setTimeout(10);
        // This date names the backup folder 20240115 that the tests look for, and the hour appears
        // in the names of rewritten requests.
        m_agora = QDateTime(QDate(2024, 1, 15), QTime(10, 0));
        integrador.ComandoIntegrador().Agora = [this] { return m_agora; };
        // The real 3 ms give the simulator process time to work. At 100 ms a look, 25 virtual
        // seconds are 250 looks, or about 750 ms of real sleep.
        integrador.ComandoIntegrador().Dormir = [this](int ms) {
            m_agora = m_agora.addMSecs(ms);
            QThread::msleep(3);
        };
        if (comSimulador) {
            simulador.start(QStringLiteral(KIVO_INTEGRADOR_SIMULADOR),
                            {u"--entrada"_s, integrador.PastaInput(), u"--saida"_s, integrador.PastaOutput(), u"--config"_s,
                             ambiente.ini(), u"--cenario"_s, cenario});
            // The simulator's first output is the sign that it is running; a request sent earlier
            // would use up virtual time with nobody there to answer.
            ASSERT_TRUE(simulador.waitForReadyRead(5000));
        }
        sat.setIntegrador(&integrador);
        teste::prepararDriver(sat, ambiente);
        // Set after prepararDriver, which selects the cdecl library model and would undo this
        // choice.
        sat.setModelo(TNexoSATModelo::mfe_Integrador_XML);
        sat.Inicializar();
    }

    // Also called between the cases of CenariosDoIntegrador, so it must cope with a process that
    // is not running. It waits for the end because a QProcess cannot be started again while it
    // still runs.
    void TearDown() override
    {
        if (simulador.state() != QProcess::NotRunning) {
            simulador.kill();
            simulador.waitForFinished();
        }
    }

    QString log() const
    {
        QFile f(ambiente.log());
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }

    AmbienteSAT ambiente;
    // Declared before sat, which keeps a pointer to it, and so destroyed after it.
    TNexoIntegrador integrador;
    TNexoSAT sat;
    QProcess simulador;
    QDateTime m_agora;
};

TEST_F(SatIntegrador, VendaPeloMFe)
{
    iniciar(u"normal"_s);
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 8000);
    // The answer must carry the session number the driver gave the request.
    EXPECT_EQ(sat.Resposta.numeroSessao(), sat.numeroSessao());
    sat.EnviarDadosVenda(teste::vendaFixture());
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
    // The ID is kept as its 44 characters alone, without the "CFe" prefix of the XML.
    EXPECT_EQ(sat.CFe.infCFe.ID.size(), 44);
    EXPECT_EQ(sat.CFe.Total.vCFe.toString(), u"20.51"_s);
    sat.CancelarUltimaVenda();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 7000) << sat.RespostaComando().toStdString();
    // The integrator's lines are in the driver's log; no secret is in any log or copy.
    EXPECT_TRUE(log().contains(u"RespostaIntegrador: "_s));
    // The parameter stays in the log under its name with only the value masked, so the request can
    // still be followed.
    EXPECT_TRUE(log().contains(u"<Nome>codigoDeAtivacao</Nome><Valor>********</Valor>"_s));
    EXPECT_TRUE(ambiente.arquivosCom(teste::codigoAtivacao).isEmpty());
    // The exchange leaves copies in a folder named after the virtual day, and the search above
    // covers them too.
    EXPECT_FALSE(QDir(ambiente.pasta() + u"/backup/20240115"_s).isEmpty());
    EXPECT_TRUE(QDir(integrador.PastaInput()).isEmpty());
}

TEST_F(SatIntegrador, SemRespostaEsperaOPisoDe25Segundos)
{
    // No simulator is started, so the request stays in the input folder until the client gives up.
    iniciar(QString(), false);
    const QDateTime inicio = m_agora;
    try {
        sat.ConsultarSAT();
        FAIL();
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(e.mensagem(), u"Sem Resposta do Integrador"_s);
    }
    EXPECT_TRUE(integrador.ErroTimeout());
    // The clock moves in steps of one look, hence a range: at least the 25 s minimum, and at most
    // one second more.
    EXPECT_GE(inicio.secsTo(m_agora), 25);
    EXPECT_LE(inicio.secsTo(m_agora), 26);
    // The exception must not leave the driver waiting, or the next command could not be sent.
    EXPECT_FALSE(sat.AguardandoResposta());
    // A request nobody took is written again every 5 s under a suffixed name, then removed.
    EXPECT_EQ(log().count(u"Apagando arquivo não processado: "_s), 4);
    // The first rewrite comes 5 s after the 10:00:00 start, so its name ends in 100005.
    EXPECT_TRUE(log().contains(u"-%1-100005.xml"_s.arg(sat.numeroSessao())));
    EXPECT_TRUE(QDir(integrador.PastaInput()).isEmpty());
}

// A request that carries a secret inside an encoded envelope (the CSC of the NFC-e administration)
// leaves its parameters and its answer out of the log, for that exchange only.
TEST_F(SatIntegrador, DadosOcultosFicamForaDoLog)
{
    iniciar(QString(), false);
    QStringList linhas;
    // Collects the client's lines in the test and marks them as handled.
    integrador.OnGravarLog = [&linhas](const QString &linha, bool &tratado) {
        linhas << linha;
        tratado = true;
    };
    integrador.Clear();
    integrador.NomeMetodo = u"NfeStatusServico2Soap12"_s;
    integrador.setParametro(u"dados"_s, u"PGNvZGlnb0NzYz5TRUdSRURPPC9jb2RpZ29Dc2M+"_s);
    integrador.OcultarDados = true;
    // With nobody answering the exchange ends in an exception, and by then the request has been
    // logged.
    EXPECT_ANY_THROW(integrador.Enviar(true));
    const QString texto = linhas.join(u'\n');
    EXPECT_TRUE(texto.contains(u", Dados: ********"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"PGNvZGlnb0NzYz5TRUdSRURPPC9jb2RpZ29Dc2M+"_s));
    // Masking the log is not enough: the value must also be absent from the files left under the
    // folder.
    EXPECT_TRUE(ambiente.arquivosCom("PGNvZGlnb0NzYz5TRUdSRURPPC9jb2RpZ29Dc2M+").isEmpty());
    integrador.Clear();
    // Clear ends the masking, so a caller has to ask for it again before the next secret request.
    EXPECT_FALSE(integrador.OcultarDados);
}

// The query of SemRespostaEsperaOPisoDe25Segundos is written again while it waits; a sale is not,
// because a second copy could be registered as a second sale.
TEST_F(SatIntegrador, VendaNuncaEhEscritaDuasVezes)
{
    iniciar(QString(), false);
    EXPECT_THROW(sat.EnviarDadosVenda(teste::vendaFixture()), ENexoDFeException);
    EXPECT_EQ(log().count(u"Criando arquivo: "_s), 1);
}

TEST_F(SatIntegrador, CenariosDoIntegrador)
{
    struct Caso {
        QString cenario;
        int retorno;
    };
    // The first four scenarios must still end in the normal 8000. In EE the driver finds no device
    // answer in the text, so the code stays 0.
    for (const Caso &c : {Caso{u"reescrito"_s, 8000}, Caso{u"outra-sessao"_s, 8000}, Caso{u"barra-aspas"_s, 8000},
                          Caso{u"parcial"_s, 8000}, Caso{u"EE"_s, 0}}) {
        // Each case starts afresh: the simulator is stopped before its output folder is removed,
        // then the driver is shut down and its model cleared. iniciar creates the folder again, so
        // the file count below sees only this case's files.
        TearDown();
        QDir(ambiente.pasta() + u"/out"_s).removeRecursively();
        sat.DesInicializar();
        sat.setModelo(TNexoSATModelo::satNenhum);
        iniciar(c.cenario);
        const QString resposta = sat.ConsultarSAT();
        EXPECT_EQ(sat.Resposta.codigoDeRetorno(), c.retorno) << c.cenario.toStdString() << ": " << resposta.toStdString();
        if (c.cenario == u"EE") {
            // The caller gets the integrator's envelope itself.
            EXPECT_TRUE(resposta.startsWith(u"<Integrador>"_s));
        }
        if (c.cenario == u"outra-sessao") {
            EXPECT_EQ(QDir(integrador.PastaOutput()).entryList(QDir::Files).size(), 1);  // the other session's answer stays
        }
    }
}

// A fixed key lets the test search for these exact bytes in the files left behind.
const QByteArray chaveValidador = "7C1F4E2A-0B3D-4C5E-8F90-A1B2C3D4E5F6";

TEST_F(SatIntegrador, PagamentosDoValidadorPeloMFe)
{
    iniciar(u"normal"_s);
    // iniciar has selected the integrator model, so this cast succeeds; with another model the
    // reference cast would throw std::bad_cast.
    auto &mfe = dynamic_cast<TNexoSATMFe_integrador_XML &>(sat.SAT());

    TEnviarPagamento pagamento;
    pagamento.ChaveAcessoValidador = QString::fromLatin1(chaveValidador);
    pagamento.ChaveRequisicao = u"REQ-1"_s;
    pagamento.Estabelecimento = u"10"_s;
    pagamento.SerialPOS = u"POS-1"_s;
    pagamento.CNPJ = u"16716114000172"_s;
    pagamento.ValorTotalVenda = 20.51;
    pagamento.CodigoMoeda = u"BRL"_s;
    pagamento.OrigemPagamento = u"Caixa 1"_s;
    const auto enviado = mfe.EnviarPagamento(pagamento);
    ASSERT_TRUE(enviado);
    // The request went under the driver's session and its answer is the command's answer.
    EXPECT_EQ(pagamento.Identificador, sat.numeroSessao());
    EXPECT_EQ(enviado->IntegradorResposta.Identificador, sat.numeroSessao());
    EXPECT_EQ(enviado->IntegradorResposta.Codigo, u"AP"_s);
    // The expected number comes from the session: for session 345678 it is 100000 + 45678 =
    // 145678. A match shows that the session travelled to the simulator and back.
    EXPECT_EQ(enviado->IDPagamento, 100000 + sat.numeroSessao() % 100000);
    EXPECT_EQ(enviado->StatusPagamento, u"EmAnalise"_s);
    // The driver keeps the payment answer as its last command answer, as it does for device
    // commands.
    EXPECT_EQ(sat.RespostaComando(), enviado->XML());
    EXPECT_FALSE(sat.AguardandoResposta());

    TStatusPagamento status;
    status.ChaveAcessoValidador = pagamento.ChaveAcessoValidador;
    status.IDFila = 555;
    status.ValorPagamento = 20.51;
    EXPECT_EQ(mfe.EnviarStatusPagamento(status)->Retorno, u"Status do pagamento recebido"_s);

    TVerificarStatusValidador consulta;
    consulta.ChaveAcessoValidador = pagamento.ChaveAcessoValidador;
    consulta.IDFila = 555;
    consulta.CNPJ = u"16716114000172"_s;
    const auto validador = mfe.VerificarStatusValidador(consulta);
    EXPECT_EQ(validador->IDFila, 555);
    // The digits and the 10.5 are not in the request, so they can only come from the parsed
    // answer.
    EXPECT_EQ(validador->UltimosQuatroDigitos, 4321);
    EXPECT_DOUBLE_EQ(validador->ValorPagamento, 10.5);

    TRespostaFiscal fiscal;
    fiscal.ChaveAcessoValidador = pagamento.ChaveAcessoValidador;
    fiscal.IDFila = 555;
    fiscal.ChaveAcesso = u"35240116716114000172590009000040190000010001"_s;
    const auto retornoFiscal = mfe.RespostaFiscal(fiscal);
    // Same rule as the payment number with another base: session 345678 gives 745678.
    EXPECT_EQ(retornoFiscal->IdRespostaFiscal, QString::number(700000 + sat.numeroSessao() % 100000));

    const QString linhas = log();
    // The opening parenthesis ties the match to the logged call, not to the same name inside the
    // request XML.
    for (const char *metodo : {"EnviarPagamento( ", "EnviarStatusPagamento( ", "VerificarStatusValidador( ", "RespostaFiscal( "})
        EXPECT_TRUE(linhas.contains(QLatin1String(metodo))) << metodo;
    EXPECT_TRUE(linhas.contains(u"<Nome>chaveAcessoValidador</Nome><Valor>********</Valor>"_s));
    // Neither the log nor the kept copies show the validator key.
    EXPECT_EQ(ambiente.arquivosCom(chaveValidador), QStringList());
    EXPECT_FALSE(QDir(ambiente.pasta() + u"/backup/20240115"_s).isEmpty());
}

TEST_F(SatIntegrador, PagamentoSemRespostaNaoEhEscritoDuasVezes)
{
    // With no simulator the payment goes unanswered, and the outcome at the card is unknown to the
    // client.
    iniciar(QString(), false);
    auto &mfe = dynamic_cast<TNexoSATMFe_integrador_XML &>(sat.SAT());
    TEnviarPagamento pagamento;
    pagamento.ChaveAcessoValidador = QString::fromLatin1(chaveValidador);
    pagamento.ValorTotalVenda = 5;
    try {
        mfe.EnviarPagamento(pagamento);
        FAIL();
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(e.mensagem(), u"Sem Resposta do Integrador"_s);
    }
    // The timeout flag stays set after the exception, so a caller can tell a missing answer from
    // other errors.
    EXPECT_TRUE(integrador.ErroTimeout());
    EXPECT_FALSE(sat.AguardandoResposta());
    // Written once: a copy taken later by the validator would charge the card twice.
    EXPECT_EQ(log().count(u"Criando arquivo: "_s), 1);
    // The request is taken back on giving up, so an integrator started later finds nothing to
    // charge.
    EXPECT_TRUE(QDir(integrador.PastaInput()).isEmpty());
}

TEST_F(SatIntegrador, GrupoErroDoIntegrador)
{
    iniciar(u"erro"_s);
    // This part talks to the client directly, without the driver, so the component and method must
    // be set by hand after Clear.
    integrador.Clear();
    integrador.NomeComponente = u"MF-e"_s;
    integrador.NomeMetodo = u"ConsultarMFe"_s;
    const QString resposta = integrador.Enviar(true);
    // An error group does not throw: its text becomes the return value, ErroResposta and the
    // single entry of Respostas, while UltimaResposta keeps the XML around it.
    EXPECT_EQ(resposta, u"Componente indisponivel"_s);
    EXPECT_EQ(integrador.ErroResposta(), u"Componente indisponivel"_s);
    EXPECT_EQ(integrador.Respostas, QStringList{u"Componente indisponivel"_s});
    EXPECT_TRUE(integrador.UltimaResposta().contains(u"<Erro>"_s));
    // Through the driver the text is no device answer: no code, and the driver is free again.
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 0);
    EXPECT_FALSE(sat.AguardandoResposta());
}

TEST(SatIntegradorCliente, PedidoEMetodo)
{
    TNexoIntegrador i;
    // The true argument puts an "H" before the method name; the plain assignment further down
    // stores the name unchanged.
    i.SetNomeMetodo(u"NFeAutorizacao4"_s, true);
    EXPECT_EQ(i.NomeMetodo, u"HNFeAutorizacao4"_s);
    i.NomeComponente = u"MF-e"_s;
    i.NomeMetodo = u"ConsultarMFe"_s;
    i.NumeroSessao = 12;
    // Entries have the form name=value, and the value is escaped when the XML is built: "a & b"
    // becomes "a &amp; b". The session goes out twice, as the Identificador and as an ordinary
    // parameter.
    i.Parametros = {u"numeroSessao=12"_s, u"texto=a & b"_s};
    EXPECT_EQ(i.GerarXML(), u"<Integrador><Identificador><Valor>12</Valor></Identificador><Componente Nome=\"MF-e\"><Metodo "
                            "Nome=\"ConsultarMFe\"><Parametros><Parametro><Nome>numeroSessao</Nome><Valor>12</Valor></Parametro>"
                            "<Parametro><Nome>texto</Nome><Valor>a &amp; b</Valor></Parametro></Parametros></Metodo></Componente>"
                            "</Integrador>"_s);
    // Clear also drops the method name, and Enviar refuses to work without one.
    i.Clear();
    try {
        i.Enviar(true);
        FAIL();
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(e.mensagem(), u"NomeMetodo não definido"_s);
    }
}

}  // namespace
}  // namespace kivo
