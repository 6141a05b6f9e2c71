/*
 * Drives SmtpMail against a LoopbackSmtpServer and checks both sides: what the server recorded for
 * a good message, and which exception comes back for a bad one. conta() points a mail object at
 * the server's port, the test adds recipients and content, and send() carries out the dialogue.
 * Envelope and data are compared separately, since a blind copy belongs in the first and must not
 * show in the second.
 */
#include "platform/mail/MailError.h"
#include "platform/mail/SmtpMail.h"

#include "LoopbackSmtpServer.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Sets the connection and sender only; recipients, subject and bodies are left to each test.
void conta(SmtpMail &mail, int porta)
{
    mail.host = u"127.0.0.1"_s;
    mail.port = porta;
    mail.from = u"loja@example.com"_s;
    mail.fromName = u"Loja Exemplo"_s;
    mail.timeoutMs = 5000;
}

}  // namespace

TEST(SmtpMail, SendsTheEnvelopeHeadersBodiesAndAttachments)
{
    test::LoopbackSmtpServer servidor;
    SmtpMail mail;
    conta(mail, servidor.port());
    mail.addAddress(u"cliente@example.com"_s, u"José"_s);
    mail.addCC(u"copia@example.com"_s);
    mail.addBCC(u"oculto@example.com"_s);
    mail.addReplyTo(u"resposta@example.com"_s);
    mail.subject = u"NFC-e nº 12"_s;
    mail.body = u"<p>Segue a <b>nota</b>.</p>"_s;
    mail.altBody = u"Segue a nota."_s;
    mail.addAttachment(QByteArray("<NFe>ação</NFe>"), u"nota-12.xml"_s);
    // The directory and its file are deleted when this goes out of scope, so it has to live until
    // send() is done.
    QTemporaryDir pasta;
    {
        // The inner block closes the QFile, which flushes the text to disk before the attachment
        // is added by path.
        QFile arquivo(pasta.filePath(u"danfe.pdf"_s));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("%PDF-1.4 teste");
    }
    mail.addAttachmentFile(pasta.filePath(u"danfe.pdf"_s));
    int avisos = 0;
    mail.onProgress = [&avisos] { ++avisos; };
    mail.send();
    EXPECT_GT(avisos, 0);  // told while the message went out

    const auto mensagens = servidor.messages();
    ASSERT_EQ(mensagens.size(), 1);
    const auto &m = mensagens.first();
    EXPECT_EQ(m.mailFrom, "<loja@example.com>");
    // All three kinds of recipient get their own RCPT command, in the order To, Cc, Bcc; the
    // brackets are part of what the server stores.
    EXPECT_EQ(m.rcptTo, (QList<QByteArray>{"<cliente@example.com>", "<copia@example.com>", "<oculto@example.com>"}));
    EXPECT_TRUE(m.data.contains("From: \"Loja Exemplo\" <loja@example.com>\r\n"));
    // A name outside ASCII travels as a base64 encoded word, while the ASCII sender name above is
    // simply quoted.
    EXPECT_TRUE(m.data.contains("To: =?UTF-8?B?" + u"José"_s.toUtf8().toBase64() + "?= <cliente@example.com>\r\n"));
    EXPECT_TRUE(m.data.contains("Cc: copia@example.com\r\n"));
    EXPECT_TRUE(m.data.contains("Reply-To: resposta@example.com\r\n"));
    EXPECT_TRUE(m.data.contains("Subject: =?UTF-8?B?" + u"NFC-e nº 12"_s.toUtf8().toBase64() + "?=\r\n"));
    // Searches the whole data, so a Bcc header or any other mention of the hidden address would
    // fail here.
    EXPECT_FALSE(m.data.contains("oculto@example.com"));
    EXPECT_EQ(test::parteMime(m.data, "text/plain"), "Segue a nota.");
    EXPECT_EQ(test::parteMime(m.data, "text/html"), "<p>Segue a <b>nota</b>.</p>");
    // The attachment is found by its file name; comparing decoded bytes shows that the UTF-8 of
    // "ação" came through unchanged.
    EXPECT_EQ(test::parteMime(m.data, "filename=\"nota-12.xml\""), QByteArray("<NFe>ação</NFe>"));
    EXPECT_EQ(test::parteMime(m.data, "filename=\"danfe.pdf\""), "%PDF-1.4 teste");
}

TEST(SmtpMail, RefusalsAndBadInputAreClearErrors)
{
    // Written with brackets because the server compares the text after "RCPT TO:" as it stands.
    test::LoopbackSmtpServer servidor({"<ninguem@example.com>"});
    SmtpMail mail;
    conta(mail, servidor.port());
    mail.addAddress(u"ninguem@example.com"_s);
    mail.subject = u"x"_s;
    try {
        mail.send();
        // A non-fatal failure, so the checks below still run.
        ADD_FAILURE() << "refused recipient accepted";
    } catch (const MailError &erro) {
        EXPECT_TRUE(erro.message().startsWith(u"Falha ao enviar e-mail por 127.0.0.1: "_s)) << erro.message().toStdString();
    }
    // The server stores a message only once DATA has been received, so a refused sole recipient
    // must leave the list empty.
    EXPECT_TRUE(servidor.messages().isEmpty());

    // A line break in an address would let the text after it become a header of its own, here an
    // extra Bcc.
    EXPECT_THROW(mail.addAddress(u"a@b.com\r\nBcc: x@y.com"_s), std::invalid_argument);
    EXPECT_THROW(mail.addCC(u"sem-arroba"_s), std::invalid_argument);
    // The subject is a plain field, so assigning it checks nothing; the line break is caught when
    // message() builds the text.
    mail.subject = u"linha\r\nBcc: x@y.com"_s;
    EXPECT_THROW(mail.message(), std::invalid_argument);
    EXPECT_THROW(mail.addAttachmentFile(u"/nao/existe.pdf"_s), MailError);

    // No recipient was added, so send() must fail even though the server is reachable.
    SmtpMail vazio;
    conta(vazio, servidor.port());
    EXPECT_THROW(vazio.send(), MailError);

    // Nobody listening.
    SmtpMail fechado;
    conta(fechado, 1);
    fechado.addAddress(u"a@example.com"_s);
    EXPECT_THROW(fechado.send(), MailError);
}
