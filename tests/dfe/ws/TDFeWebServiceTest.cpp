/*
 * Tests the web service base class in two ways: with the transport replaced by a callback, and
 * against the local tax-authority server over mutual TLS. A small component records log lines and
 * a status service copies its public fields into the base's protected ones on each run, so a test
 * changes a field and calls Executar() again. The callback tests look at the envelope sent, the
 * files saved, the log and the error texts; the server tests also compare what the server
 * recorded. The clock is fixed in both fixtures because saved file names start with the time. The
 * server is shared by its whole suite and cleared before each test.
 */
#include "CertificadosTeste.h"
#include "ServidorSefazTeste.h"

#include "dfe/TNexoDFe.h"
#include "dfe/conf/TArquivosConf.h"
#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/conf/TGeralConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/texto/TGeradorOpcoes.h"
#include "dfe/ws/TDFeWebService.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

const QString servicoStatus = u"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4"_s;
const QString consStatServ = u"<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                             "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"_s;

using teste::mensagemDe;

// A fiscal component saving under a folder of its own and keeping every log line.
class Componente : public TNexoDFe {
public:
    // Lines are kept whether or not they are then taken as handled.
    QStringList log;
    bool tomarErros = false;  // the log handler takes the error lines

    explicit Componente(const QString &pasta)
    {
        Configuracoes().Arquivos().setPathSalvar(pasta);
        // The line is recorded first and then judged. With tomarErros on, "ERRO: x" is marked as
        // handled and "Inicio TNFeStatusServico" is not; for an error this decides whether
        // Executar() throws or returns false.
        OnGerarLog = [this](const QString &linha, bool &tratado) {
            log << linha;
            tratado = tomarErros && linha.startsWith(u"ERRO: "_s);
        };
    }
    // Throws std::bad_cast if the component holds another kind of SSL object.
    TDFeSSL &ssl() { return dynamic_cast<TDFeSSL &>(*SSL()); }
    QString GetNameSpaceURI() override { return u"http://www.portalfiscal.inf.br/nfe"_s; }
};

// The status service as a family would write it, with knobs for the tests.
class StatusServico : public TDFeWebService {
public:
    // The two names become the middle of the saved file names: with the fixed clock the request is
    // 20250115103000-ped-sta.xml and the answer 20250115103000-sta.xml, with -soap added for the
    // envelopes.
    explicit StatusServico(TNexoDFe *dono) : TDFeWebService(dono)
    {
        FPArqEnv = u"ped-sta"_s;
        FPArqResp = u"sta"_s;
        FPVersaoServico = u"4.00"_s;
    }
    // This name appears in the log's start line and in the messages about undefined settings.
    QString NomeClasse() const override { return u"TNFeStatusServico"_s; }

    QString url = u"https://sefaz.invalido/ws/NFeStatusServico4.asmx"_s;
    QString servico = servicoStatus;
    QString acao = servicoStatus + u"/nfeStatusServicoNF"_s;
    QString dados = consStatServ;
    QString textoErro;
    QString textoRetorno;
    QString cStat;
    // Counts the runs that reached the closing step, so a test can tell a failure while preparing
    // from one while sending.
    int finalizados = 0;

    void setCabecalho(const QString &elemento) { FPHeaderElement = elemento; }
    void setArqEnv(const QString &nome) { FPArqEnv = nome; }
    void setMimeType(const QString &tipo) { FPMimeType = tipo; }
    void assinar(const QString &xml) { AssinarDadosMsg(xml, u"NFe"_s, u"infNFe"_s); }

protected:
    void DefinirURL() override { FPURL = url; }
    void DefinirServicoEAction() override
    {
        FPServico = servico;
        FPSoapAction = acao;
    }
    void DefinirDadosMsg() override
    {
        // A null string leaves FPDadosMsg untouched, while an empty string that is not null would
        // replace it.
        if (!dados.isNull())
            FPDadosMsg = dados;
    }
    QString GerarVersaoDadosSoap() override { return u"<versaoDados>4.00</versaoDados>"_s; }
    bool TratarResposta() override
    {
        // Names separated by a bar are alternatives. retEnviNFe is there so that the authorisation
        // test can reuse this class.
        FPRetWS = SepararDados(u"retConsStatServ|retEnviNFe"_s, FPRetornoWS);
        // Must follow the extraction, since it looks at its outcome: an answer with neither
        // element ends here with "Erro ao obter resposta do webservice." and the status is not
        // read.
        VerificarRespostaVazia();
        static const QRegularExpression status(u"<cStat>(\\d+)</cStat>"_s);
        // Takes the first cStat only. An authorisation answer carries the batch status before that
        // of the note, so 104 gives true even when the note inside was rejected with 297. Without
        // a cStat the text is empty and the result false.
        cStat = status.match(FPRetWS).captured(1);
        return cStat == u"107"_s || cStat == u"104"_s;
    }
    QString TextoDoErro(const std::exception &) override { return textoErro; }
    QString TextoDoRetorno() override { return textoRetorno; }
    void FinalizarServico() override { ++finalizados; }
};

