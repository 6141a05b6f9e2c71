// The status service: its envelope and answer rules through the component's transport hook, and the
// whole exchange against the local tax-authority server over mutual TLS.
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "nfe/transmission/TNFeStatusServico.h"
#include "nfe/transmission/TWebServices.h"
#include "platform/Clock.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

const QString lead = u"WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n"_s;
const QString nsStatus = u"http://www.portalfiscal.inf.br/nfe"_s;

// The result element is spelt in capitals, and the service must still find the answer inside it.
QString resposta(const QString &retorno)
{
    return u"<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<NFESTATUSSERVICONFRESULT xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"_s
           + retorno + u"</NFESTATUSSERVICONFRESULT></soap:Body></soap:Envelope>"_s;
}

// Only the status, the time and tMed vary. The state code is 43 whatever state a test configures,
// and xMotivo reads "Servico em Operacao" even for a status such as 108, so tests must not expect
// either to follow their settings.
QString retorno(int cStat, const QString &dhRecbto, int tMed = 1)
{
    return u"<retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
           "<verAplic>SVRS</verAplic><cStat>%1</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>%2</cUF>"
           "<dhRecbto>%3</dhRecbto><tMed>%4</tMed><xObs>Obs</xObs></retConsStatServ>"_s
        .arg(cStat)
        .arg(43)
        .arg(dhRecbto)
        .arg(tMed);
}

// The component's transport hook stands in for the network: the envelope is what would go out.
class StatusServicoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock reads 10:30:00 at UTC-3, the offset being given in seconds. Expected times in
        // the tests are worked out from this moment.
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(10, 30, 0), QTimeZone(-3 * 3600)));
        // proxima is read when the hook runs, not when it is installed, so a test can change the
        // answer between two calls. Status 200 makes the call look like a successful HTTP exchange
        // whatever the text holds.
        nexo.OnTransmit = [this](const QString &dados, const QString &url, const QString &acao, const QString &,
                                 QString &respostaWS, int &http, int &) {
            envelope = dados;
            enderecos << url;
            acoes << acao;
            respostaWS = proxima;
            http = 200;
        };
        nexo.Configuracoes().Geral().Salvar = false;
        // SP has layout 4.00 only for NFCe and 3.10 only for NFe, so a test that changes the
        // version must change the model too. The MG section does not give its service and action
        // itself: its WSDL and SoapAction entries name the sections that hold them.
        nexo.usarTabela(u"[NFCe_SP_H]\nNfeStatusServico_4.00=https://sp.exemplo/status\n"
                        "[NFCe_RS_H]\nNfeStatusServico_4.00=https://nfce-homologacao.svrs.rs.gov.br/ws/status\n"
                        "[NFe_SP_H]\nNfeStatusServico_3.10=https://sp.exemplo/status2\n"
                        "[NFCe_MG_H]\nSoapAction=ACOES\nWSDL=SERVICOS\n"
                        "NfeStatusServico_4.00=https://mg.exemplo/status\n"
                        "[ACOES]\nNfeStatusServico_4.00=*\n[SERVICOS]\nNfeStatusServico_4.00=urn:mg-status\n"_s);
    }
    // The fixed time is global to the process and would otherwise carry over into later tests.
    void TearDown() override { Clock::reset(); }

    TNFeStatusServico &status() { return nexo.WebServices().StatusServico(); }

    QTemporaryDir pasta;
    // Must stay below the folder, because its initialiser uses the folder's path.
    ComponenteNFe nexo{pasta.path()};
    QString envelope;
    QStringList enderecos, acoes;
    // By default the authority is in operation and its clock is five seconds ahead of the fixed
    // one.
    QString proxima = resposta(retorno(107, u"2025-01-15T10:30:05-03:00"_s));
};

TEST_F(StatusServicoTest, EnvelopeHeaderOnlyBeforeLayout400)
{
    ASSERT_TRUE(status().Executar());
    EXPECT_EQ(envelope, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                        "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
                        "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
                        "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                        "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body>"
                        "</soap12:Envelope>"_s);
    // In layout 4.00 the action is the service namespace plus the method name; in 3.10, further
    // down, it is the namespace alone.
    EXPECT_EQ(acoes.last(), u"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF"_s);

    // Model and version are changed together so that the look-up lands on the only 3.10 entry, in
    // [NFe_SP_H].
    nexo.Configuracoes().Geral().setModeloDF(TModeloDF::moNFe);
    nexo.Configuracoes().Geral().VersaoDF = TVersaoDF::ve310;
    ASSERT_TRUE(status().Executar());
    EXPECT_TRUE(envelope.contains(u"<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                                  "NfeStatusServico2\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"
                                  "</soap12:Header>"_s))
        << envelope.toStdString();
    EXPECT_EQ(acoes.last(), u"http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico2"_s);
    EXPECT_EQ(enderecos.last(), u"https://sp.exemplo/status2"_s);
    // The header element is the template's again for the next service.
    EXPECT_EQ(status().HeaderElement(), u"nfeCabecMsg"_s);
}

