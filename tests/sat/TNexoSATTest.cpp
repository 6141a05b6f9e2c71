/*
 * Runs whole TNexoSAT commands against an emulated SAT and checks what they leave behind. The
 * SatCiclo fixture prepares and initialises the driver, and tests steer the emulator with the
 * lines given to ambiente.configurar, such as a fixed clock, a refusal or a wrong session number.
 * A command draws a session number, sends its data and fills shared members such as Resposta, CFe,
 * CFeCanc and Status, which the checks read together with the log and the saved files. Those
 * members keep the latest result, so they must be read before the next command. The SatDriver
 * tests use a bare driver to cover states outside that cycle.
 */
#include "SatTeste.h"

#include "sat/ENexoSATErro.h"
#include "sat/TNexoSATExtratoClass.h"
#include "platform/text/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

using teste::AmbienteSAT;

// Returns the log as it stands at the moment of the call, so it has to be read again after another
// command. Latin-1 gives one character per byte, and ASCII texts can be searched for whatever
// charset the rest uses.
QString lerLog(const AmbienteSAT &a)
{
    QFile f(a.log());
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
}

// Turns an expected ENexoDFeException into its text. An empty result means nothing was thrown, so
// comparing with a message checks both that the call failed and why. Other exception types pass
// through and fail the test.
QString mensagem(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ENexoDFeException &e) {
        return e.mensagem();
    }
    return {};
}

// GoogleTest builds a new fixture for each test, so faults, session handlers and loaded documents
// do not carry over.
class SatCiclo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to come before Inicializar, which refuses to run while no model is set.
        teste::prepararDriver(sat, ambiente);
        sat.Inicializar();
        // Fixes the emulator's clock at 2024-01-15 10:30:00, which is where the dates and the
        // 2024/01 folders expected below come from.
        ambiente.configurar({u"relogio=20240115103000"_s});
    }

    // Declared before sat and therefore destroyed after it, so the environment outlives the driver
    // that works in it.
    AmbienteSAT ambiente;
    TNexoSAT sat;
};

TEST_F(SatCiclo, ConsultarSATJulgaPeloCodigoENaoPeloTexto)
{
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 8000);
    EXPECT_EQ(sat.Resposta.mensagemRetorno(), u"SAT em operação"_s);

    // A refusal whose session number holds "8000" is still a refusal.
    ambiente.configurar({u"[Recusas]"_s, u"ConsultarSAT=08098"_s});
    // The number 480003 contains the digits 8000, the code of a successful consultation. A search
    // of the whole reply would take this refusal for a success.
    sat.OnGetNumeroSessao = [](int &n) { n = 480003; };
    const QString resposta = sat.ConsultarSAT();
    EXPECT_TRUE(resposta.contains(u"8000"_s));
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 8098);
}

TEST_F(SatCiclo, VendaAceitaCarregaOCFeAssinadoESalvaOsArquivos)
{
    sat.EnviarDadosVenda(teste::vendaFixture());
    // An assertion rather than an expectation, because the checks that follow make sense only with
    // an accepted sale.
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
    EXPECT_TRUE(QRegularExpression(u"^\\d{44}$"_s).match(sat.CFe.infCFe.ID).hasMatch()) << sat.CFe.infCFe.ID.toStdString();
    EXPECT_EQ(sat.CFe.Total.vCFe.toString(), u"20.51"_s);  // 2 x 10.255 rounded
    EXPECT_EQ(sat.CFe.ide.dEmi(), QDate(2024, 1, 15));
    // The sale is filed under its issue date, which comes from the emulator's clock. The copy of
    // what was sent, looked up next, is filed under the host's current date, so the two folders
    // differ.
    EXPECT_TRUE(QFile::exists(ambiente.pasta() + u"/Vendas/11111111111111/2024/01/AD"_s + sat.CFe.infCFe.ID + u".xml"_s));
    const QStringList enviados = QDir(ambiente.pasta() + u"/Enviado/11111111111111/"_s + QDate::currentDate().toString(u"yyyy/MM"_s))
                                     .entryList({u"AD*-env.xml"_s});
    EXPECT_EQ(enviados.size(), 1);
    const QString log = lerLog(ambiente);
    EXPECT_TRUE(log.contains(u"  Gravando XML Venda recebido: "_s));
    EXPECT_TRUE(log.contains(u"  Tempo de Processamento: "_s));
    // The secrets: never in a log or a kept copy of what was sent.
    EXPECT_TRUE(ambiente.arquivosCom(teste::codigoAtivacao).isEmpty());
    EXPECT_FALSE(log.contains(QString::fromLatin1(teste::assinaturaAC)));
    EXPECT_EQ(ambiente.arquivosCom(teste::assinaturaAC).size(), 1);  // only the signed CF-e itself
}

