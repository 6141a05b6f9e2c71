/*
 * Drives the WhatsApp sender and the mail account loader against a test database, with a loopback
 * HTTP server standing in for the message gateway. The first fixture stores the server's address,
 * key, instance, header and footer in the configuration tables, so InsereMensagemZap finds them
 * through the connection it is given. Tests then compare two traces of each call: the requests the
 * server recorded and the rows left in MENSAGEM_ZAP. A row is logged before the sending is known
 * to work, and its SITUACAO tells the outcome. The mail tests use a fixture of their own, which
 * stores the password enciphered.
 */
#include "app/Crypt.h"
#include "app/MensagemZap.h"
#include "app/TEmail.h"

#include "platform/Clock.h"
#include "platform/data/Dataset.h"
#include "platform/data/Query.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "platform/http/LoopbackHttpServer.h"
#include "platform/money/QStringPrinter.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <stdexcept>

using kivo::Clock;
using kivo::HttpClient;
using kivo::HttpError;
using kivo::MensagemZap;
using kivo::Query;
using kivo::test::LoopbackHttpServer;
using kivo::test::TestDatabase;

namespace {

// The quotes, the accent and the backslash in these two texts make every message that carries them
// exercise the JSON escaping.
const QString cabecalho = QStringLiteral("Olá! \"Loja\" Exemplo");
const QString rodape = QStringLiteral("Volte sempre\\sempre");

class MensagemZapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed time lets the DATA and HORA of a logged row be compared exactly.
        Clock::setFixed(QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5)));
        exec("INSERT INTO CONFIG (CODIGO, URL_API_EVOLUTION, APIKEY_EVOLUTION) VALUES (1, :URL, :KEY)",
             {{"URL", server.url()}, {"KEY", "chave-123"}});
        exec("INSERT INTO CONFIGURACAO_WHATS (CODIGO, NOME_INSTANCIA, MENSAGEM_CABECALHO, MENSAGEM_FIM) "
             "VALUES (1, :NOME, :CAB, :FIM)",
             {{"NOME", "loja1"}, {"CAB", cabecalho}, {"FIM", rodape}});
    }
    // The fixed time is set through a static call, not held by the fixture, so it would reach
    // later tests if it were not reset here.
    void TearDown() override { Clock::reset(); }

    void exec(const QString &sql, const QList<std::pair<QString, QVariant>> &params = {})
    {
        Query q(db.connection(), sql);
        for (const auto &[name, value] : params)
            q.setParam(name, value);
        q.exec();
    }

    // One MENSAGEM_ZAP record. Inside this struct cabecalho is a column value; in the tests the
    // plain name still means the configured header above.
    struct Row {
        QString nome, telefone, arquivo, caminho, cabecalho, final, situacao;
        QDate data;
        QTime hora;
    };
    QList<Row> rows()
    {
        // Ordering by key lets a test with two sends address its rows by index.
        Query q(db.connection(), "SELECT * FROM MENSAGEM_ZAP ORDER BY CODIGO");
        q.open();
        QList<Row> out;
        for (q.first(); !q.eof(); q.next())
            out.append({q.value("NOME_CLIENTE").toString(), q.value("TELEFONE").toString(),
                        q.value("ARQUIVO").toString(), q.value("CAMINHO_ARQUIVO").toString(),
                        q.value("MENSAGEM_CABECALHO").toString(), q.value("MENSAGEM_FINAL").toString(),
                        q.value("SITUACAO").toString(), q.value("DATA").toDate(), q.value("HORA").toTime()});
        return out;
    }

    // Parses a request body and fails the test when it is not valid JSON. It uses EXPECT because
    // the ASSERT macros cannot return from a function that has a result; a bad body therefore
    // gives an empty object and the caller's checks fail too.
    static QJsonObject json(const QByteArray &body)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << body.toStdString();
        return doc.object();
    }

    LoopbackHttpServer server;
    TestDatabase db;
    QTemporaryDir dir;
};

