/*
 * Drives the payment calls of TDMSat against an integrator simulator that runs as a separate
 * process and shares two folders with the module. iniciar builds the configuration, points the
 * integrator at the folders and starts the simulator; pedidos then reads the kept copies of the
 * requests, which is how the tests see what was sent. Errors come back as text through erroDe. The
 * fixture's folder, module and process last for a whole test, so a test that runs the simulator
 * twice has to call TearDown before the next iniciar.
 */
#include "SatTeste.h"

#include "dfe/ws/TNexoIntegrador.h"
#include "dfe/ws/vfpe/TRespostaPagamento.h"
#include "fiscal/sat/TDMSat.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "sat/ENexoSATErro.h"
#include "support/TestDatabase.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace kivo;

namespace {

const QString kChaveValidador = u"7C1F4E2A-0B3D-4C5E-8F90-A1B2C3D4E5F6"_s;

// Runs the action and turns its outcome into a text to compare. When nothing is thrown the result
// is a fixed marker, so a test that expects an error message fails with a readable difference.
QString erroDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        // The pointer form of dynamic_cast yields null for other exception types, so those fall
        // through to what(), read as UTF-8.
        if (const auto *dfe = dynamic_cast<const ENexoDFeException *>(&e))
            return dfe->mensagem();
        return QString::fromUtf8(e.what());
    }
    return u"(sem falha)"_s;
}

