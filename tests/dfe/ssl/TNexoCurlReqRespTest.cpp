/*
 * Exercises the libcurl transport over real TLS connections to a local Python server, first
 * directly through the request object and then through the SSL facade. The suite creates its
 * certificates and starts the server once; each test then loads the client certificate from memory
 * and hands it, with its key, to a fresh request. Failures are judged by numeric connection codes
 * and by the HTTP status, which the request keeps after it raises. The later tests cover
 * redirections, the facade's error text, sending on a thread, and a certificate that is itself
 * downloaded and cached.
 */
#include "CertificadosTeste.h"

#include "dfe/ssl/ENexoWinReqResp.h"
#include "dfe/ssl/TDFeSSLHttpClass.h"
#include "dfe/ssl/TDFeOpenSSL.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/TNexoCurlReqResp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

// A test CA, a server certificate for 127.0.0.1 and a client PFX, made with the openssl command, and
// the HTTPS peer that demands the client certificate.
class TransporteCurlTest : public ::testing::Test {
protected:
    // An early return here, for a missing tool or a failed command, leaves porta at 0. SetUp takes
    // that as the sign to skip, so a machine without openssl or python3 skips these tests instead
    // of failing them.
    static void SetUpTestSuite()
    {
        pasta = new QTemporaryDir;
        const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
        const QString python = QStandardPaths::findExecutable(u"python3"_s);
        if (openssl.isEmpty() || python.isEmpty())
            return;
        auto rodar = [&](const QStringList &args) { return teste::rodar(openssl, args, pasta->path()); };
        QFile ext(pasta->filePath(u"srv.ext"_s));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1\n");
        ext.close();
        // The order matters, and the chain stops at the first failure: the CA must exist before it
        // can sign the server and client requests, and the client certificate must be signed
        // before it is packed with its key into cli.pfx. The -nodes option leaves the keys
        // unencrypted, so no command waits for a passphrase. The client's common name is the text
        // the server later echoes as cliente.
        const bool ok =
            rodar({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"ca.key"_s, u"-out"_s,
                   u"ca.pem"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=AC TESTE"_s})
            && rodar({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"srv.key"_s, u"-out"_s,
                      u"srv.csr"_s, u"-subj"_s, u"/CN=127.0.0.1"_s})
            && rodar({u"x509"_s, u"-req"_s, u"-in"_s, u"srv.csr"_s, u"-CA"_s, u"ca.pem"_s, u"-CAkey"_s, u"ca.key"_s,
                      u"-CAcreateserial"_s, u"-out"_s, u"srv.pem"_s, u"-days"_s, u"2"_s, u"-extfile"_s, u"srv.ext"_s})
            && rodar({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"cli.key"_s, u"-out"_s,
                      u"cli.csr"_s, u"-subj"_s, u"/CN=LOJA TESTE:11222333000181"_s})
            && rodar({u"x509"_s, u"-req"_s, u"-in"_s, u"cli.csr"_s, u"-CA"_s, u"ca.pem"_s, u"-CAkey"_s, u"ca.key"_s,
                      u"-CAcreateserial"_s, u"-out"_s, u"cli.pem"_s, u"-days"_s, u"2"_s})
            && rodar({u"pkcs12"_s, u"-export"_s, u"-in"_s, u"cli.pem"_s, u"-inkey"_s, u"cli.key"_s, u"-out"_s,
                      u"cli.pfx"_s, u"-passout"_s, u"pass:1234"_s});
        if (!ok)
            return;
        servidor = new QProcess;
        // The server gets its certificate, its key and the CA against which it checks clients. The
        // result is the port it listens on, or 0 if it did not start.
        porta = teste::iniciarServidorTls(
            *servidor, {pasta->filePath(u"srv.pem"_s), pasta->filePath(u"srv.key"_s), pasta->filePath(u"ca.pem"_s)});
    }

    static void TearDownTestSuite()
    {
        // The server is null when the setup returned early. Otherwise it is killed and waited for
        // before its directory is deleted.
        if (servidor) {
            servidor->kill();
            servidor->waitForFinished();
        }
        delete servidor;
        servidor = nullptr;
        delete pasta;
        pasta = nullptr;
    }

    void SetUp() override
    {
        // Skipping inside SetUp also keeps the test body from running, so no test sees a missing
        // server.
        if (porta == 0)
            GTEST_SKIP() << "openssl or python3 missing, or the test server did not start";
        QFile pfx(pasta->filePath(u"cli.pfx"_s));
        ASSERT_TRUE(pfx.open(QIODevice::ReadOnly));
        ssl.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        // The PFX goes in as bytes and not as a path, so the key reaches TLS from memory.
        ssl.setDadosPFX(pfx.readAll());
        ssl.setSenha(u"1234"_s);
        ssl.CarregarCertificado();
        // The cast to a reference throws if the provider is of another class, so it depends on
        // cryOpenSSL having been chosen above. The certificate is loaded first because the two
        // handles are read from the provider right afterwards.
        auto &provedor = dynamic_cast<TDFeOpenSSL &>(ssl.SSLCryptClass());
        req.Certificado = provedor.Certificado();
        req.ChavePrivada = provedor.ChavePrivada();
        req.ArquivoCA = pasta->filePath(u"ca.pem"_s);
        req.MimeType = u"application/soap+xml"_s;
    }

    QString url(const QString &caminho) const { return u"https://127.0.0.1:%1/%2"_s.arg(porta).arg(caminho); }

    // Runs the member req and turns the outcome into text: the message of the exception, or a
    // fixed phrase when none was raised. The answer body is discarded, while the codes stay in req
    // for the caller to check.
    QString falha()
    {
        try {
            req.Execute();
        } catch (const ENexoWinReqResp &e) {
            return e.mensagem();
        }
        return u"(sem falha)"_s;
    }

    // These three belong to the suite and are shared by its tests, while ssl and req below are new
    // for each test.
    static inline QTemporaryDir *pasta = nullptr;
    static inline QProcess *servidor = nullptr;
    static inline int porta = 0;
    // Declared before req and therefore destroyed after it, so the facade that supplied the
    // certificate and key outlives the request holding them.
    TDFeSSL ssl;
    TNexoCurlReqResp req;
};

TEST_F(TransporteCurlTest, MutualTlsRoundTripWithTheKeyFromMemory)
{
    req.Url = url(u"status"_s);
    // The header value is sent between quotes with an inner quote doubled: urn:a"b leaves as
    // "urn:a""b", which is what the server echoes in acao.
    req.SOAPAction = u"urn:a\"b"_s;
    req.Data = "<env/>";
    const QByteArray resposta = req.Execute();
    EXPECT_EQ(req.HttpResultCode, 200);
    EXPECT_EQ(req.InternalErrorCode, 0);
    EXPECT_TRUE(resposta.contains("metodo=\"POST\"")) << resposta.constData();
    EXPECT_TRUE(resposta.contains("acao='\"urn:a\"\"b\"'")) << resposta.constData();
    EXPECT_TRUE(resposta.contains("tipo=\"application/soap+xml; charset=utf-8\"")) << resposta.constData();
    // The body <env/> has 6 bytes, so the length shows that nothing was added to it or cut from
    // it.
    EXPECT_TRUE(resposta.contains("tamanho=\"6\""));
    EXPECT_TRUE(resposta.contains("cliente=\"LOJA TESTE:11222333000181\""));
}

// The facade's bare request: the caller's body goes as it stands, the answer and its status stay in the
// transport, and a failing status raises nothing.
TEST_F(TransporteCurlTest, FacadeHttpMethodLeavesTheAnswerInTheTransport)
{
    ssl.setSSLHttpLib(TSSLHttpLib::httpWinHttp);
    ssl.setArquivoCA(pasta->filePath(u"ca.pem"_s));
    // Taken after setSSLHttpLib so that it refers to the transport chosen there. The body is
    // placed and the answer read through this reference, since HTTPMethod carries neither.
    TDFeSSLHttpClass &transporte = ssl.SSLHttpClass();
    transporte.Clear();
    transporte.DataReq = "<pedido/>";
    ssl.HTTPMethod(u"POST"_s, url(u"status"_s));
    EXPECT_EQ(ssl.HTTPResultCode(), 200);
    EXPECT_TRUE(transporte.DataResp.contains("metodo=\"POST\"")) << transporte.DataResp.constData();
    EXPECT_TRUE(transporte.DataResp.contains("tamanho=\"9\""));
    EXPECT_TRUE(transporte.DataResp.contains("cliente=\"LOJA TESTE:11222333000181\""));

    transporte.Clear();
    EXPECT_NO_THROW(ssl.HTTPMethod(u"GET"_s, url(u"500"_s)));
    // The status is the one sign of failure on this path, so a caller of HTTPMethod has to look at
    // it.
    EXPECT_EQ(ssl.HTTPResultCode(), 500);
    EXPECT_EQ(transporte.DataResp, "<Fault>falha</Fault>");
}

TEST_F(TransporteCurlTest, FailuresKeepTheirConnectionClassification)
{
    struct Caso {
        const char *nome;
        std::function<void(TNexoCurlReqResp &)> preparar;
        QList<int> codigos;
    };
    // A port that was free and is closed again: the connection is refused.
    quint16 portaFechada = 0;
    {
        // The zeroed address asks the system for a free port, getsockname reads which one it gave,
        // and closing the socket leaves that port with no listener.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        ::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco);
        ::getsockname(s, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
        portaFechada = ntohs(endereco.sin_port);
        ::close(s);
    }
    // Each case changes a request that would otherwise succeed. The untrusted server is made by
    // naming the client's certificate as the CA, which did not sign the server's. For a missing
    // client certificate either of two codes is accepted.
    const Caso casos[] = {
        {"no client certificate", [&](TNexoCurlReqResp &r) { r.Certificado = nullptr; r.ChavePrivada = nullptr; r.Url = url(u"status"_s); }, {12030, 12157}},
        {"server not trusted", [&](TNexoCurlReqResp &r) { r.ArquivoCA = pasta->filePath(u"cli.pem"_s); r.Url = url(u"status"_s); }, {12175}},
        {"refused", [&](TNexoCurlReqResp &r) { r.Url = u"https://127.0.0.1:%1/status"_s.arg(portaFechada); }, {12029}},
        {"time-out", [&](TNexoCurlReqResp &r) { r.TimeOut = 500; r.Url = url(u"lento"_s); }, {12002}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Works on a copy that is swapped into req, because falha runs the member. The second swap
        // puts the original back, so a case never inherits the settings of the one before.
        TNexoCurlReqResp r = req;
        caso.preparar(r);
        std::swap(req, r);
        const QString mensagem = falha();
        EXPECT_TRUE(caso.codigos.contains(req.InternalErrorCode)) << req.InternalErrorCode << " " << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(u"Erro: %1 - "_s.arg(req.InternalErrorCode))) << mensagem.toStdString();
        // None of these cases gets as far as an HTTP answer, so the status stays 0.
        EXPECT_EQ(req.HttpResultCode, 0);
        std::swap(req, r);
    }
    EXPECT_EQ(TNexoCurlReqResp::GetWinInetError(12029), u"Erro: 12029 - Conexão com o Servidor falhou"_s);
}

// TimeOut bounds each wait for the next byte, not the whole exchange: an answer that keeps coming
// is taken however long it takes, one that stops for TimeOut is given up.
TEST_F(TransporteCurlTest, TimeOutIsPerWaitNotForTheWholeAnswer)
{
    struct Caso {
        const char *caminho;
        int codigo;  // 0: answered
    };
    // With a TimeOut of 1000 ms, gotejando keeps sending and is read to its end, lento sends
    // nothing for 3 s, and emudece falls silent for longer than the limit.
    const Caso casos[] = {{"gotejando", 0}, {"lento", 12002}, {"emudece", 12002}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.caminho);
        req.TimeOut = 1000;
        req.Url = url(QString::fromLatin1(caso.caminho));
        QElapsedTimer relogio;
        relogio.start();
        const QString mensagem = falha();
        EXPECT_EQ(req.InternalErrorCode, caso.codigo) << mensagem.toStdString();
        if (caso.codigo == 0) {
            EXPECT_EQ(mensagem, u"(sem falha)"_s);
            // More than 1500 ms have passed against a limit of 1000, which proves that the limit
            // does not cover the whole exchange.
            EXPECT_GT(relogio.elapsed(), 1500);  // longer than TimeOut in all
        } else {
            // The bound sits just under the server's 3 s, so a client that waited for the server
            // to speak again would fail here.
            EXPECT_LT(relogio.elapsed(), 2900);  // given up before the server spoke again
        }
    }
}

TEST_F(TransporteCurlTest, AnswersOfAnyStatusComeBackWithTheirCode)
{
    req.Url = url(u"500"_s);
    // Execute returns the body of a 500 just as it does that of a 200, and does not require it to
    // be XML. Judging the status is left to the caller, through HttpResultCode.
    EXPECT_EQ(req.Execute(), "<Fault>falha</Fault>");
    EXPECT_EQ(req.HttpResultCode, 500);
    req.Url = url(u"texto"_s);
    EXPECT_EQ(req.Execute(), "isto nao e XML");
    EXPECT_EQ(req.HttpResultCode, 200);
}

TEST_F(TransporteCurlTest, RedirectionsAreFollowedByHandUpToTen)
{
    req.Url = url(u"redir"_s);
    req.Data = "<env/>";
    const QByteArray resposta = req.Execute();
    EXPECT_TRUE(resposta.contains("metodo=\"GET\"")) << resposta.constData();  // POST answered 302 goes on as GET
    EXPECT_EQ(req.HttpResultCode, 200);

    // A copy carries over the certificate, the key and the CA, so just the address and the method
    // need changing.
    TNexoCurlReqResp laco = req;
    laco.Url = url(u"loop"_s);
    laco.Method = u"GET"_s;
    laco.Execute();
    // Reaching the limit raises nothing: the last redirection answer is returned as the result,
    // with its own status.
    EXPECT_EQ(laco.HttpResultCode, 302);  // the 11th redirection is not followed
}

// A plain TCP listener on loopback that never answers: any connection made to it is counted.
class ServidorClaro {
public:
    // Port 0 asks the system for a free port, and getsockname tells which one it was. After listen
    // the system completes connections by itself, so one is noticed later even though nothing was
    // accepting when it arrived.
    ServidorClaro()
    {
        s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        ::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco);
        ::listen(s, 8);
        ::getsockname(s, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
        // Remains 0 if the bind failed, which the test asserts against before using the address.
        porta = ntohs(endereco.sin_port);
    }
    ~ServidorClaro() { ::close(s); }
    // Takes the connections made since the last call.
    bool recebeuConexao() const
    {
        bool recebeu = false;
        // The zero time-out makes poll return at once. Each waiting connection is accepted and
        // closed, and the loop ends when the queue is empty, so one call does not report the
        // connections of an earlier one.
        for (pollfd p{s, POLLIN, 0}; ::poll(&p, 1, 0) > 0; p.revents = 0) {
            ::close(::accept(s, nullptr, nullptr));
            recebeu = true;
        }
        return recebeu;
    }
    int s = -1;
    quint16 porta = 0;
};

TEST_F(TransporteCurlTest, RedirectionFromHttpsToAnotherSchemeIsRefusedBeforeSending)
{
    ServidorClaro claro;
    ASSERT_NE(claro.porta, 0);
    const QString http = u"http://127.0.0.1:%1/recebe"_s.arg(claro.porta);
    // The five redirection statuses are tried with the same http address. Then the scheme is
    // written in capitals, to show that the comparison ignores case, and last comes a scheme other
    // than http.
    const struct {
        int codigo;
        QString destino;
    } casos[] = {
        {301, http}, {302, http}, {303, http}, {307, http}, {308, http},
        {302, u"HTTP://127.0.0.1:%1/recebe"_s.arg(claro.porta)},
        {302, u"ftp://127.0.0.1:%1/recebe"_s.arg(claro.porta)},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        SCOPED_TRACE(caso.destino.toStdString());
        TNexoCurlReqResp r = req;
        // Limits the wait in case a request did reach the plain listener, which accepts
        // connections but never answers.
        r.TimeOut = 1500;
        r.Data = "<NFe>documento</NFe>";
        // The destination is percent-encoded as a whole, because its colon and slashes have to
        // travel as the value of one query parameter.
        r.Url = url(u"para?codigo=%1&destino=%2"_s.arg(caso.codigo).arg(QString::fromLatin1(QUrl::toPercentEncoding(caso.destino))));
        std::swap(req, r);
        EXPECT_EQ(falha().toStdString(), "Falha Enviando a Requisição. Erro: 12040 - Redirecionamento de uma conexão "
                                         "segura (HTTPS) para uma conexão não segura recusado");
        EXPECT_EQ(req.InternalErrorCode, 12040);
        // The status is that of the redirection itself: the server did answer, and the refusal
        // came after its Location was read.
        EXPECT_EQ(req.HttpResultCode, caso.codigo);
        std::swap(req, r);
        // The decisive check: the error alone would not show whether a connection to the plain
        // address had been opened before the refusal.
        EXPECT_FALSE(claro.recebeuConexao());
    }
}

TEST_F(TransporteCurlTest, RedirectionFromHttpsToHttpsIsFollowed)
{
    // Both forms end at the same https address, one written in full and one without a scheme.
    const QString casos[] = {
        url(u"status"_s),
        u"//127.0.0.1:%1/status"_s.arg(porta),  // takes the scheme it came from
    };
    for (const QString &destino : casos) {
        SCOPED_TRACE(destino.toStdString());
        TNexoCurlReqResp r = req;
        r.Method = u"GET"_s;
        r.Url = url(u"para?codigo=307&destino=%1"_s.arg(QString::fromLatin1(QUrl::toPercentEncoding(destino))));
        const QByteArray resposta = r.Execute();
        EXPECT_EQ(r.HttpResultCode, 200);
        // The client certificate has to be presented on the redirected request too, otherwise this
        // server would not name the client.
        EXPECT_TRUE(resposta.contains("cliente=\"LOJA TESTE:11222333000181\"")) << resposta.constData();
    }
}

TEST_F(TransporteCurlTest, FacadeSendsUnderItsLockAndComposesTheError)
{
    // SetUp has already loaded the certificate. It is unloaded here so that the check after the
    // send shows that Enviar loads it by itself.
    ssl.DescarregarCertificado();
    ssl.setArquivoCA(pasta->filePath(u"ca.pem"_s));
    ssl.setSSLHttpLib(TSSLHttpLib::httpWinHttp);  // the default row's value: served by libcurl
    const QString resposta = ssl.Enviar(u"<env/>"_s, url(u"status"_s), u"urn:acao"_s);
    EXPECT_TRUE(ssl.CertificadoLido());  // loaded before the send
    EXPECT_TRUE(resposta.contains(u"tipo=\"application/soap+xml; charset=utf-8\""_s)) << resposta.toStdString();
    EXPECT_TRUE(resposta.contains(u"cliente=\"LOJA TESTE:11222333000181\""_s));

    const auto erroDe = teste::mensagemDe;
    const QString u500 = url(u"500"_s);
    // The text is put together from the internal code, the HTTP status, the URL, the transport's
    // message and the answer body. Here the connection worked, so the internal code is 0 and the
    // message line is empty, while the body follows at the end.
    EXPECT_EQ(erroDe([&] { ssl.Enviar(u"<env/>"_s, u500, u"a"_s); }),
              u"Erro Interno: 0\r\nErro HTTP: 500\r\nURL: "_s + u500 + u"\r\n\r\n<Fault>falha</Fault>"_s);
    // With the last argument false the status is not judged: the same 500 gives back its body and
    // the code stays readable afterwards.
    EXPECT_EQ(ssl.Enviar(u"<env/>"_s, u500, u"a"_s, QString(), QString(), false), u"<Fault>falha</Fault>"_s);
    EXPECT_EQ(ssl.HTTPResultCode(), 500);

    // Nothing is expected to listen on port 1, so the connection is refused. In the composed text
    // the transport's message is now filled in and the body after it is empty.
    const QString recusada = u"https://127.0.0.1:1/status"_s;
    EXPECT_EQ(erroDe([&] { ssl.Enviar(u"<env/>"_s, recusada, u"a"_s); }),
              u"Erro Interno: 12029\r\nErro HTTP: 0\r\nURL: "_s + recusada
                  + u"\r\nFalha Enviando a Requisição. Erro: 12029 - Conexão com o Servidor falhou\r\n"_s);
    EXPECT_EQ(ssl.InternalErrorCode(), 12029);

    // Without the client certificate nothing is loaded and this server closes the connection.
    ssl.DescarregarCertificado();
    // This setting keeps Enviar from loading the certificate that was just unloaded, as the check
    // on CertificadoLido confirms.
    ssl.setUseCertificateHTTP(false);
    const QString semCertificado = erroDe([&] { ssl.Enviar(u"<env/>"_s, url(u"status"_s), u"a"_s); });
    EXPECT_FALSE(ssl.CertificadoLido());
    EXPECT_TRUE(ssl.InternalErrorCode() == 12030 || ssl.InternalErrorCode() == 12157) << semCertificado.toStdString();

    ssl.setSSLHttpLib(TSSLHttpLib::httpNone);  // the base transport sends nothing
    // Neither code is set because nothing was sent, yet the missing success status is still
    // reported as an error, with both numbers at 0.
    EXPECT_EQ(erroDe([&] { ssl.Enviar(u"<env/>"_s, u"https://x/"_s, u"a"_s); }),
              u"Erro Interno: 0\r\nErro HTTP: 0\r\nURL: https://x/\r\n\r\n"_s);
}

TEST_F(TransporteCurlTest, SendThreadValidatesAndEndsAtTheDeadline)
{
    ssl.setArquivoCA(pasta->filePath(u"ca.pem"_s));
    ssl.setSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    // From here on Enviar does its work on a separate thread and prefixes that thread's errors
    // with "Erro na thread de envio".
    ssl.setTimeOutPorThread(true);
    ssl.setTimeOut(1000);
    EXPECT_TRUE(ssl.Enviar(u"<env/>"_s, url(u"status"_s), u"a"_s).contains(u"cliente=\"LOJA TESTE:11222333000181\""_s));

    // The validar argument is the one that suppressed the error for a 500 in the test above. It is
    // passed through here to show that it has no such effect when the send runs on a thread.
    auto erroDe = [&](const QString &endereco, bool validar) {
        return teste::mensagemDe([&] { ssl.Enviar(u"<env/>"_s, endereco, u"a"_s, QString(), QString(), validar); });
    };
    // The status is always validated on this road.
    EXPECT_TRUE(erroDe(url(u"500"_s), false).startsWith(u"Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 500\r\n"_s));
    // An empty address is turned down by the send thread's parameter check, so the message has no
    // thread prefix and no codes.
    EXPECT_EQ(erroDe(QString(), true), u"TDFeSendThread, parâmetros inválidos"_s);
    // The server answers after 3 s: the send ends by the deadline (or by the transport's own time-out).
    const QString tarde = erroDe(url(u"lento"_s), true);
    EXPECT_TRUE(tarde == u"Timeout - Não foi possível obter a resposta do servidor"_s
                || (tarde.startsWith(u"Erro na thread de envio: Erro Interno: 12002"_s)))
        << tarde.toStdString();
}

// A certificate kept at an https address, with its local cache file.
TEST_F(TransporteCurlTest, CertificateFromAnAddressWithItsCache)
{
    // The directory the second server hands files out from. The PFX files are made straight into
    // it.
    QTemporaryDir servida;
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    // Makes a self-signed certificate for the given CNPJ and number of days, packs it as nome.pfx
    // and returns its bytes. If openssl fails there is no file to open, and the result is empty.
    auto fazerPfx = [&](const QString &nome, const QString &cnpj, int dias) {
        QProcess p;
        p.setWorkingDirectory(servida.path());
        p.start(openssl, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, nome + u".key"_s,
                          u"-out"_s, nome + u".pem"_s, u"-days"_s, QString::number(dias), u"-subj"_s,
                          u"/CN=LOJA TESTE:"_s + cnpj});
        p.waitForFinished(60000);
        p.start(openssl, {u"pkcs12"_s, u"-export"_s, u"-in"_s, nome + u".pem"_s, u"-inkey"_s, nome + u".key"_s,
                          u"-out"_s, nome + u".pfx"_s, u"-passout"_s, u"pass:1234"_s});
        p.waitForFinished(60000);
        QFile f(servida.filePath(nome + u".pfx"_s));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // Two certificates of the same company that differ in remaining days, 20 and 10, and then one
    // of another company. The bytes of the third are not kept, because it is just served and
    // refused.
    const QByteArray vinte = fazerPfx(u"vinte"_s, u"11222333000181"_s, 20);
    const QByteArray dez = fazerPfx(u"dez"_s, u"11222333000181"_s, 10);
    fazerPfx(u"outra"_s, u"11444777000161"_s, 20);
    ASSERT_FALSE(vinte.isEmpty());

    // A second server with the client certificate optional: the facade that downloads its
    // certificate has none to present yet.
    QProcess semExigencia;
    const int portaArquivos =
        teste::iniciarServidorTls(semExigencia, {pasta->filePath(u"srv.pem"_s), pasta->filePath(u"srv.key"_s),
                                                 pasta->filePath(u"ca.pem"_s), u"opcional"_s, servida.path()});
    ASSERT_NE(portaArquivos, 0);
    auto endereco = [&](const QString &nome) { return u"https://127.0.0.1:%1/arquivo/%2"_s.arg(portaArquivos).arg(nome); };

    // The test does not create the cache directory, so the first download has to.
    const QString cache = pasta->filePath(u"cache/certificado.pfx"_s);
    TDFeSSL baixa;
    baixa.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    baixa.setSSLHttpLib(TSSLHttpLib::httpWinINet);
    baixa.setArquivoCA(pasta->filePath(u"ca.pem"_s));
    baixa.setSenha(u"1234"_s);
    // Resets all three sources before a load. A successful download leaves its bytes in DadosPFX
    // and empties the other two, so without this the next load would start from the old bytes.
    // With an address set, ArquivoPFX names the cache file.
    auto fontes = [&](const QString &url) {
        baixa.setDadosPFX({});
        baixa.setURLPFX(url);
        baixa.setArquivoPFX(cache);
    };
    // Returns the message of the exception, or "(sem falha)" when the load succeeds.
    auto erroDe = [&] { return teste::mensagemDe([&] { baixa.CarregarCertificado(); }); };

    // Downloaded, then the bytes are the source; the cache file is the owner's alone.
    fontes(endereco(u"vinte.pfx"_s));
    baixa.CarregarCertificado();
    EXPECT_EQ(baixa.CertCNPJ(), u"11222333000181"_s);
    EXPECT_TRUE(baixa.URLPFX().isEmpty());
    EXPECT_TRUE(baixa.ArquivoPFX().isEmpty());
    EXPECT_EQ(baixa.DadosPFX(), vinte);
    // The user flags are masked out because Qt reports them for the current user alongside the
    // owner's. What remains must be read and write for the owner and nothing for group or others.
    EXPECT_EQ(QFile::permissions(cache) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Expiring in 20 days: the cache serves, whatever the address says now.
    QFile arquivoCache(cache);
    ASSERT_TRUE(arquivoCache.open(QIODevice::ReadWrite));
    // Makes the file three days old, so the load below cannot succeed merely because the cache was
    // written today.
    arquivoCache.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    arquivoCache.close();
    // The server has no nada.pfx, so a load that went to this address would end in the 404 seen
    // further down. Success therefore means that the cache was used.
    fontes(endereco(u"nada.pfx"_s));
    EXPECT_EQ(erroDe(), u"(sem falha)"_s);

    // Expiring in 10 days: only on the day it was written.
    QFile::remove(cache);
    QFile escrita(cache);
    ASSERT_TRUE(escrita.open(QIODevice::WriteOnly));
    // Written by hand with the certificate of 10 days, so the file's date is today and it still
    // serves without a download.
    escrita.write(dez);
    escrita.close();
    fontes(endereco(u"nada.pfx"_s));
    EXPECT_EQ(erroDe(), u"(sem falha)"_s);
    // Opened for reading and writing so that the contents survive. Just the date moves, to
    // yesterday, and that alone makes the next load go to the address.
    ASSERT_TRUE(escrita.open(QIODevice::ReadWrite));
    escrita.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    escrita.close();
    fontes(endereco(u"nada.pfx"_s));
    EXPECT_EQ(erroDe(), u"Http erro 404, baixando Certificado de "_s + endereco(u"nada.pfx"_s));
    EXPECT_FALSE(baixa.CertificadoLido());

    // Another company's certificate is refused; the cache and the sources stay as they were.
    fontes(endereco(u"outra.pfx"_s));
    // The cache is still a day old, so the download takes place and brings CNPJ 11444777000161
    // where 11222333000181 is the current one.
    EXPECT_EQ(erroDe(), u"CNPJ do Certificado obtido de "_s + endereco(u"outra.pfx"_s) + u" é diferente do CNPJ atual"_s);
    EXPECT_FALSE(baixa.CertificadoLido());
    // The address is kept and no bytes are stored, in contrast with a successful download, so a
    // refused certificate leaves no trace among the sources.
    EXPECT_EQ(baixa.URLPFX(), endereco(u"outra.pfx"_s));
    EXPECT_TRUE(baixa.DadosPFX().isEmpty());
    QFile mantido(cache);
    ASSERT_TRUE(mantido.open(QIODevice::ReadOnly));
    // The cache must still hold the earlier certificate byte for byte, which means that the CNPJ
    // is checked before the file is written.
    EXPECT_EQ(mantido.readAll(), dez);

    // The key never travels in the clear.
    QFile::remove(cache);
    // The cache was removed first so that it cannot satisfy the load. The address is that of a
    // file which exists on the server and loaded earlier over https, so the scheme is what makes
    // the difference.
    fontes(u"http://127.0.0.1:%1/arquivo/vinte.pfx"_s.arg(portaArquivos));
    EXPECT_EQ(erroDe(), u"Certificado obtido de http://127.0.0.1:%1/arquivo/vinte.pfx é inválido"_s.arg(portaArquivos));

    semExigencia.kill();
    semExigencia.waitForFinished();
}

}  // namespace
}  // namespace kivo