TEST_F(SatCiclo, VendaRecusadaTrazCodigoEMensagem)
{
    struct Caso {
        QString venda;
        QByteArray codigo;
        int retorno;
        int erro;
    };
    // The first row sends a wrong activation code and gets 6001 with no error code. The second
    // changes the CNPJ and gets 6010 with error 1207. The third lowers the payment to 20.00, below
    // the 20.51 total, and gets 6010 with error 1999.
    const Caso casos[] = {
        {teste::vendaFixture(), "codigo-errado", 6001, 0},
        {teste::vendaFixture(u"22222222222222"_s), teste::codigoAtivacao, 6010, 1207},
        {teste::vendaFixture().replace(u"<vMP>50.00</vMP>"_s, u"<vMP>20.00</vMP>"_s), teste::codigoAtivacao, 6010, 1999},
    };
    for (const Caso &c : casos) {
        // The driver asks for the activation code through this handler, so a row can supply a
        // wrong one without any other change.
        sat.OnGetcodigoDeAtivacao = [&](QByteArray &k) { k = c.codigo; };
        // Emptied first, so the empty ID checked below shows that the refused sale loaded nothing,
        // and not that an older document was absent by luck.
        sat.CFe.Clear();
        sat.EnviarDadosVenda(c.venda);
        EXPECT_EQ(sat.Resposta.codigoDeRetorno(), c.retorno);
        EXPECT_EQ(sat.Resposta.codigoDeErro(), c.erro);
        EXPECT_FALSE(sat.Resposta.mensagemRetorno().isEmpty());
        EXPECT_TRUE(sat.CFe.infCFe.ID.isEmpty());
    }
}

TEST_F(SatCiclo, CancelamentoDaUltimaVenda)
{
    sat.EnviarDadosVenda(teste::vendaFixture());
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000);
    // Kept before cancelling, to compare with the reference in the cancellation. The stored ID has
    // no CFe prefix, but chCanc does, hence the prefix added in the comparison.
    const QString chave = sat.CFe.infCFe.ID;
    sat.CancelarUltimaVenda();
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 7000) << sat.RespostaComando().toStdString();
    EXPECT_EQ(sat.CFeCanc.infCFe.chCanc, u"CFe"_s + chave);
    EXPECT_EQ(sat.CFeCanc.infCFe.ID.size(), 44);
    EXPECT_TRUE(QFile::exists(ambiente.pasta() + u"/Cancelamentos/11111111111111/2024/01/ADC"_s + sat.CFeCanc.infCFe.ID + u".xml"_s));
    // Only the last sale may be cancelled, and only once.
    sat.CancelarUltimaVenda();
    // The second attempt is refused with 7007 although the same sale was cancelled with 7000 a
    // moment ago.
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 7007);
}

TEST_F(SatCiclo, DadosVaziosRecusadosAntesDeQualquerSessao)
{
    sat.ArqLOG.clear();
    int sessoes = 0;
    // Counts how often a session number is asked for. A count of zero proves that blank data is
    // turned down before the command starts, so no number is used up.
    sat.OnGetNumeroSessao = [&](int &) { ++sessoes; };
    EXPECT_EQ(mensagem([&] { sat.EnviarDadosVenda(u"   "_s); }), u"Parâmetro: \"dadosVenda\" não informado"_s);
    EXPECT_EQ(sessoes, 0);
    EXPECT_FALSE(sat.AguardandoResposta());
}