// Stands in for the integrator client: answers the fields it is given.
class IntegradorFalso : public TNexoIntegrador {
public:
    // The fields of the scripted answer; enviados below keeps the parameters of the latest call
    // only.
    QStringList resposta;
    QStringList enviados;
    int chamadas = 0;

    QString Enviar(bool AdicionarNumeroSessao) override
    {
        ++chamadas;
        // The session number goes in front of the other parameters and is raised before use, so
        // each numbered call has a new one.
        if (AdicionarNumeroSessao)
            Parametros.prepend(u"numeroSessao="_s + QString::number(++NumeroSessao));
        enviados = Parametros;
        // The answer is given both ways, as separate fields in Respostas and as one text joined
        // with bars.
        Respostas = resposta;
        return resposta.join(u'|');
    }
};

// Fixture without a network: OnTransmit stands where the transport would be, records what it is
// given and answers with the fixture's resposta and erroInterno, which a test may change between
// runs.
class WebServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The offset is given in seconds, three hours west of UTC. A fixed time makes each saved
        // file start with 20250115103000, whatever the zone of the machine.
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(10, 30, 0), QTimeZone(-3 * 3600)));
        componente = std::make_unique<Componente>(pasta.path());
        componente->OnTransmit = [this](const QString &Dados, const QString &URL, const QString &SoapAction,
                                        const QString &MimeType, QString &Resposta, int &HTTPResultCode,
                                        int &InternalErrorCode) {
            enviados << Dados;
            acoes << SoapAction;
            Q_UNUSED(URL) Q_UNUSED(MimeType)
            HTTPResultCode = 200;
            // A value other than 0 makes the exchange a transport failure even though the HTTP
            // code is 200.
            InternalErrorCode = erroInterno;
            Resposta = resposta;
        };
        servico = std::make_unique<StatusServico>(componente.get());
    }
    // The fixed time is shared by the whole process and would otherwise leak into later tests.
    void TearDown() override { Clock::reset(); }

    // Sorted by name, so tests can compare whole lists. The hyphen sorts before the dot, which
    // puts ped-sta-soap.xml ahead of ped-sta.xml.
    QStringList arquivosSalvos() const { return QDir(pasta.path()).entryList(QDir::Files, QDir::Name); }

    // Members are destroyed in reverse order: the service goes before the component it was built
    // on, and the folder goes last.
    QTemporaryDir pasta;
    std::unique_ptr<Componente> componente;
    std::unique_ptr<StatusServico> servico;
    QStringList enviados;
    QStringList acoes;
    int erroInterno = 0;
    QString resposta = u"<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                       "<nfeResultMsg><retConsStatServ versao=\"4.00\"><cStat>107</cStat>"
                       "<xMotivo>Serviço em Operação</xMotivo></retConsStatServ></nfeResultMsg></soap:Body>"
                       "</soap:Envelope>"_s;
};

// The message is put in the envelope exactly as given: D&amp;<x/> is not escaped a second time.
// The service address, here S, serves as namespace of both the header element and the body
// element.
TEST_F(WebServiceTest, EnvelopeWithAndWithoutHeader)
{
    const QString inicio =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"_s;
    const QString corpo = u"<soap12:Body><nfeDadosMsg xmlns=\"S\">D&amp;<x/></nfeDadosMsg></soap12:Body></soap12:Envelope>"_s;
    struct Caso {
        QString cabecalho;
        QString esperado;
    };
    const Caso casos[] = {
        {u"nfeCabecMsg"_s, inicio + u"<soap12:Header><nfeCabecMsg xmlns=\"S\"><cUF>35</cUF><versaoDados>4.00"
                                    "</versaoDados></nfeCabecMsg></soap12:Header>"_s + corpo},
        {QString(), inicio + corpo},
    };
    for (const Caso &caso : casos) {
        enviados.clear();
        servico->servico = u"S"_s;
        servico->dados = u"D&amp;<x/>"_s;
        // The second case passes a null name on the same service object, which must drop the
        // header the first case had.
        servico->setCabecalho(caso.cabecalho);
        EXPECT_TRUE(servico->Executar());
        ASSERT_EQ(enviados.size(), 1);
        EXPECT_EQ(enviados.first(), caso.esperado) << caso.cabecalho.toStdString();
        EXPECT_EQ(servico->EnvelopeSoap(), caso.esperado);
        EXPECT_EQ(servico->cStat, u"107"_s);
    }
    // A content type that is not XML goes without the declaration.
    enviados.clear();
    servico->setMimeType(u"application/json"_s);
    servico->Executar();
    EXPECT_TRUE(enviados.first().startsWith(u"<soap12:Envelope "_s));
}