// The SAT module configured for the fiscal integrator (through the MF-e binding) or for a SAT with the
// module's integrator beside it, the integrator simulator on the folders, and the requests it took
// kept as copies (secrets masked).
class PagamentosMFe : public ::testing::Test {
protected:
    void iniciar(bool pelaMFe, const QString &cenario = u"normal"_s)
    {
        // Both folders have to exist before the simulator is started on them.
        QDir().mkpath(programa.filePath(u"in"_s));
        QDir().mkpath(programa.filePath(u"out"_s));
        LinhasConfiguracaoSAT l;
        l.idCaixa = 3;
        l.cnpjSoftwareHouse = u"16716114000172"_s;
        // With satNenhum the component has no binding of its own, so the payment has to go out
        // through the module's integrator.
        l.terminal = {{u"TIPO_SAT_DLL"_s, pelaMFe ? u"mfe_Integrador_XML"_s : u"satNenhum"_s},
                      {u"MODELO_SAT_DLL"_s, u"N"_s}};
        l.parametros = {{u"TIPO_APLICATIVO"_s, u"M"_s},
                        {u"AMBIENTE"_s, 1},
                        {u"MFE_INPUT"_s, programa.filePath(u"in"_s)},
                        {u"MFE_OUTPUT"_s, programa.filePath(u"out"_s)},
                        {u"CODIGO_ATIVACAO"_s, QString::fromLatin1(teste::codigoAtivacao)},
                        {u"CODIGO_VINCULACAO"_s, kChaveValidador}};
        l.impressora.Porta = u"file:/dev/null"_s;
        l.empresa = {{u"CNPJ"_s, u"11111111111111"_s}, {u"CRT"_s, 1}};
        dm.ConfiguraSAT(l);
        // The MF-e binding takes its folders from MFE_INPUT and MFE_OUTPUT during ConfiguraSAT.
        // Without it they are set by hand, to the same two folders the simulator is given below.
        if (!pelaMFe) {
            dm.Integrador().setPastaInput(programa.filePath(u"in"_s));
            dm.Integrador().setPastaOutput(programa.filePath(u"out"_s));
        }
        // The kept copies go here; pedidos finds nothing unless this folder is set before a
        // request is sent.
        dm.Integrador().setPastaBackup(programa.filePath(u"copias"_s));
        simulador.start(QStringLiteral(KIVO_INTEGRADOR_SIMULADOR),
                        {u"--entrada"_s, programa.filePath(u"in"_s), u"--saida"_s, programa.filePath(u"out"_s),
                         u"--config"_s, ambiente.ini(), u"--cenario"_s, cenario});
        // The simulator's first output is the sign that it is running. Waiting for it, up to 5
        // seconds, keeps a test from sending a request before anyone answers.
        ASSERT_TRUE(simulador.waitForReadyRead(5000));
    }
    void TearDown() override
    {
        // The state check makes a second call harmless, which matters because some tests call
        // TearDown themselves and the framework calls it again at the end. Waiting after the kill
        // lets the same QProcess be started anew.
        if (simulador.state() != QProcess::NotRunning) {
            simulador.kill();
            simulador.waitForFinished();
        }
    }
    // The requests the integrator was given, as kept beside the answers.
    QStringList pedidos(const QString &metodo) const
    {
        QStringList r;
        // Subdirectories are searched too. The iterator does not sort, so the order of the
        // returned requests means nothing.
        for (QDirIterator it(programa.filePath(u"copias"_s), {u"*.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString arquivo = it.next();
            QFile f(arquivo);
            f.open(QIODevice::ReadOnly);
            const QString texto = QString::fromUtf8(f.readAll());
            // Answers are kept in the same tree and are told apart by "-resposta-" in the path.
            // The closing quote in the search text demands the whole method name, not a mere
            // beginning of it.
            if (!arquivo.contains(u"-resposta-"_s) && texto.contains(u"<Metodo Nome=\""_s + metodo + u'"'))
                r << texto;
        }
        return r;
    }
    void configIni(const QString &texto)
    {
        // The file lies in the folder TDMSat was built with. Opening it with WriteOnly replaces
        // any earlier content.
        QFile f(programa.filePath(u"Config.ini"_s));
        f.open(QIODevice::WriteOnly);
        f.write(texto.toUtf8());
    }

    // Declaration order matters: dm takes its path from programa, so the folder must be built
    // first. Destruction runs in reverse, which removes the folder after the process and the
    // module are gone.
    QTemporaryDir programa;
    teste::AmbienteSAT ambiente;
    TDMSat dm{programa.path()};
    QProcess simulador;
};

// A Valor inside Erro wins over an earlier one, a lone Valor is taken even without an Erro
// element, and text without tags comes back unchanged even when it contains the word "Erro".
TEST(GetErroMFe, TheErrorsValueOrTheTextAsItIs)
{
    const struct {
        QString texto, esperado;
    } casos[] = {
        {u"Pagamento enviado"_s, u"Pagamento enviado"_s},
        {u"<Erro><Valor>Componente indisponivel</Valor></Erro>"_s, u"Componente indisponivel"_s},
        // A whole answer: its first Valor is the session's, not the error's.
        {u"<Integrador><Identificador><Valor>123</Valor></Identificador><Resposta><Erro><Valor>Chave invalida</Valor>"
         "</Erro></Resposta></Integrador>"_s,
         u"Chave invalida"_s},
        {u"<Resposta><Valor>Erro de leitura</Valor></Resposta>"_s, u"Erro de leitura"_s},
        {u"Erro sem detalhe"_s, u"Erro sem detalhe"_s},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TDMSat::GetErroMFe(c.texto), c.esperado) << c.texto.toStdString();
}

TEST_F(PagamentosMFe, PosPaymentThroughTheBindingOrTheModulesIntegrator)
{
    // Both routes must give the same answer and the same request. They share one fixture, so each
    // round has to undo what it did.
    for (const bool pelaMFe : {true, false}) {
        SCOPED_TRACE(pelaMFe ? "MF-e" : "integrador do módulo");
        iniciar(pelaMFe);
        const auto resposta = dm.EnviarPagamentoPOS(kChaveValidador, u"10"_s, u"7"_s, 20.51, 3.5,
                                                    u"11111111111111"_s, u"POS-1"_s);
        ASSERT_TRUE(resposta);
        EXPECT_EQ(resposta->StatusPagamento, u"EmAnalise"_s);
        // The route through the module's integrator leaves the SAT component uninitialised; the
        // MF-e route initialises it on the way.
        EXPECT_EQ(dm.NexoSAT().Inicializado(), pelaMFe);
        const QStringList enviados = pedidos(u"EnviarPagamento"_s);
        ASSERT_EQ(enviados.size(), 1);
        // The till number "7" is sent as "Caixa 7", and the amount 20.51 keeps its decimal point.
        EXPECT_TRUE(enviados[0].contains(u"<Nome>OrigemPagamento</Nome><Valor>Caixa 7</Valor>"_s));
        EXPECT_TRUE(enviados[0].contains(u"<Nome>ValorTotalVenda</Nome><Valor>20.51</Valor>"_s));
        // The request key is generated for the call, so its shape is checked instead of its value:
        // 36 uppercase hexadecimal digits or hyphens, without braces.
        static const QRegularExpression guid(u"<Nome>ChaveRequisicao</Nome><Valor>[0-9A-F-]{36}</Valor>"_s);
        EXPECT_TRUE(guid.match(enviados[0]).hasMatch());
        EXPECT_FALSE(enviados[0].contains(kChaveValidador));
        // The component is closed before the simulator stops, and the copies are removed because
        // pedidos reads the whole folder: a leftover request would make the next round count 2
        // instead of 1.
        dm.NexoSAT().DesInicializar();
        TearDown();
        QDir(programa.filePath(u"copias"_s)).removeRecursively();
    }
}

TEST_F(PagamentosMFe, AnErrorAnswerIsRaisedWithItsText)
{
    iniciar(true, u"erro"_s);
    EXPECT_EQ(erroDe([&] { dm.EnviarPagamentoPOS(kChaveValidador, u"10"_s, u"7"_s, 5, 0, u"11111111111111"_s, u"P"_s); }),
              u"Componente indisponivel"_s);
    // A failed request must also clear the waiting state, not just raise the error.
    EXPECT_FALSE(dm.NexoSAT().AguardandoResposta());
}

TEST_F(PagamentosMFe, TestPaymentNeedsTheInstallationsKitKeys)
{
    iniciar(true);
    ScriptedDialogService dialogos;
    // No Config.ini exists yet, so the call fails before any dialog is shown and before anything
    // is sent.
    EXPECT_TRUE(erroDe([&] { dm.EnviaPagamentoTeste(u"11111111111111"_s, 10.5, 1); })
                    .startsWith(u"Chaves do kit de teste do validador não configuradas"_s));
    EXPECT_TRUE(pedidos(u"EnviarPagamento"_s).isEmpty());

    const QString chaveKit = u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"_s;
    configIni(u"[MFE]\r\nCHAVE_VALIDADOR_TESTE="_s + chaveKit + u"\r\nCHAVE_REQUISICAO_TESTE=REQ-KIT-0001\r\n"_s);
    dialogos.answerCancel();  // no POS serial: nothing is sent
    // Called without erroDe on purpose: cancelling is a quiet return, and an exception here would
    // fail the test.
    dm.EnviaPagamentoTeste(u"11111111111111"_s, 10.5, 1);
    EXPECT_TRUE(pedidos(u"EnviarPagamento"_s).isEmpty());

    // Two answers are queued in the order the dialogs appear: the serial, then OK for the message
    // that shows the integrator's answer.
    dialogos.answerText(u"POS-77"_s).answerOk();
    dm.EnviaPagamentoTeste(u"11111111111111"_s, 10.5, 1);
    const QStringList enviados = pedidos(u"EnviarPagamento"_s);
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_TRUE(enviados[0].contains(u"<Nome>SerialPos</Nome><Valor>POS-77</Valor>"_s));
    // Unlike the real POS payment, the request key is the one from Config.ini and is not
    // generated.
    EXPECT_TRUE(enviados[0].contains(u"<Nome>ChaveRequisicao</Nome><Valor>REQ-KIT-0001</Valor>"_s));
    EXPECT_TRUE(enviados[0].contains(u"<Nome>ValorTotalVenda</Nome><Valor>10,5</Valor>"_s));  // as the kit reads it
    EXPECT_TRUE(enviados[0].contains(u"<Nome>OrigemPagamento</Nome><Valor>Mesa 1234</Valor>"_s));
    // Three dialogs: the cancelled serial prompt, the answered one and the final message. The
    // first call, without keys, added none.
    ASSERT_EQ(dialogos.shown().size(), 3);
    EXPECT_TRUE(dialogos.shown().last().text.contains(u"<StatusPagamento>EmAnalise</StatusPagamento>"_s));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(PagamentosMFe, TefPaymentsOfTheSaleHaveTheirStatusSent)
{
    test::TestDatabase db(test::TestDatabase::Template::Demo);
    const char *insercao = "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, FEZ_TEF, CODIGOAUTORIZACAO, BIN, DONOCARTAO, "
                           "DATAEXPIRACAO, REDE, PARCELAS, CODIGOPAGAMENTO, VALORPAGAMENTO, ID_FILA, TIPO_TEF, "
                           "ULTIMOSQUATRODIGITOS) VALUES (:C, :V, :T, 'AUT1', '123456', 'CLIENTE', '12/30', 'REDE X', 2, "
                           "'9', 30.25, :F, '1', '4321')";
    // Of these four rows two qualify: 90001 and 90003. Row 90002 belongs to sale 777 but has
    // FEZ_TEF 'N', and 90004 belongs to sale 778, so queue numbers 11 and 13 are expected and 12
    // and 14 are not.
    db.exec(QString::fromLatin1(insercao), {{u"C"_s, 90001}, {u"V"_s, 777}, {u"T"_s, u"S"_s}, {u"F"_s, 11}});
    db.exec(QString::fromLatin1(insercao), {{u"C"_s, 90002}, {u"V"_s, 777}, {u"T"_s, u"N"_s}, {u"F"_s, 12}});
    db.exec(QString::fromLatin1(insercao), {{u"C"_s, 90003}, {u"V"_s, 777}, {u"T"_s, u"S"_s}, {u"F"_s, 13}});
    db.exec(QString::fromLatin1(insercao), {{u"C"_s, 90004}, {u"V"_s, 778}, {u"T"_s, u"S"_s}, {u"F"_s, 14}});
    Connection conexao;
    conexao.open(db.settings());

    iniciar(true);
    dm.EnviarPagamentoTEF(conexao, 777);
    const QStringList enviados = pedidos(u"EnviarStatusPagamento"_s);
    ASSERT_EQ(enviados.size(), 2);
    // The copies come in no fixed order, so the queue numbers are looked up in the joined text.
    // The fields checked on enviados[0] are equal in both rows.
    const QString todos = enviados.join(u'\n');
    EXPECT_TRUE(todos.contains(u"<Nome>idFila</Nome><Valor>11</Valor>"_s));
    EXPECT_TRUE(todos.contains(u"<Nome>idFila</Nome><Valor>13</Valor>"_s));
    EXPECT_TRUE(enviados[0].contains(u"<Nome>InstituicaoFinanceira</Nome><Valor>REDE X</Valor>"_s));
    EXPECT_TRUE(enviados[0].contains(u"<Nome>ValorPagamento</Nome><Valor>30.25</Valor>"_s));
    EXPECT_TRUE(enviados[0].contains(u"<Nome>UltimosQuatroDigitos</Nome><Valor>4321</Valor>"_s));
    EXPECT_FALSE(todos.contains(kChaveValidador));  // the validator key is the parameter row's secret

    // The scenario is fixed when the simulator starts, so it has to be stopped and started again.
    // The old copies may stay, since what follows checks the error text alone.
    TearDown();
    iniciar(true, u"erro"_s);
    EXPECT_EQ(erroDe([&] { dm.EnviarPagamentoTEF(conexao, 777); }), u"Componente indisponivel"_s);
}

}  // namespace