TEST_F(SatCiclo, RespostaDeOutraSessaoRecuperada)
{
    sat.ValidarNumeroSessaoResposta = true;
    sat.NumeroTentativasValidarSessao = 3;
    int proxima = 4242;
    // The first draw gives 4242 and later ones 5000, which keeps the sale and the consultation
    // that looks for it apart.
    sat.OnGetNumeroSessao = [&](int &n) {
        n = proxima;
        proxima = 5000;
    };
    ambiente.configurar({u"relogio=20240115103000"_s, u"[Falhas]"_s, u"sessaoErrada=1"_s});
    // The sale draws 4242 and its answer comes as 4243's; the consultation (session 5000) gives
    // 4242's stored sale.
    sat.EnviarDadosVenda(teste::vendaFixture());
    // The recovered reply takes the place of the sale's own: the caller sees 6000 and a loaded
    // document, as if nothing had gone wrong.
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 6000);
    EXPECT_EQ(sat.CFe.infCFe.ID.size(), 44);
    const QString log = lerLog(ambiente);
    EXPECT_TRUE(log.contains(u"ERRO: Sessao retornada pelo SAT [4243], diferente da enviada [4242]."_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Consultando Sessao [4242], tentativa: 1"_s));
    EXPECT_TRUE(log.contains(u"Sessao [4242] recuperada com sucesso"_s));
}

TEST_F(SatCiclo, SessaoErradaAlemDasTentativasLevantaErro)
{
    sat.ValidarNumeroSessaoResposta = true;
    sat.NumeroTentativasValidarSessao = 3;
    int proxima = 100;
    // Numbers run 110, 120, 130 and so on. The sale takes 110, and the retries must keep asking
    // for 110 even though each draws a number of its own.
    sat.OnGetNumeroSessao = [&](int &n) { n = (proxima += 10); };
    // Four wrong replies cover the sale and its three permitted consultations, so no attempt can
    // succeed.
    ambiente.configurar({u"[Falhas]"_s, u"sessaoErrada=4"_s});
    const QString erro = mensagem([&] { sat.EnviarDadosVenda(teste::vendaFixture()); });
    EXPECT_TRUE(erro.startsWith(u"ERRO: Sessao retornada pelo SAT ["_s)) << erro.toStdString();
    const QString log = lerLog(ambiente);
    for (int t = 1; t <= 3; ++t)
        EXPECT_TRUE(log.contains(u"Consultando Sessao [110], tentativa: %1"_s.arg(t))) << t;
    // The waiting flag must also drop when an exception leaves the command; otherwise the next one
    // would be refused as busy.
    EXPECT_FALSE(sat.AguardandoResposta());
    // The driver is usable again.
    ambiente.configurar({});
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 8000);
}

TEST_F(SatCiclo, SessaoPerdidaQueOSATNaoConhece)
{
    sat.ValidarNumeroSessaoResposta = true;
    sat.NumeroTentativasValidarSessao = 3;
    int proxima = 300;
    sat.OnGetNumeroSessao = [&](int &n) { n = (proxima += 10); };
    // The sale's reply carries the wrong session, and the consultation that follows is told that
    // the session does not exist.
    ambiente.configurar({u"[Falhas]"_s, u"sessaoErrada=1"_s, u"consultaSessao=inexistente"_s});
    // The answer comes as another session's and the device has no record of the one sent.
    EXPECT_EQ(mensagem([&] { sat.EnviarDadosVenda(teste::vendaFixture()); }), u"ERRO: SAT nao respondeu a sessao [310]"_s);
    EXPECT_TRUE(lerLog(ambiente).contains(u"Consultando Sessao [310], tentativa: 1"_s));
    // Resposta holds the consultation's reply, 11003, rather than the sale's, since it was the
    // last one received.
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 11003);
    EXPECT_TRUE(sat.CFe.infCFe.ID.isEmpty());
    EXPECT_FALSE(sat.AguardandoResposta());
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 8000);
}