// Each case leaves one of the three texts empty and expects the message that names it. The three
// runs share a service object, so all three texts are set again every time.
TEST_F(WebServiceTest, AddressServiceAndActionAreCheckedBeforeAnythingElse)
{
    struct Caso {
        QString url, servico, acao, erro;
    };
    const Caso casos[] = {
        {QString(), u"S"_s, u"A"_s, u"URL não definida para: TNFeStatusServico"_s},
        {u"https://x"_s, QString(), u"A"_s, u"Servico não definido para: TNFeStatusServico"_s},
        {u"https://x"_s, u"S"_s, QString(), u"SoapAction não definido para: TNFeStatusServico"_s},
    };
    for (const Caso &caso : casos) {
        servico->url = caso.url;
        servico->servico = caso.servico;
        servico->acao = caso.acao;
        EXPECT_EQ(mensagemDe([&] { servico->Executar(); }), caso.erro);
    }
    // None of the three runs reached OnTransmit.
    EXPECT_TRUE(enviados.isEmpty());
    EXPECT_EQ(servico->finalizados, 0);  // a failure while preparing ends nothing

    // "*" is a service without action.
    servico->url = u"https://x"_s;
    servico->servico = u"S"_s;
    servico->acao = u"*"_s;
    EXPECT_TRUE(servico->Executar());
    // One entry, an empty text: the star was turned into no action, and the failed runs before it
    // added nothing to the list.
    EXPECT_EQ(acoes, QStringList{QString()});
    EXPECT_EQ(servico->SoapAction(), QString());

    // The base alone implements no step.
    TDFeWebService base(componente.get());
    // DefinirURL is the first step of a run, so it is the one reported.
    EXPECT_EQ(mensagemDe([&] { base.Executar(); }), u"DefinirURL não implementado para: TDFeWebService"_s);
}

// Two switches act apart: Geral().Salvar writes the bare message and result element,
// WebServices().Salvar writes the envelopes with -soap in their names. With the first off and the
// second on, two -soap files remain.
TEST_F(WebServiceTest, RequestAndAnswerFilesFollowTheSaveSettings)
{
    TConfiguracoes &conf = componente->Configuracoes();
    struct Caso {
        bool geral, webServices;
        QString arqEnv;
        QStringList arquivos;
    };
    const Caso casos[] = {
        {true, true, u"ped-sta"_s,
         {u"20250115103000-ped-sta-soap.xml"_s, u"20250115103000-ped-sta.xml"_s, u"20250115103000-sta-soap.xml"_s,
          u"20250115103000-sta.xml"_s}},
        {false, true, u"ped-sta"_s, {u"20250115103000-ped-sta-soap.xml"_s, u"20250115103000-sta-soap.xml"_s}},
        {true, false, u"ped-sta"_s, {u"20250115103000-ped-sta.xml"_s, u"20250115103000-sta.xml"_s}},
        {true, true, QString(), {u"20250115103000-sta-soap.xml"_s, u"20250115103000-sta.xml"_s}},
    };
    for (const Caso &caso : casos) {
        // The clock stands still, so each case would write the same names; files left from the
        // case before would hide a missing one.
        for (const QString &nome : arquivosSalvos())
            QFile::remove(pasta.filePath(nome));
        conf.Geral().Salvar = caso.geral;
        conf.WebServices().Salvar = caso.webServices;
        // An empty request name suppresses both request files, while the answer files are still
        // written.
        servico->setArqEnv(caso.arqEnv);
        servico->Executar();
        EXPECT_EQ(arquivosSalvos(), caso.arquivos) << caso.geral << caso.webServices << caso.arqEnv.toStdString();
    }
    // What is written: the message, the envelope, the result element and the whole answer, as UTF-8.
    QFile retorno(pasta.filePath(u"20250115103000-sta.xml"_s));
    ASSERT_TRUE(retorno.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(retorno.readAll()),
              u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsStatServ versao=\"4.00\"><cStat>107</cStat>"
              "<xMotivo>Serviço em Operação</xMotivo></retConsStatServ>"_s);

    // The answer is saved also when reading it fails.
    for (const QString &nome : arquivosSalvos())
        QFile::remove(pasta.filePath(nome));
    // A body without a result element makes SepararDados return nothing, so the run fails after
    // the answer has arrived. Both switches are still on from the last case.
    resposta = u"<soap:Envelope><soap:Body/></soap:Envelope>"_s;
    // The message is the lead text, a line break, the error and then the answer received. The lead
    // text is empty here, hence the line break at the start.
    EXPECT_EQ(mensagemDe([&] { servico->Executar(); }),
              u"\r\nErro ao obter resposta do webservice.\r\n"_s + resposta);
    EXPECT_TRUE(arquivosSalvos().contains(u"20250115103000-sta-soap.xml"_s));
}