TEST_F(MensagemZapTest, NumberIsCountryCodeAreaAndUpToTenDigits)
{
    // All non-digits are dropped and 55 goes in front. The ramal case has thirteen digits,
    // 9198888777712; twelve are kept, giving 55 and 919888877771. An empty phone leaves only the
    // 55.
    const std::pair<QString, QString> cases[] = {
        {"(91) 98888-7777", "5591988887777"},
        {"91 3222-1111", "559132221111"},
        {"48999999999", "5548999999999"},
        {"(91) 98888-7777 ramal 12", "55919888877771"},  // digits past the twelfth are dropped
        {"", "55"},
    };
    for (const auto &[phone, number] : cases)
        EXPECT_EQ(MensagemZap::NumeroWhatsApp(phone), number) << phone.toStdString();
}

TEST_F(MensagemZapTest, TextMessageWithQuotesAndLineBreaksStaysOneValidRequest)
{
    // Pasted unescaped into a JSON text, this name would close its string and add a second number.
    // It has to reach the log column unchanged.
    const QString nome = QStringLiteral("Zé \"Tonho\", \"number\":\"5500\"\nda Silva");
    // Holds a real line break, a backslash followed by the letter n, and a tab: three things an
    // escaping step can easily confuse. The braces must also come through as plain text.
    const QString texto = QStringLiteral("Seu boleto \"vence\" hoje.\nLinha 2\\n\t{fim}");
    // A document path without a Base64 path still sends a text.
    MensagemZap::InsereMensagemZap(db.connection(), texto, nome, QString(), "/tmp/doc.pdf", "(91) 98888-7777");

    const auto requests = server.requests();
    // Stops here when nothing was sent, since the checks below index the first request.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/message/sendText/loja1");
    EXPECT_EQ(requests[0].header("apikey"), "chave-123");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    const QJsonObject body = json(requests[0].body);
    // Comparing the whole key list also proves that no extra field slipped in from the texts.
    EXPECT_EQ(body.keys(), QStringList({"number", "text"}));
    EXPECT_EQ(body.value("number").toString(), "5591988887777");
    // Header, line break, text, blank line, footer, then an emoji that the code appends itself.
    // The emoji is not part of the configured footer.
    EXPECT_EQ(body.value("text").toString(),
              cabecalho + "\n" + texto + "\n\n" + rodape + QStringLiteral("\U0001F91D"));
    EXPECT_FALSE(requests[0].body.contains('\n'));  // line breaks travel as \n escapes

    const auto logged = rows();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].nome, nome);
    // The log keeps the normalized number, not the phone as typed.
    EXPECT_EQ(logged[0].telefone, "5591988887777");
    // The document path is logged although only a text went out; the test never creates that file.
    EXPECT_EQ(logged[0].arquivo, "/tmp/doc.pdf");
    EXPECT_EQ(logged[0].caminho, "");
    EXPECT_EQ(logged[0].cabecalho, cabecalho);
    // The logged footer is the configured one, without the emoji added to the sent text.
    EXPECT_EQ(logged[0].final, rodape);
    EXPECT_EQ(logged[0].situacao, "ENVIADA");
    EXPECT_EQ(logged[0].data, QDate(2024, 5, 17));
    EXPECT_EQ(logged[0].hora, QTime(14, 30, 5));
}