TEST_F(SatCiclo, EquipamentoLentoTemOTempoNoLog)
{
    ambiente.configurar({u"relogio=20240115103000"_s, u"[Falhas]"_s, u"atrasoMs=150"_s});
    sat.EnviarDadosVenda(teste::vendaFixture());
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 6000);
    static const QRegularExpression tempo(u"Tempo de Processamento: (\\d+\\.\\d{3}) segundos"_s);
    const QRegularExpressionMatch m = tempo.match(lerLog(ambiente));
    ASSERT_TRUE(m.hasMatch());
    // Only a lower bound: the delay of 150 ms must show up as at least 0.150 seconds, but a busy
    // machine may take longer.
    EXPECT_GE(m.captured(1).toDouble(), 0.15);
}

TEST_F(SatCiclo, SemValidacaoUmaLinhaDeErroESemExcecao)
{
    ambiente.configurar({u"[Falhas]"_s, u"sessaoErrada=1"_s});
    // Session checking is not switched on here, so the mismatch is logged once and the reply is
    // still used: no consultation and no exception.
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 8000);
    EXPECT_EQ(lerLog(ambiente).count(u"ERRO: Sessao retornada pelo SAT"_s), 1);
}

TEST_F(SatCiclo, SegundoComandoDuranteAEsperaEhRecusado)
{
    QString recusa;
    // The handler runs when waiting starts and again when it ends; the flag selects the start. The
    // nested command's exception is caught inside mensagem, so it does not break off the outer
    // command that is still running.
    sat.OnAguardandoRespostaChange = [&] {
        if (sat.AguardandoResposta())
            recusa = mensagem([&] { sat.ConsultarSAT(); });
    };
    sat.ConsultarStatusOperacional();
    // The message names the session of the outer command, and numeroSessao() still returns it, so
    // the refused command did not replace the number.
    EXPECT_EQ(recusa, u"SAT ocupado!\r\nAguardando resposta da sessão %1"_s.arg(sat.numeroSessao()));
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 10000);
    EXPECT_FALSE(sat.AguardandoResposta());
}

TEST_F(SatCiclo, StatusCom28E27Campos)
{
    sat.ConsultarStatusOperacional();
    ASSERT_EQ(sat.Resposta.RetornoLst().size(), 28);
    EXPECT_EQ(sat.Status.NSERIE, u"900004019"_s);
    EXPECT_EQ(sat.Status.VER_LAYOUT, u"0.08"_s);
    EXPECT_EQ(sat.Status.LISTA_FINAL, u"000000"_s);
    EXPECT_EQ(sat.Status.DH_CFe, QDateTime(QDate(2024, 1, 15), QTime(10, 30)));
    EXPECT_EQ(sat.Status.CERT_VENCIMENTO.date(), QDate(2028, 1, 1));
    EXPECT_EQ(sat.Rede.lanIP, u"192.168.0.50"_s);
    EXPECT_EQ(sat.Status.STATUS_LAN, TNexoSATStatusLan::lanCONECTADO);

    ambiente.configurar({u"relogio=20240115103000"_s, u"[Falhas]"_s, u"status27=true"_s});
    sat.ConsultarStatusOperacional();
    // One field fewer must not shift those after the gap: the dates and the operating state still
    // have to land in their own members.
    ASSERT_EQ(sat.Resposta.RetornoLst().size(), 27);
    // The 28-field reply left 000000 here, so an empty text also shows that the old value was
    // cleared.
    EXPECT_TRUE(sat.Status.LISTA_FINAL.isEmpty());
    EXPECT_EQ(sat.Status.DH_CFe, QDateTime(QDate(2024, 1, 15), QTime(10, 30)));
    EXPECT_EQ(sat.Status.CERT_VENCIMENTO.date(), QDate(2028, 1, 1));
    EXPECT_EQ(sat.Status.ESTADO_OPERACAO, TNexoSATEstadoOperacao::opDESBLOQUEADO);
    // The device reports layout 0.08. Asking for 0.07 returns 0.08, while asking for 0.09 throws.
    EXPECT_DOUBLE_EQ(sat.VerificarVersaoSAT(0.07), 0.08);
    EXPECT_EQ(mensagem([&] { sat.VerificarVersaoSAT(0.09); }).left(40), u"VerificarVersaoSAT: SAT não suporta a ve"_s);
}