// Goes through the outcomes of a transport error in turn: raised, retried, handled and taken by
// the log. The steps build on each other, since lead text and handlers stay set from one to the
// next.
TEST_F(WebServiceTest, TransportFailuresAreRetriedHandledOrRaisedWithTheLeadText)
{
    erroInterno = 12029;
    servico->textoErro = u"Falha ao consultar o status"_s;
    // The lead text from TextoDoErro comes first, and the same joined text is logged with ERRO in
    // front.
    EXPECT_EQ(mensagemDe([&] { servico->Executar(); }), u"Falha ao consultar o status\r\nErro ao Transmitir"_s);
    EXPECT_TRUE(componente->log.contains(u"ERRO: Falha ao consultar o status\r\nErro ao Transmitir"_s));
    EXPECT_EQ(componente->log.first(), u"Inicio TNFeStatusServico"_s);
    // Unlike a failure while preparing, a failed transmission still runs the closing step.
    EXPECT_EQ(servico->finalizados, 1);

    // Retry until the third try goes through.
    QList<int> codigos;
    // Asking for a retry sends again with no limit visible here, so the transport below has to
    // succeed at some point or the run would not end.
    componente->OnTransmitError = [&](int, int interno, const QString &, const QString &, const QString &,
                                      bool &retentar, bool &) {
        codigos << interno;
        retentar = true;
    };
    int tentativas = 0;
    componente->OnTransmit = [&](const QString &, const QString &, const QString &, const QString &, QString &Resposta,
                                 int &, int &InternalErrorCode) {
        ++tentativas;
        // Tries 1 and 2 report 12002 and try 3 reports 0, so the error handler is called twice for
        // three transmissions.
        InternalErrorCode = tentativas < 3 ? 12002 : 0;
        Resposta = resposta;
    };
    EXPECT_TRUE(servico->Executar());
    EXPECT_EQ(tentativas, 3);
    EXPECT_EQ(codigos, (QList<int>{12002, 12002}));

    // Handled without retry: the exchange goes on with an empty answer, so reading it fails.
    componente->OnTransmit = [&](const QString &, const QString &, const QString &, const QString &, QString &Resposta,
                                 int &, int &InternalErrorCode) {
        // This partial text must not be read as an answer: the message expected below ends without
        // it, although a received answer would be appended.
        Resposta = u"<parcial/>"_s;
        InternalErrorCode = 12030;
    };
    componente->OnTransmitError = [&](int, int, const QString &, const QString &, const QString &, bool &retentar,
                                      bool &tratado) {
        retentar = false;
        tratado = true;
    };
    EXPECT_EQ(mensagemDe([&] { servico->Executar(); }),
              u"Falha ao consultar o status\r\nErro ao obter resposta do webservice."_s);

    // A log handler that takes the error turns the raise into a false result.
    componente->tomarErros = true;
    // The failure is the same as just above; only the log handler's verdict differs.
    EXPECT_FALSE(servico->Executar());
}

// With seven fields the last one is the answer, as Base64 or plain text. With fewer, the third
// field is the error text, and if there is no third field a fixed message is used.
TEST_F(WebServiceTest, IntegratorAnswersNeedSevenFields)
{
    IntegradorFalso integrador;
    // Without this callback the request goes to the integrator.
    componente->OnTransmit = nullptr;
    componente->setIntegrador(&integrador);
    const QString resultado = u"<retConsStatServ><cStat>107</cStat></retConsStatServ>"_s;
    const QString base64 = QString::fromLatin1(resultado.toUtf8().toBase64());
    struct Caso {
        QStringList campos;
        QString erro;  // empty: success
    };
    // Two fields have no third to quote, so the fixed message appears; five or six fields quote
    // index 2. With seven, index 6 is decoded, and the last case starts with an angle bracket,
    // which is not Base64, so it is used unchanged.
    const Caso casos[] = {
        {{u"1"_s, u"x"_s}, u"\r\nResposta do Integrador inválida"_s},
        {{u"1"_s, u"x"_s, u"Falha no integrador"_s, u"4"_s, u"5"_s}, u"\r\nFalha no integrador"_s},
        // Six fields: still the error text, no read past the end.
        {{u"1"_s, u"x"_s, u"Sem retorno"_s, u"4"_s, u"5"_s, u"6"_s}, u"\r\nSem retorno"_s},
        {{u"1"_s, u"x"_s, u"ok"_s, u"4"_s, u"5"_s, u"6"_s, base64}, QString()},
        {{u"1"_s, u"x"_s, u"ok"_s, u"4"_s, u"5"_s, u"6"_s, resultado}, QString()},  // not Base64: as it came
    };
    for (const Caso &caso : casos) {
        integrador.resposta = caso.campos;
        if (caso.erro.isEmpty()) {
            EXPECT_TRUE(servico->Executar());
            EXPECT_EQ(servico->RetornoWS(), resultado);
        } else {
            EXPECT_EQ(mensagemDe([&] { servico->Executar(); }), caso.erro);
        }
    }
    // One call for each case: a bad answer is not asked for again.
    EXPECT_EQ(integrador.chamadas, 5);
    // The session number, versaoDados, cUF and dados. Four after the fifth call shows that
    // parameters are cleared between requests and do not pile up.
    ASSERT_EQ(integrador.enviados.size(), 4);
    EXPECT_TRUE(integrador.enviados.at(0).startsWith(u"numeroSessao="_s));
    EXPECT_EQ(integrador.Parametro(u"versaoDados"_s), u"4.00"_s);
    EXPECT_EQ(integrador.Parametro(u"cUF"_s), u"35"_s);
    // The integrator receives the whole envelope in Base64, not just the message inside it.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(integrador.Parametro(u"dados"_s).toLatin1())),
              servico->EnvelopeSoap());
}