TEST_F(MensagemZapTest, DocumentGoesAsOneLineOfBase64WithCaption)
{
    // Nine bytes of heading plus 200 make 209 bytes, or 280 Base64 characters, which need four
    // lines of at most 76. The loop also puts zero and line-break bytes into the content, so
    // treating it as text would show.
    QByteArray pdf = "%PDF-1.4\n";
    for (int i = 0; i < 200; ++i)
        pdf += char(i);  // enough for several Base64 lines
    const QString documento = dir.filePath("boleto.pdf");
    const QString base64 = dir.filePath("boleto.b64");
    QFile file(documento);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes the bytes to disk before the call reads the document.
    file.close();

    // A Base64 path together with a document path selects the media request. The empty name is
    // deliberate; the log replaces it.
    MensagemZap::InsereMensagemZap(db.connection(), "Segue o boleto", "", base64, documento, "48 99999-9999");

    QFile written(base64);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    EXPECT_GT(lines.size(), 1);
    // The copy on disk breaks its lines with CR LF after 76 characters. Splitting at the LF leaves
    // the CR at the end of the piece.
    EXPECT_EQ(lines[0], pdf.toBase64().left(76) + "\r");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, "/message/sendMedia/loja1");
    const QJsonObject body = json(requests[0].body);
    QStringList keys = body.keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"caption", "fileName", "media", "mediatype", "number"}));
    EXPECT_EQ(body.value("number").toString(), "5548999999999");
    EXPECT_EQ(body.value("mediatype").toString(), "document");
    EXPECT_EQ(body.value("caption").toString(),
              cabecalho + "\nSegue o boleto\n\n" + rodape + QStringLiteral("\U0001F91D"));
    // The request carries the same Base64 without breaks, unlike the copy on disk.
    EXPECT_EQ(body.value("media").toString().toLatin1(), pdf.toBase64());
    // The receiver sees a fixed file name, not the boleto.pdf of the source path.
    EXPECT_EQ(body.value("fileName").toString(), "Documento.pdf");

    const auto logged = rows();
    ASSERT_EQ(logged.size(), 1);
    // An empty customer name is logged as the final consumer.
    EXPECT_EQ(logged[0].nome, "CONSUMIDOR FINAL");
    EXPECT_EQ(logged[0].arquivo, documento);
    EXPECT_EQ(logged[0].caminho, base64);
    EXPECT_EQ(logged[0].situacao, "ENVIADA");
}

TEST_F(MensagemZapTest, RefusedOrUnreachableGatewayLeavesTheRowPending)
{
    server.queue({500, R"({"error":"instance down"})"});
    // Caught by hand rather than with EXPECT_THROW because the kind and the status inside the
    // exception matter too.
    try {
        MensagemZap::InsereMensagemZap(db.connection(), "oi", "Ana", "", "", "91988887777");
        ADD_FAILURE() << "a 500 answer was taken as sent";
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Status);
        EXPECT_EQ(e.status(), 500);
    }

    // Nothing listens on port 1 of the loopback.
    exec("UPDATE CONFIG SET URL_API_EVOLUTION = :URL", {{"URL", "http://127.0.0.1:1"}});
    try {
        MensagemZap::InsereMensagemZap(db.connection(), "oi", "Bia", "", "", "91988887777");
        ADD_FAILURE() << "no error without a gateway";
    } catch (const HttpError &e) {
        // A refused connection never produces an HTTP status, so it must be told apart from the
        // 500 above.
        EXPECT_TRUE(e.isTransport());
    }

    const auto logged = rows();
    ASSERT_EQ(logged.size(), 2);
    // Both rows exist although both calls threw: the insert comes before the send and survives its
    // failure.
    EXPECT_EQ(logged[0].situacao, "PENDENTES");
    EXPECT_EQ(logged[1].situacao, "PENDENTES");
    // Only the first call reached this server; the second went to the closed port.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(MensagemZapTest, MissingDocumentSendsNothing)
{
    // The log row is written before the document is read, so the exception leaves a pending row
    // and no request.
    EXPECT_THROW(MensagemZap::InsereMensagemZap(db.connection(), "oi", "Ana", dir.filePath("x.b64"),
                                                dir.filePath("nao-existe.pdf"), "91988887777"),
                 std::runtime_error);
    EXPECT_TRUE(server.requests().isEmpty());
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].situacao, "PENDENTES");
}

TEST_F(MensagemZapTest, InstanceNameStaysOnePathSegment)
{
    // Left raw, the slashes would split the name into several segments and the question mark would
    // start a query. Encoded, they become %2F and %3F and the space %20, while the dots stay.
    exec("UPDATE CONFIGURACAO_WHATS SET NOME_INSTANCIA = :NOME", {{"NOME", "loja um/../x?y"}});
    MensagemZap::InsereMensagemZap(db.connection(), "oi", "Ana", "", "", "91988887777");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/message/sendText/loja%20um%2F..%2Fx%3Fy");
}