TEST_F(StatusServicoTest, EndpointTableMaySupplyServiceAndAction)
{
    // Both values come from the sections that the MG entries point to: the namespace of
    // nfeDadosMsg becomes the one listed under [SERVICOS] instead of the usual address.
    nexo.Configuracoes().WebServices().setUF(u"MG"_s);
    ASSERT_TRUE(status().Executar());
    EXPECT_EQ(acoes.last(), QString());  // "*": no SOAP action at all
    EXPECT_TRUE(envelope.contains(u"<nfeDadosMsg xmlns=\"urn:mg-status\">"_s));
}

TEST_F(StatusServicoTest, AnswerFieldsMessageAndFirstWait)
{
    proxima = resposta(retorno(108, u"2025-01-15T10:30:05-03:00"_s, 3));
    // A marker value: if it is still there after the call, the answer's tMed of 3 was not applied.
    nexo.Configuracoes().WebServices().AguardarConsultaRet = 777;
    EXPECT_FALSE(status().Executar());
    EXPECT_EQ(status().cStat, 108);
    // The message is xMotivo and xObs joined by a line break.
    EXPECT_EQ(status().Msg(), u"Servico em Operacao\r\nObs"_s);
    EXPECT_EQ(status().TMed, 3);
    EXPECT_EQ(status().verAplic, u"SVRS"_s);
    EXPECT_EQ(nexo.Configuracoes().WebServices().AguardarConsultaRet, 777u);  // not asked to adjust

    // The average time in seconds becomes the first wait in milliseconds, whatever the interval
    // between attempts (here the default 1000 ms).
    nexo.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
    ASSERT_EQ(nexo.Configuracoes().WebServices().IntervaloTentativas(), 1000u);
    // 3 seconds give 3000 ms and 40 give 40000, with no upper limit applied at that size. Zero
    // must overwrite the 40000 of the case before it, and -5 becomes 0 instead of wrapping round
    // to a huge unsigned number.
    const struct {
        int tMed;
        unsigned espera;
    } casos[] = {{3, 3000u}, {40, 40000u}, {0, 0u}, {-5, 0u}};
    for (const auto &caso : casos) {
        proxima = resposta(retorno(107, u"2025-01-15T10:30:05-03:00"_s, caso.tMed));
        EXPECT_TRUE(status().Executar());
        EXPECT_EQ(nexo.Configuracoes().WebServices().AguardarConsultaRet, caso.espera) << caso.tMed;
    }
}