// An integrator destroyed before the component is dropped from it: the next request clears and sends
// without touching it, over the component's own transport. Only the destroyed one is dropped.
TEST_F(WebServiceTest, DestroyedIntegratorIsDroppedFromTheComponent)
{
    auto integrador = std::make_unique<IntegradorFalso>();
    IntegradorFalso outro;
    componente->setIntegrador(integrador.get());
    integrador.reset();
    EXPECT_EQ(componente->Integrador(), nullptr);
    // The fixture's OnTransmit is still set, so a request that avoids the destroyed integrator
    // adds exactly one entry here.
    const qsizetype antes = enviados.size();
    servico->Executar();
    EXPECT_EQ(enviados.size(), antes + 1);

    auto primeiro = std::make_unique<IntegradorFalso>();
    componente->setIntegrador(primeiro.get());
    componente->setIntegrador(&outro);
    // This one had already been replaced, so its end must not clear the pointer to the current
    // integrator.
    primeiro.reset();
    EXPECT_EQ(componente->Integrador(), &outro);

    // A component that goes first leaves the integrator usable.
    auto sobrevivente = std::make_unique<IntegradorFalso>();
    componente->setIntegrador(sobrevivente.get());
    // The order is the point of this step: the service first, since it was built on the component,
    // then the component, and the integrator last.
    servico.reset();
    componente.reset();
    sobrevivente.reset();
}

// The summary comes from TextoDoRetorno. It is always offered to the log in these runs, and shown
// only if Visualizar is on and the log handler did not take it.
TEST_F(WebServiceTest, AnswerSummaryIsLoggedAndShownOnlyWhenAsked)
{
    QStringList exibidas;
    componente->OnExibirMensagem = [&](const QString &texto) { exibidas << texto; };
    servico->textoRetorno = u"Serviço em Operação"_s;
    servico->Executar();  // Visualizar off: logged only
    EXPECT_TRUE(componente->log.contains(u"Serviço em Operação"_s));
    EXPECT_TRUE(exibidas.isEmpty());

    componente->Configuracoes().WebServices().Visualizar = true;
    servico->Executar();
    // Exactly one text, though this run also logged its start line.
    EXPECT_EQ(exibidas, QStringList{u"Serviço em Operação"_s});
    // The start line is never shown.
    EXPECT_TRUE(componente->log.contains(u"Inicio TNFeStatusServico"_s));

    // A line the log handler takes is not shown.
    exibidas.clear();
    // This replaces the recorder installed by Componente, so its log list no longer grows from
    // here on.
    componente->OnGerarLog = [](const QString &, bool &tratado) { tratado = true; };
    servico->Executar();
    EXPECT_TRUE(exibidas.isEmpty());
}

// The writer's options are gathered from two groups of settings: the line break text comes from
// WebServices(), accents, indentation and the alert format from Geral().
TEST_F(WebServiceTest, WriterOptionsComeFromTheSettings)
{
    TConfiguracoes &conf = componente->Configuracoes();
    conf.Geral().RetirarAcentos = false;
    conf.Geral().IdentarXML = true;
    conf.WebServices().QuebradeLinha = u";"_s;
    TGeradorOpcoes opcoes;
    servico->CopiarOpcoesGerador(opcoes);
    EXPECT_FALSE(opcoes.RetirarAcentos);
    EXPECT_TRUE(opcoes.IdentarXML);
    EXPECT_TRUE(opcoes.RetirarEspacos);
    EXPECT_EQ(opcoes.QuebraLinha, u";"_s);
    EXPECT_EQ(opcoes.FormatoAlerta, conf.Geral().FormatoAlerta());
}

// Services take their result element out of the answer with SepararDados.
class Extrator : public TDFeWebService {
public:
    using TDFeWebService::SepararDados;
};

// SepararDados returns the element with its own tags and prefix. It gives a null or empty text,
// not an error, when no name matches or the closing tag is missing.
TEST(SepararDados, FirstNamedElementWholeWithAnyPrefix)
{
    // The sample holds retConsStatServX beside retConsStatServ, so a search that matched only the
    // beginning of a name would be caught.
    const QString resposta = u"<soap:Envelope><soap:Body><ns2:nfeResultMsg><ns2:retConsStatServ versao=\"4.00\">"
                             "<cStat>107</cStat></ns2:retConsStatServ><retConsStatServX/></ns2:nfeResultMsg>"
                             "</soap:Body></soap:Envelope>"_s;
    struct Caso {
        QString nomes, texto, esperado;
    };
    // In the second case the first alternative is absent and the other is found. Asking for
    // retConsStatServX must skip the longer element before it and return the self-closing one.
    const Caso casos[] = {
        {u"retConsStatServ"_s, resposta,
         u"<ns2:retConsStatServ versao=\"4.00\"><cStat>107</cStat></ns2:retConsStatServ>"_s},
        {u"retEnviNFe|retConsStatServ"_s, resposta,
         u"<ns2:retConsStatServ versao=\"4.00\"><cStat>107</cStat></ns2:retConsStatServ>"_s},
        {u"retConsStatServX"_s, resposta, u"<retConsStatServX/>"_s},
        {u"retConsSitNFe"_s, resposta, QString()},
        {u"retConsStatServ"_s, u"<retConsStatServ><cStat>107</cStat>"_s, QString()},  // cut short
    };
    for (const Caso &caso : casos)
        EXPECT_EQ(Extrator::SepararDados(caso.nomes, caso.texto), caso.esperado) << caso.nomes.toStdString();
}