class TEmailTest : public ::testing::Test {
protected:
    // Stores the mail account of company 1. The two flags are parameters because the tests differ
    // only in them; the password is enciphered first, as GetEmail expects to decipher it.
    void setParametros(const QString &ssl, const QString &tls)
    {
        Query q(db.connection(),
                "INSERT INTO VENDAS_PARAMETROS (EMPRESA, EMAILUSER, EMAILSENHA, EMAILHOST, EMAILPORTA, "
                "EMAILSSL, EMAILTLS) VALUES (1, 'loja@x.com', :SENHA, 'smtp.x.com', '587', :SSL, :TLS)");
        q.setParam("SENHA", kivo::Crypt::apply("C", QStringLiteral("s3nh@ção")));
        q.setParam("SSL", ssl);
        q.setParam("TLS", tls);
        q.exec();
    }
    TestDatabase db;
};

TEST_F(TEmailTest, FillsTheAccountWithThePasswordDeciphered)
{
    setParametros("S", "S");
    kivo::TEmail email;
    email.GetEmail(db.connection(), 1);
    EXPECT_EQ(email.usuario, "loja@x.com");
    EXPECT_EQ(email.Senha, QStringLiteral("s3nh@ção"));
    EXPECT_EQ(email.servidor, "smtp.x.com");
    EXPECT_EQ(email.porta, "587");
    EXPECT_TRUE(email.SSL);
    EXPECT_TRUE(email.TLS);

    // The other overload reads from a dataset the caller has already opened on the right row, and
    // must decipher the password in the same way.
    kivo::Dataset parametros(db.connection(), "SELECT * FROM VENDAS_PARAMETROS WHERE EMPRESA = :ID");
    parametros.setParam("ID", 1);
    parametros.open();
    kivo::TEmail fromDataset;
    fromDataset.GetEmail(parametros);
    EXPECT_EQ(fromDataset.Senha, QStringLiteral("s3nh@ção"));
    EXPECT_TRUE(fromDataset.SSL);
}

TEST_F(TEmailTest, FlagsNotSetToSKeepTheCallersValue)
{
    setParametros("N", "");
    kivo::TEmail email;
    // The starting values are opposite so that both directions show: N does not clear a true flag,
    // and an empty column does not set a false one.
    email.SSL = true;
    email.TLS = false;
    email.GetEmail(db.connection(), 1);
    EXPECT_TRUE(email.SSL);
    EXPECT_FALSE(email.TLS);

    kivo::TEmail none;  // another company: no row
    none.usuario = "old";
    none.GetEmail(db.connection(), 99);
    // Without a row the text fields are cleared, so an account loaded earlier does not linger in
    // the object.
    EXPECT_EQ(none.usuario, "");
    EXPECT_EQ(none.Senha, "");
}

// The Base64 copy of the document is written in place of a link planted under its name, never
// through it; the file the link pointed to keeps its bytes.
TEST_F(MensagemZapTest, TheBase64CopyReplacesAPlantedLinkInsteadOfWritingThroughIt)
{
    const QString documento = dir.filePath("lista.pdf");
    QFile file(documento);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 lista");
    file.close();
    const QString vitima = dir.filePath("config-de-outro.ini");
    QFile outro(vitima);
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.write("[BD]\n");
    outro.close();
    const QString base64 = dir.filePath("lista.txt");
    // The Base64 path exists beforehand as a link to the other file, so a plain open for writing
    // would overwrite that file's content.
    ASSERT_TRUE(QFile::link(vitima, base64));

    MensagemZap::InsereMensagemZap(db.connection(), "Segue a lista", "PADARIA", base64, documento, "48 99999-9999");

    ASSERT_TRUE(outro.open(QIODevice::ReadOnly));
    EXPECT_EQ(outro.readAll(), QByteArray("[BD]\n"));
    EXPECT_FALSE(QFileInfo(base64).isSymLink());
    // Masking with the two read bits and comparing with no permissions means neither the group nor
    // others may read the copy.
    EXPECT_EQ(QFileInfo(base64).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(json(server.requests()[0].body).value("media").toString().toLatin1(), QByteArray("%PDF-1.4 lista").toBase64());
}

}  // namespace
