/*
 * Exercises HttpClient over real sockets on 127.0.0.1. A test queues replies on a loopback server,
 * sends requests through the client, and compares both the response and the request as the server
 * recorded it. This pins down two outcomes: an HTTP status, even 500, comes back as a response to
 * judge, while a failed exchange or unusable address throws an HttpError with a kind. Malformed
 * headers are refused with invalid_argument before anything is sent.
 */
#include "platform/http/HttpClient.h"

#include "platform/http/HttpError.h"
#include "platform/http/LoopbackHttpServer.h"
#include "platform/http/LoopbackHttpsServer.h"
#include "platform/money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

using kivo::HttpClient;
using kivo::HttpError;
using kivo::HttpHeaders;
using kivo::test::LoopbackHttpServer;
using kivo::test::LoopbackHttpsServer;

namespace {

// A port nothing listens on: bound once, then released.
int closedPort()
{
    // The number is copied out before probe's destructor closes the socket, so a later connect to
    // it is refused unless another program takes the port in between.
    LoopbackHttpServer probe;
    return probe.port();
}

// Exceptions of other types pass through and fail the test. When nothing is thrown the failure is
// recorded first; Kind::Other is then returned just to have a value, so a missing error cannot
// pass where Other is expected.
HttpError::Kind failureKind(const std::function<void()> &request)
{
    try {
        request();
    } catch (const HttpError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "no HttpError";
    return HttpError::Kind::Other;
}

TEST(HttpClientTest, PostSendsMethodPathHeadersAndBodyAsGiven)
{
    LoopbackHttpServer server;
    server.queue({201, R"({"key":"x"})", "application/json"});
    // The explicit length 2 keeps the NUL byte, where a plain literal would end. A client that
    // handled the body as a C string would cut it there.
    const QByteArray body = QStringLiteral(R"({"text":"ação \"aspas\" 🤝"})").toUtf8() + QByteArray("\0\x01", 2);
    HttpClient client;
    const auto response = client.post(server.url() + "/message/sendText/loja%20um?x=1",
                                      {{"apikey", "segredo"}, {"Content-Type", "application/json"}}, body);
    EXPECT_EQ(response.status, 201);
    EXPECT_TRUE(response.isSuccess());
    EXPECT_EQ(response.body, R"({"key":"x"})");
    EXPECT_EQ(response.header("content-type"), "application/json");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    // "%20" must arrive as written, neither decoded nor turned into "%2520", and the query must
    // stay attached.
    EXPECT_EQ(requests[0].path, "/message/sendText/loja%20um?x=1");
    EXPECT_EQ(requests[0].header("apikey"), "segredo");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    // The caller's Content-Type must replace a default of the HTTP library, not be sent beside it.
    EXPECT_EQ(requests[0].headerCount("Content-Type"), 1);
    EXPECT_EQ(requests[0].body, body);
}

TEST(HttpClientTest, GetAndLargeBodiesGoWithoutWaiting)
{
    LoopbackHttpServer server;
    server.queue({200, "pong"});
    HttpClient client;
    const auto response = client.get(server.url() + "/ping", {{"Accept", "text/plain"}});
    EXPECT_EQ(response.body, "pong");
    // value(0) yields an empty Request when nothing was recorded, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(server.requests().value(0).method, "GET");
    EXPECT_TRUE(server.requests().value(0).body.isEmpty());

    // 3 MiB is 3,145,728 bytes, far more than the server's 64 KiB receive buffer, so the body
    // arrives in many pieces. No reply is queued for it, hence the default 200.
    const QByteArray big(3 * 1024 * 1024, 'A');
    const auto echo = client.post(server.url() + "/big", {{"Content-Type", "text/plain"}}, big);
    EXPECT_EQ(echo.status, 200);
    EXPECT_EQ(server.requests().value(1).body.size(), big.size());
    // A client that sends "Expect: 100-continue" waits for an interim answer before a large body.
    // This server gives none, so the header would cost a pause.
    EXPECT_TRUE(server.requests().value(1).header("Expect").isEmpty());
}

TEST(HttpClientTest, ErrorStatusesAreAnswersTheCallerJudges)
{
    LoopbackHttpServer server;
    // Replies are taken in queue order: 500 for the post, 404 for the first get, 302 for the
    // second.
    server.queue({500, "erro interno"});
    server.queue({404, ""});
    server.queue({302, ""});
    HttpClient client;
    const QString url = server.url() + "/x?apikey=secreta";
    const auto failed = client.post(url, {}, "{}");
    EXPECT_EQ(failed.status, 500);
    EXPECT_FALSE(failed.isSuccess());
    try {
        // The full address goes in with its query, yet the key's value must not come out in the
        // message.
        failed.requireSuccess(url);
        ADD_FAILURE() << "no error for 500";
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Status);
        EXPECT_FALSE(e.isTransport());
        EXPECT_EQ(e.status(), 500);
        EXPECT_EQ(e.body(), "erro interno");
        EXPECT_TRUE(e.message().contains("500"));
        EXPECT_FALSE(e.message().contains("secreta"));
    }
    EXPECT_EQ(client.get(url).status, 404);
    EXPECT_EQ(client.get(url).status, 302);  // redirects are not followed
    // Three calls made three requests, so no error status was retried.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST(HttpClientTest, NoAnswerIsATransportErrorOfItsKind)
{
    HttpClient client;
    client.setConnectTimeoutMs(2000);
    const int port = closedPort();
    EXPECT_EQ(failureKind([&] { client.get(QStringLiteral("http://127.0.0.1:%1/").arg(port)); }),
              HttpError::Kind::Connection);

    LoopbackHttpServer server;
    LoopbackHttpServer::Reply dropped;
    // The server reads the request and then closes without a byte; the client must report this
    // like a refused connection.
    dropped.dropConnection = true;
    server.queue(dropped);
    EXPECT_EQ(failureKind([&] { client.post(server.url() + "/x", {}, "{}"); }), HttpError::Kind::Connection);

    LoopbackHttpServer::Reply slow;
    // The answer comes after 1500 ms but the client gives up at 200 ms. Staying below 1400 ms
    // proves that the client's own limit ended the call. The server's destructor still waits out
    // the delay.
    slow.delayMs = 1500;
    server.queue(slow);
    client.setTimeoutMs(200);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(failureKind([&] { client.post(server.url() + "/x", {}, "{}"); }), HttpError::Kind::Timeout);
    EXPECT_LT(elapsed.elapsed(), 1400);
}

TEST(HttpClientTest, OnlyHttpAddressesAndCleanHeadersAreSent)
{
    LoopbackHttpServer server;
    HttpClient client;
    for (const QString url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not an url", "http://"}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(failureKind([&] { client.get(url); }), HttpError::Kind::Other);
    }
    // A CR LF inside a value would start a second header line on the wire; the next call tries a
    // line feed in the name.
    EXPECT_THROW(client.post(server.url(), {{"apikey", "x\r\nX-Injected: 1"}}, "{}"), std::invalid_argument);
    EXPECT_THROW(client.post(server.url(), {{"api\nkey", "x"}}, "{}"), std::invalid_argument);
    EXPECT_TRUE(server.requests().isEmpty());
}

// A real HTTPS server (python3) with a certificate made for the test: refused until the
// certificate is trusted.
TEST(HttpClientTest, HttpsVerifiesTheServersCertificate)
{
    QTemporaryDir dir;
    QFile ok(dir.filePath("ok.json"));
    ASSERT_TRUE(ok.open(QIODevice::WriteOnly));
    ok.write(R"({"ok":true})");
    // The file must be closed, and so flushed, before the server process reads it.
    ok.close();
    LoopbackHttpsServer server(dir.path());
    if (!server.available())
        GTEST_SKIP() << "openssl and python3 are needed for the HTTPS server of this test";
    const QString url = server.url("ok.json");

    HttpClient client;
    EXPECT_EQ(failureKind([&] { client.get(url); }), HttpError::Kind::Tls);
    // Same client and same address as in the refused call: the added authority is the one
    // difference, so it alone explains the success.
    client.setCaFile(server.certificado());
    EXPECT_EQ(client.get(url).body, R"({"ok":true})");
}

}  // namespace