// ---- against the local tax-authority server --------------------------------------------------

class WebServiceSefazTest : public ::testing::Test {
protected:
    // One server serves the whole suite, because making certificates and starting Python for each
    // test would be slow. Tests therefore share its record and must not rely on what an earlier
    // one left.
    static void SetUpTestSuite() { servidor = new teste::ServidorSefazTeste; }
    static void TearDownTestSuite()
    {
        delete servidor;
        servidor = nullptr;
    }

    void SetUp() override
    {
        // Without python3 or openssl the tests are skipped, not failed. The skip leaves the
        // component and the service null.
        if (!servidor->Pronto())
            GTEST_SKIP() << servidor->Falha().toStdString();
        // Empties the shared record, so that Pedidos() counts from zero in this test.
        servidor->Limpar();
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(10, 30, 0), QTimeZone(-3 * 3600)));
        componente = std::make_unique<Componente>(pasta.path());
        TConfiguracoes &conf = componente->Configuracoes();
        // The providers of the default parameter row.
        conf.Geral().setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        conf.Geral().setSSLHttpLib(TSSLHttpLib::httpWinHttp);
        conf.Geral().setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        conf.WebServices().Salvar = true;
        usarCertificado(u"cliente.pfx"_s);
        // The server's certificate is signed by an authority made for this run, which the system's
        // own list does not know.
        componente->SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
        servico = std::make_unique<StatusServico>(componente.get());
        // The port is known only once the server runs, so the address is built here and not kept
        // as a constant.
        servico->url = servidor->Url(u"ws/NFeStatusServico4.asmx"_s);
    }
    // Also runs after a skipped SetUp(), so it must not use the component or the service.
    void TearDown() override { Clock::reset(); }

    void usarCertificado(const QString &nome)
    {
        componente->Configuracoes().Certificados().setArquivoPFX(servidor->Arquivo(nome));
        componente->Configuracoes().Certificados().setSenha(teste::ServidorSefazTeste::Senha());
    }

    static inline teste::ServidorSefazTeste *servidor = nullptr;
    QTemporaryDir pasta;
    std::unique_ptr<Componente> componente;
    std::unique_ptr<StatusServico> servico;
};

// Follows one request from both ends: what the service holds and saved is compared with what the
// server says it received.
TEST_F(WebServiceSefazTest, StatusRoundTripOverMutualTls)
{
    servico->dados = consStatServ;
    QStringList avisos;
    // The hook asks the server for its record in the middle of the exchange: 0 before sending and
    // 1 afterwards. The control requests themselves are not counted.
    componente->OnTransmissao = [&](const QString &, bool terminada) {
        avisos << u"%1 %2"_s.arg(terminada ? u"depois"_s : u"antes"_s).arg(servidor->Pedidos().size());
    };
    ASSERT_TRUE(servico->Executar()) << servico->RetornoWS().toStdString();
    EXPECT_EQ(avisos, (QStringList{u"antes 0"_s, u"depois 1"_s}));
    EXPECT_EQ(servico->cStat, u"107"_s);
    EXPECT_TRUE(servico->RetWS().startsWith(u"<retConsStatServ versao=\"4.00\""_s));

    const QJsonArray pedidos = servidor->Pedidos();
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject pedido = pedidos.first().toObject();
    EXPECT_EQ(pedido[u"servico"_s].toString(), u"NFeStatusServico4"_s);
    EXPECT_EQ(pedido[u"acao"_s].toString(), servicoStatus + u"/nfeStatusServicoNF"_s);
    // The name comes from the certificate presented in the handshake, which shows that cliente.pfx
    // really was used.
    EXPECT_EQ(pedido[u"cliente"_s].toString(), u"commonName=LOJA TESTE:11222333000181"_s);
    EXPECT_EQ(pedido[u"corpo"_s].toString(), servico->EnvelopeSoap());
    EXPECT_TRUE(pedido[u"contentType"_s].toString().startsWith(u"application/soap+xml; charset=utf-8"_s));
    // The server may report that it did not check the schema; only when it did must the verdict be
    // ok.
    if (pedido[u"schema"_s].toString() != u"nao-verificado"_s) {
        EXPECT_EQ(pedido[u"schema"_s].toString(), u"ok"_s);
    }
    // Written because SetUp() turns on WebServices().Salvar. The file must hold the answer as
    // received, not just the result element.
    QFile salvo(pasta.filePath(u"20250115103000-sta-soap.xml"_s));
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(salvo.readAll()), servico->RetornoWS());
    EXPECT_TRUE(QFile::exists(pasta.filePath(u"20250115103000-ped-sta-soap.xml"_s)));
}