TEST_F(StatusServicoTest, ClockRuleOfTheSharedAuthoriser)
{
    struct Caso {
        const char *nome;
        QString uf;
        QString dhRecbto;
        QString esperado;
    };
    // Against the fixed 10:30:00, an RS answer of 11:21:00 is 51 minutes ahead and loses one hour,
    // giving 10:21:00. 11:20:59 is 50 minutes and 59 seconds ahead, which counts as 50 whole
    // minutes and stays as it is. A clock that is behind is not corrected, nor is that of SP,
    // whose address is not the shared authoriser's.
    const Caso casos[] = {
        {"51 minutes fast", u"RS"_s, u"2025-01-15T11:21:00-03:00"_s, u"2025-01-15 10:21:00"_s},
        {"exactly 50 minutes", u"RS"_s, u"2025-01-15T11:20:59-03:00"_s, u"2025-01-15 11:20:59"_s},
        {"51 minutes behind", u"RS"_s, u"2025-01-15T09:39:00-03:00"_s, u"2025-01-15 09:39:00"_s},
        {"another authoriser", u"SP"_s, u"2025-01-15T11:21:00-03:00"_s, u"2025-01-15 11:21:00"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Changing the state also changes the section, and with it the address the answer seems to
        // come from.
        nexo.Configuracoes().WebServices().setUF(caso.uf);
        proxima = resposta(retorno(107, caso.dhRecbto));
        ASSERT_TRUE(status().Executar());
        EXPECT_EQ(status().dhRecbto.toString(u"yyyy-MM-dd HH:mm:ss"_s), caso.esperado);
    }
}

TEST_F(StatusServicoTest, FailuresLeaveTheComponentAsItWas)
{
    QList<TStatusNexoNFe> vistos;
    nexo.OnStatusChange = [&] { vistos << nexo.Status(); };
    // A cast to a reference throws if the object is of another type, so the test would fail here
    // instead of going on with a null pointer.
    auto &ssl = dynamic_cast<TDFeSSL &>(*nexo.SSL());
    // The TLS version chosen before the exchange must still be in force after it has failed.
    ssl.setSSLType(TSSLType::LT_TLSv1_3);

    // A SOAP body without the expected result element. The error text quotes the whole answer
    // after the opening lines.
    proxima = u"<soap:Envelope><soap:Body><outro/></soap:Body></soap:Envelope>"_s;
    EXPECT_EQ(mensagemDe([&] { status().Executar(); }),
              lead + u"Erro ao obter resposta do webservice.\r\n"_s + proxima);
    EXPECT_EQ(vistos, (QList<TStatusNexoNFe>{TStatusNexoNFe::stNFeStatusServico, TStatusNexoNFe::stIdle}));
    EXPECT_EQ(ssl.SSLType(), TSSLType::LT_TLSv1_3);
    // An answer did arrive, so this is not a connection failure although the exchange failed.
    EXPECT_FALSE(status().FalhaDeConexao());

    // A log handler that takes the error does not make the exchange a success.
    nexo.tomarErros = true;
    // With the error taken by the handler no exception leaves Executar, and False is the only sign
    // of the failure.
    EXPECT_FALSE(status().Executar());
    EXPECT_EQ(nexo.Status(), TStatusNexoNFe::stIdle);

    // No section for the state: the look-up's text, nothing sent.
    nexo.tomarErros = false;
    // The earlier runs of this test have recorded their addresses; the list must start empty to
    // prove that the next one sends nothing.
    enderecos.clear();
    nexo.Configuracoes().WebServices().setUF(u"RJ"_s);
    EXPECT_TRUE(mensagemDe([&] { status().Executar(); }).startsWith(u"Sessão \"NFCe_RJ_H\", não encontrada"_s));
    EXPECT_TRUE(enderecos.isEmpty());
    EXPECT_EQ(nexo.Status(), TStatusNexoNFe::stIdle);
}

// ---- against the local tax-authority server ----------------------------------------------------

class StatusServicoSefazTest : public SuiteComServidor {
protected:
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        // The base may have skipped the test, and the server must not be used in that case.
        if (IsSkipped())
            return;
        usarTabela(servidor->Url(u"ws/NFeStatusServico4.asmx"_s));
        nexo.usarCertificado(servidor->Arquivo(u"cliente.pfx"_s), ServidorSefazTeste::Senha());
        nexo.SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
    }
    // Takes the address as a parameter so that a test can point the component elsewhere between
    // two runs.
    void usarTabela(const QString &url) { nexo.usarTabela(u"[NFCe_SP_H]\nNfeStatusServico_4.00="_s + url + u'\n'); }
    TNFeStatusServico &status() { return nexo.WebServices().StatusServico(); }

    QTemporaryDir pasta;
    ComponenteNFe nexo{pasta.path()};
};

TEST_F(StatusServicoSefazTest, InOperationOverMutualTls)
{
    ASSERT_TRUE(status().Executar()) << status().RetornoWS().toStdString();
    EXPECT_EQ(status().cStat, 107);
    EXPECT_EQ(status().cUF, 35);
    // The line break after xMotivo is there even when the answer has no xObs.
    EXPECT_EQ(status().Msg(), u"Servico em Operacao\r\n"_s);
    EXPECT_FALSE(status().dhRecbto.isNull());

    const QJsonArray pedidos = servidor->Pedidos();
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject pedido = pedidos.first().toObject();
    EXPECT_EQ(pedido[u"servico"_s].toString(), u"NFeStatusServico4"_s);
    // The server reports the name in the client certificate it was shown, which proves that the
    // component identified itself in the TLS handshake.
    EXPECT_EQ(pedido[u"cliente"_s].toString(), u"commonName=LOJA TESTE:11222333000181"_s);
    EXPECT_EQ(pedido[u"schema"_s].toString(), u"ok"_s);
    EXPECT_FALSE(pedido[u"corpo"_s].toString().contains(u"Header"_s));
    // Request and answer saved under the exchange's time.
    EXPECT_TRUE(QFile::exists(pasta.filePath(u"20250115103000-ped-sta.xml"_s)));
    EXPECT_TRUE(QFile::exists(pasta.filePath(u"20250115103000-sta.xml"_s)));
}