TEST_F(SatCiclo, RespostaNoCharsetDoEquipamento)
{
    struct Caso {
        QString charset;
        quint16 pagina;
    };
    // The last row sends CP1252 although the configured page is 65001. The bytes E7 E3 of "çã" are
    // not valid UTF-8, yet the message must still come out right.
    for (const Caso &c : {Caso{u"CP1252"_s, 0}, Caso{u"UTF-8"_s, 65001}, Caso{u"CP1252"_s, 65001}}) {
        ambiente.configurar({u"[Falhas]"_s, u"charset="_s + c.charset});
        sat.Config().PaginaDeCodigo = c.pagina;
        sat.ConsultarSAT();
        EXPECT_EQ(sat.Resposta.mensagemRetorno(), u"SAT em operação"_s) << c.charset.toStdString() << c.pagina;
    }
}

TEST_F(SatCiclo, SegredosNuncaNoLog)
{
    // A reference, so the values set here are the ones ConfigurarInterfaceDeRede sends.
    TRede &rede = sat.Rede;
    rede.tipoInter = TTipoInterface::infWIFI;
    rede.SSID = u"LOJA"_s;
    rede.codigo = u"ChaveWifi-Secreta"_s;
    rede.tipoLan = TTipoLan::lanPPPoE;
    rede.usuario = u"loja"_s;
    rede.senha = u"Senha-PPPoE-Secreta"_s;
    sat.ConfigurarInterfaceDeRede();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 12000);
    sat.AssociarAssinatura("16.716.114/0001-72", teste::assinaturaAC);
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 13000);
    sat.TrocarCodigoDeAtivacao(QByteArray(), 1, "NovoCodigo-Secreto");
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 18000);
    // The search covers the environment's files and not just the log, and it runs after the three
    // commands were accepted, so the secrets really were sent.
    for (const QByteArray &segredo : {QByteArray("ChaveWifi-Secreta"), QByteArray("Senha-PPPoE-Secreta"),
                                      QByteArray("NovoCodigo-Secreto"), teste::codigoAtivacao, teste::assinaturaAC})
        EXPECT_TRUE(ambiente.arquivosCom(segredo).isEmpty()) << segredo.toStdString();
    // Proves that the command was logged with its signature masked, so the empty searches above
    // are not due to a missing entry. The CNPJ is logged as digits only.
    EXPECT_TRUE(lerLog(ambiente).contains(u"AssociarAssinatura( 16716114000172, ********"_s));
}

TEST_F(SatCiclo, ExtrairLogsETesteFimAFim)
{
    QStringList linhas;
    sat.ExtrairLogs(linhas);
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 15000);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas.at(0).contains(u"EMULADOR"_s));
    EXPECT_EQ(mensagem([&] { sat.ExtrairLogsArquivo(u" "_s); }), u"Nome para Arquivo de Log não especificado"_s);

    // Into a file that holds a longer, older log: the file ends where the new log ends.
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(u"sat.log"_s);
    {
        // The inner scope closes this file before it is opened again below. Its content is far
        // longer than the two-line log.
        QFile antigo(caminho);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write(QByteArray(64 * 1024, 'X') + "CAUDA-DO-LOG-ANTIGO");
    }
    QFile arquivo(caminho);
    // ReadWrite does not truncate, so the old tail would survive if ExtrairLogs did not cut the
    // file at the end of the new log.
    ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
    sat.ExtrairLogs(arquivo);
    arquivo.close();
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray gravado = arquivo.readAll();
    EXPECT_FALSE(gravado.contains("CAUDA-DO-LOG-ANTIGO"));
    // The file holds Windows-1252 text with CRLF line ends. Skipping empty parts drops the piece
    // after a final line end, so the rest can be compared with the list from the first call.
    EXPECT_EQ(Windows1252::decode(gravado).split(u"\r\n"_s, Qt::SkipEmptyParts), linhas);

    sat.TesteFimAFim(teste::vendaFixture());
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 9000);
    EXPECT_EQ(sat.CFe.infCFe.ID.size(), 44);
}