// Sends a signed note and then the same note changed after signing. The server must accept the
// first, reject the second and return the key and the digest in both answers.
TEST_F(WebServiceSefazTest, SignedAuthorisationIsCheckedAndEchoed)
{
    const QString chave = u"35250111222333000181650010000000011000000010"_s;
    const QString nfe = u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe"_s + chave
                        + u"\"><ide><cUF>35</cUF><tpAmb>2</tpAmb></ide><emit><xNome>Loja Ação</xNome></emit>"
                          "</infNFe></NFe>"_s;
    QString assinado = componente->ssl().Assinar(nfe, u"NFe"_s, u"infNFe"_s);
    // The note is placed inside enviNFe, and an XML declaration is allowed only at the very start
    // of a document.
    assinado.remove(QRegularExpression(u"^<\\?xml[^>]*\\?>"_s));
    const QString digest =
        QRegularExpression(u"<DigestValue>([^<]+)</DigestValue>"_s).match(assinado).captured(1);
    ASSERT_FALSE(digest.isEmpty());
    // The signed text is joined in as it is; parsing and writing it again could change what the
    // signature covers.
    const auto lote = [](const QString &documento) {
        return u"<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote>"
               "<indSinc>1</indSinc>"_s + documento + u"</enviNFe>"_s;
    };
    // The status service is turned into the authorisation service by its public fields alone;
    // TratarResposta already accepts retEnviNFe.
    servico->url = servidor->Url(u"ws/NFeAutorizacao4.asmx"_s);
    servico->servico = u"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4"_s;
    servico->acao = servico->servico + u"/nfeAutorizacaoLote"_s;

    struct Caso {
        QString documento;
        QString assinatura;
        QString cStat;
    };
    // The DigestValue inside stays that of the original text while the content no longer matches
    // it, so the check ends with falhou and 297.
    QString alterado = assinado;
    alterado.replace(u"Loja Ação"_s, u"Loja Acao"_s);  // changed after signing
    const Caso casos[] = {
        {assinado, u"ok"_s, u"100"_s},
        {alterado, u"falhou"_s, u"297"_s},
    };
    for (const Caso &caso : casos) {
        servidor->Limpar();
        // Sent after Limpar(), so the clearing cannot take the script away.
        servidor->Roteiro(u"NFeAutorizacao4"_s, u"[{\"schema\": false}]"_s);
        servico->dados = lote(caso.documento);
        // True for the rejected note as well, because the result follows the batch status and not
        // that of the note.
        ASSERT_TRUE(servico->Executar()) << servico->RetornoWS().toStdString();
        const QJsonObject pedido = servidor->Pedidos().first().toObject();
        EXPECT_EQ(pedido[u"servico"_s].toString(), u"NFeAutorizacao4"_s);
        EXPECT_EQ(pedido[u"assinatura"_s].toString(), caso.assinatura);
        const QString protocolo = servico->RetWS();
        EXPECT_TRUE(protocolo.contains(u"<chNFe>"_s + chave + u"</chNFe>"_s)) << protocolo.toStdString();
        // The digest echoed is the one written in the signature, so it is the same for the changed
        // note.
        EXPECT_TRUE(protocolo.contains(u"<digVal>"_s + digest + u"</digVal>"_s));
        EXPECT_TRUE(protocolo.contains(u"<cStat>"_s + caso.cStat + u"</cStat><xMotivo>"_s));
        // Compares two yes-or-no values: a protocol number of 15 digits must be present with
        // status 100 and absent with 297.
        EXPECT_EQ(protocolo.contains(QRegularExpression(u"<nProt>\\d{15}</nProt>"_s)), caso.cStat == u"100"_s);
    }
}