TEST_F(StatusServicoSefazTest, OutOfOperationAnswersFalseWithTheAuthoritysText)
{
    // The scripted answers are used up in order, one for each call: 108 first, then 109.
    servidor->Roteiro(u"NFeStatusServico4"_s,
                      u"[{\"cStat\": 108, \"xMotivo\": \"Servico Paralisado Momentaneamente (curto prazo)\", "
                      "\"xObs\": \"Manutencao\"}, {\"cStat\": 109, \"xMotivo\": \"Servico Paralisado sem Previsao\"}]"_s);
    EXPECT_FALSE(status().Executar());
    EXPECT_EQ(status().cStat, 108);
    EXPECT_EQ(status().Msg(), u"Servico Paralisado Momentaneamente (curto prazo)\r\nManutencao"_s);
    EXPECT_FALSE(status().Executar());
    EXPECT_EQ(status().cStat, 109);
    // The second answer has no xObs, and the "Manutencao" of the first must not linger in the
    // message.
    EXPECT_EQ(status().Msg(), u"Servico Paralisado sem Previsao\r\n"_s);
    EXPECT_EQ(nexo.Status(), TStatusNexoNFe::stIdle);
}

TEST_F(StatusServicoSefazTest, TransportFailuresAreTheTemplatesErrorsAndTellConnectionFailures)
{
    // One second, shorter than the two-second delay in the time-out case; with a longer limit that
    // case would get an answer.
    nexo.Configuracoes().WebServices().setTimeOut(1000);
    struct Caso {
        const char *nome;
        QString roteiro;
        QString url;  // empty: the server's
        QString depoisDoLead;
        bool conexao;
        int pedidos;
    };
    // HTTP 500, a closed connection, a time-out and a refusal count as connection failures; an
    // answer that arrives but cannot be used does not. The request count tells the cases apart
    // too: the server saw the request in all but the refused one, which goes to another port.
    const Caso casos[] = {
        {"HTTP 500", u"[{\"falha\": \"http500\"}]"_s, {}, u"Erro Interno: 0\r\nErro HTTP: 500\r\n"_s, true, 1},
        {"not XML", u"[{\"falha\": \"xml-malformado\"}]"_s, {}, u"Erro ao obter resposta do webservice.\r\n"_s, false, 1},
        {"no result", u"[{\"falha\": \"sem-resultado\"}]"_s, {}, u"Erro ao obter resposta do webservice."_s, false, 1},
        {"closed", u"[{\"falha\": \"fechar\"}]"_s, {}, u"Erro Interno: 12030\r\n"_s, true, 1},
        {"time-out", u"[{\"falha\": \"atraso\", \"segundos\": 2}]"_s, {}, u"Erro Interno: 12002\r\n"_s, true, 1},
        {"refused", {}, u"https://127.0.0.1:1/ws/NFeStatusServico4.asmx"_s, u"Erro Interno: 12029\r\n"_s, true, 0},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clears the requests recorded for the case before, since the count checked below is for
        // this case alone.
        servidor->Limpar();
        if (!caso.roteiro.isEmpty())
            servidor->Roteiro(u"NFeStatusServico4"_s, caso.roteiro);
        usarTabela(caso.url.isEmpty() ? servidor->Url(u"ws/NFeStatusServico4.asmx"_s) : caso.url);
        const QString mensagem = mensagemDe([&] { status().Executar(); });
        // Only the beginning is compared; what follows it in the message is left open.
        EXPECT_TRUE(mensagem.startsWith(lead + caso.depoisDoLead)) << mensagem.toStdString();
        // The flag has to be set anew on each run: the cases go from true to false and back to
        // true on the same service object.
        EXPECT_EQ(status().FalhaDeConexao(), caso.conexao);
        EXPECT_EQ(servidor->Pedidos().size(), caso.pedidos);
        EXPECT_EQ(nexo.Status(), TStatusNexoNFe::stIdle);
    }
}

TEST_F(StatusServicoSefazTest, ExpiredCertificateSendsNothing)
{
    // Replaces the valid certificate from SetUp. The expiry date is checked before any connection
    // is made, so the server records nothing and the error is not reported as a connection
    // failure.
    nexo.usarCertificado(servidor->Arquivo(u"vencido.pfx"_s), ServidorSefazTeste::Senha());
    EXPECT_EQ(mensagemDe([&] { status().Executar(); }), lead + u"Data de Validade do Certificado já expirou: 31/01/2020"_s);
    EXPECT_EQ(servidor->Pedidos().size(), 0);
    EXPECT_FALSE(status().FalhaDeConexao());
}

}  // namespace