TEST(SatDriver, EstadoForaDoCiclo)
{
    TNexoSAT sat;
    // The order of these checks matters: no model yet, then a model whose component is missing,
    // then a valid model that has not been initialised. Each state has its own message.
    EXPECT_EQ(mensagem([&] { sat.Inicializar(); }), u"Modelo de SAT não definido"_s);
    EXPECT_EQ(mensagem([&] { sat.setModelo(TNexoSATModelo::mfe_Integrador_XML); }),
              u"Componente NexoIntegrador não atribuido a NexoSAT"_s);
    sat.setModelo(TNexoSATModelo::satDinamico_stdcall);
    EXPECT_EQ(sat.ModeloStr(), u"Emulador_SAT_Dinamico"_s);
    EXPECT_EQ(mensagem([&] { sat.ConsultarSAT(); }), u"NexoSAT não foi inicializado corretamente"_s);
    EXPECT_EQ(sat.NomeDLL(), u"SAT.DLL"_s);
    // A value ending in a slash is taken as a folder and gets the default library name appended.
    // An empty value restores the plain default.
    sat.setNomeDLL(u" /opt/sat/ "_s);
    EXPECT_EQ(sat.NomeDLL(), u"/opt/sat/SAT.DLL"_s);
    sat.setNomeDLL(QString());
    EXPECT_EQ(sat.NomeDLL(), u"SAT.DLL"_s);
}

// A receipt that only counts what the driver asks of it.
class ExtratoContado : public TNexoSATExtratoClass {
public:
    using TNexoSATExtratoClass::ImprimirExtrato;
    using TNexoSATExtratoClass::ImprimirExtratoCancelamento;
    // Counts prints that went through. The using lines above keep any other base overloads of
    // these names visible, which the overrides would otherwise hide.
    int impressos = 0;
    void ImprimirExtrato(TCFe *ACFe = nullptr) override
    {
        // The base runs first, so if it throws, the count stays as it was.
        TNexoSATExtratoClass::ImprimirExtrato(ACFe);
        ++impressos;
    }
    void ImprimirExtratoCancelamento(TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr) override
    {
        TNexoSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
        ++impressos;
    }
};

// The driver's prints need a receipt and a document: without a CF-e they say so instead of
// printing an empty receipt, and the receipt stays linked when the device's binding changes.
TEST(SatDriver, PrintsNeedALoadedDocumentAndKeepTheReceiptAcrossModels)
{
    TNexoSAT sat;
    for (const auto &imprimir : {std::function<void()>([&] { sat.ImprimirExtrato(); }),
                                 std::function<void()>([&] { sat.ImprimirExtratoResumido(); }),
                                 std::function<void()>([&] { sat.ImprimirExtratoCancelamento(); })})
        EXPECT_EQ(mensagem(imprimir), u"Nenhum componente \"NexoSATExtrato\" associado"_s);
    ExtratoContado extrato;
    // Linking from the receipt's side sets both ends: the driver's Extrato() returns this object
    // too. Being declared after sat, the receipt is also destroyed before it.
    extrato.setNexoSAT(&sat);
    sat.setModelo(TNexoSATModelo::satDinamico_cdecl);
    sat.setModelo(TNexoSATModelo::satNenhum);
    ASSERT_EQ(sat.Extrato(), &extrato);
    EXPECT_EQ(extrato.NexoSAT(), &sat);

    EXPECT_EQ(mensagem([&] { sat.ImprimirExtrato(); }), u"Nenhum CFe carregado na memória"_s);
    EXPECT_EQ(mensagem([&] { sat.ImprimirExtratoResumido(); }), u"Nenhum CFe carregado na memória"_s);
    EXPECT_EQ(mensagem([&] { sat.ImprimirExtratoCancelamento(); }), u"Nenhum CFeCanc ou CFe carregado na memória"_s);
    EXPECT_EQ(extrato.impressos, 0);

    // An ID alone makes a document count as loaded. The cancellation prints while CFe is still
    // empty, so either of the two documents is enough for it.
    sat.CFeCanc.infCFe.ID = u"35261211111111111111590001234560000011234567"_s;
    sat.ImprimirExtratoCancelamento();
    sat.CFe.infCFe.ID = u"35261211111111111111590001234560000011234568"_s;
    sat.ImprimirExtrato();
    EXPECT_EQ(extrato.impressos, 2);
}

}  // namespace
}  // namespace kivo