// Each case provokes one failure and compares four views of it: the message, the codes given to
// OnTransmitError, the server's count and the connection failure flag.
TEST_F(WebServiceSefazTest, FailuresEndWithTheTransportErrorAndAreSentOnce)
{
    // Shorter than the 2 seconds the "late" case holds its answer back, so that case ends with
    // 12002.
    componente->Configuracoes().WebServices().setTimeOut(1000);
    struct Caso {
        const char *nome;
        QString roteiro;
        QString url;          // empty: the status service
        QString mensagem;     // the message starts with it
        int http;             // codes handed to OnTransmitError; -1: not called
        int interno;
        int pedidos;          // requests the server saw
    };
    const QString naoXml = u"<soap:Envelope><soap:Body><retorno>sem fim"_s;
    // The first four codes tell the layers apart. An HTTP 500 is a transport error with internal
    // code 0; a broken or missing result arrives with a usable HTTP answer, so the handler is not
    // called. "refused" goes to a port other than the server's, which hence counts no request.
    const Caso casos[] = {
        {"500", u"[{\"falha\": \"http500\"}]"_s, {}, u"\r\nErro Interno: 0\r\nErro HTTP: 500\r\nURL: "_s, 500, 0, 1},
        {"not XML", u"[{\"falha\": \"xml-malformado\"}]"_s, {},
         u"\r\nErro ao obter resposta do webservice.\r\n"_s + naoXml, -1, -1, 1},
        {"no result", u"[{\"falha\": \"sem-resultado\"}]"_s, {}, u"\r\nErro ao obter resposta do webservice."_s, -1,
         -1, 1},
        {"closed", u"[{\"falha\": \"fechar\"}]"_s, {}, u"\r\nErro Interno: 12030\r\nErro HTTP: 0\r\n"_s, 0, 12030, 1},
        {"late", u"[{\"falha\": \"atraso\", \"segundos\": 2}]"_s, {}, u"\r\nErro Interno: 12002\r\n"_s, 0, 12002, 1},
        {"refused", {}, u"https://127.0.0.1:1/ws/NFeStatusServico4.asmx"_s, u"\r\nErro Interno: 12029\r\n"_s, 0, 12029,
         0},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        servidor->Limpar();
        if (!caso.roteiro.isEmpty())
            servidor->Roteiro(u"NFeStatusServico4"_s, caso.roteiro);
        servico->url = caso.url.isEmpty() ? servidor->Url(u"ws/NFeStatusServico4.asmx"_s) : caso.url;
        // Set to -1 for each case, so a handler that is not called can be told from one called
        // with 0.
        int http = -1, interno = -1;
        // Both flags are left as they came, so the error is raised and nothing is sent again.
        componente->OnTransmitError = [&](int HttpError, int InternalError, const QString &, const QString &,
                                          const QString &, bool &, bool &) {
            http = HttpError;
            interno = InternalError;
        };
        // The tracing hook: before the request reached the server, and after it ended there.
        QStringList avisos;
        componente->OnTransmissao = [&](const QString &URL, bool terminada) {
            avisos << u"%1 %2 %3"_s.arg(terminada ? u"depois"_s : u"antes"_s, URL).arg(servidor->Pedidos().size());
        };
        const QString mensagem = mensagemDe([&] { servico->Executar(); });
        EXPECT_TRUE(mensagem.startsWith(caso.mensagem)) << mensagem.toStdString();
        // The hook fires exactly twice even when the exchange fails. For "refused" the second
        // count is still 0.
        EXPECT_EQ(avisos, (QStringList{u"antes %1 0"_s.arg(servico->url), u"depois %1 %2"_s.arg(servico->url).arg(caso.pedidos)}));
        EXPECT_EQ(http, caso.http);
        EXPECT_EQ(interno, caso.interno);
        EXPECT_EQ(servidor->Pedidos().size(), caso.pedidos);
        // The cases marked -1 had no transport error, so the code kept by the component must be 0.
        EXPECT_EQ(componente->ssl().InternalErrorCode(), caso.interno < 0 ? 0 : caso.interno);
        // No usable HTTP answer is a connection failure; an answer that cannot be read is not.
        EXPECT_EQ(servico->FalhaDeConexao(), caso.interno > 0 || caso.http >= 400);
    }
}

// The server was started without the optional client setting, so a handshake needs a certificate
// it accepts. The control requests use their own and go on working.
TEST_F(WebServiceSefazTest, CertificateProblemsStopTheExchange)
{
    // Expired: refused before anything is sent, with the expiry date.
    usarCertificado(u"vencido.pfx"_s);
    EXPECT_EQ(mensagemDe([&] { servico->Executar(); }), u"\r\nData de Validade do Certificado já expirou: 31/01/2020"_s);
    // The check is made on this side, before any connection for the request.
    EXPECT_EQ(servidor->Pedidos().size(), 0);

    // No client certificate, or one of an authority the server does not know: the handshake fails.
    struct Caso {
        const char *nome;
        QString arquivo;
        bool usarNoHttp;
    };
    // In the first case a good certificate is loaded but kept out of the HTTP exchange by the
    // flag; in the second one is presented, but from an authority the server does not know.
    const Caso casos[] = {
        {"no certificate", u"cliente.pfx"_s, false},
        {"unknown authority", u"estranho.pfx"_s, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        usarCertificado(caso.arquivo);
        componente->ssl().setUseCertificateHTTP(caso.usarNoHttp);
        const QString mensagem = mensagemDe([&] { servico->Executar(); });
        // Only the first digits are compared, so the test does not depend on which 12xxx code a
        // failed handshake gives.
        EXPECT_TRUE(mensagem.startsWith(u"\r\nErro Interno: 12"_s)) << mensagem.toStdString();
        EXPECT_NE(componente->ssl().InternalErrorCode(), 0);
        // No HTTP answer was received, so the failure lies below HTTP.
        EXPECT_EQ(componente->ssl().HTTPResultCode(), 0);
        EXPECT_EQ(servidor->Pedidos().size(), 0);
    }
}

}  // namespace
}  // namespace kivo
