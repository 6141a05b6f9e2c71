/*
 * Sends the CF-e of a finished sale by e-mail and checks what reaches the SMTP server. The fixture
 * first makes a sale on the emulator, so a test starts with sat.CFe already filled. The tests then
 * point sat.MAIL at the mail account, call EnviarEmail and pick the MIME parts out of the message
 * the loopback server kept; only the first one leaves sat.MAIL unset, to get the refusal.
 */
#include "SatTeste.h"

#include "../platform/mail/LoopbackSmtpServer.h"
#include "platform/mail/SmtpMail.h"
#include "sat/ENexoSATErro.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

// A signed CF-e from the emulator in the driver, and an SMTP account on a loopback server.
class SatEmail : public ::testing::Test {
protected:
    // Inicializar comes before configurar so that the emulator is loaded when it rereads its
    // settings, and the sale comes last because configurar wipes its state. Without code 6000
    // there is no document to attach, so the setup stops there.
    void SetUp() override
    {
        teste::prepararDriver(sat, ambiente);
        sat.Inicializar();
        ambiente.configurar({u"relogio=20240115103000"_s});
        sat.EnviarDadosVenda(teste::vendaFixture());
        ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000);
        mail.host = u"127.0.0.1"_s;
        mail.port = servidor.port();
        mail.from = u"loja@example.com"_s;
        mail.timeoutMs = 5000;
    }

    // Declared first and so destroyed last: the temporary folder must outlive the driver that logs
    // into it.
    teste::AmbienteSAT ambiente;
    TNexoSAT sat;
    test::LoopbackSmtpServer servidor;
    SmtpMail mail;
};

TEST_F(SatEmail, SemComponenteDeEmail)
{
    // The short call and the one that spells out a null stream and a null file name must be
    // refused alike.
    for (const auto &enviar : std::initializer_list<std::function<void()>>{
             [&] { sat.EnviarEmail(u"cliente@example.com"_s, u"CF-e"_s); },
             [&] { sat.EnviarEmail(u"cliente@example.com"_s, u"CF-e"_s, nullptr, {}, {}, {}, QString()); }}) {
        try {
            enviar();
            ADD_FAILURE() << "sent without a mail component";
        } catch (const ENexoSATErro &e) {
            EXPECT_EQ(e.mensagem(), u"Componente VUViZora não associado"_s);
        }
    }
    EXPECT_TRUE(servidor.messages().isEmpty());
}

TEST_F(SatEmail, CFeAnexadoComONomeDoSeuID)
{
    sat.MAIL = &mail;
    sat.EnviarEmail(u"cliente@example.com"_s, u"Seu cupom"_s, {}, {u"copia@example.com"_s},
                    {u"<p>Segue o <b>cupom</b>.</p>"_s});
    const auto mensagens = servidor.messages();
    ASSERT_EQ(mensagens.size(), 1);
    const QByteArray &dados = mensagens.first().data;
    EXPECT_EQ(mensagens.first().rcptTo, (QList<QByteArray>{"<cliente@example.com>", "<copia@example.com>"}));
    const QByteArray anexo = test::parteMime(dados, "filename=\"AD" + sat.CFe.infCFe.ID.toLatin1() + ".xml\"");
    // The attachment is the kept XML byte for byte; a rewritten one could break the signature.
    EXPECT_EQ(anexo, sat.CFe.XMLOriginal().toUtf8());
    EXPECT_TRUE(anexo.contains("Id=\"CFe" + sat.CFe.infCFe.ID.toLatin1() + '"'));
    // The plain text part is the HTML body without its tags.
    EXPECT_EQ(test::parteMime(dados, "text/plain"), "Segue o cupom.");
}

TEST_F(SatEmail, CFeSemXmlGuardadoVaiCompleto)
{
    sat.MAIL = &mail;
    // Both values are taken before ClearSessao empties the document.
    const QString id = sat.CFe.infCFe.ID;
    const QString nserie = QString::number(sat.CFe.ide.nserieSAT);
    sat.CFe.ClearSessao();  // a document filled in memory: no XML kept
    sat.CFe.infCFe.ID = id;
    sat.CFe.ide.nserieSAT = nserie.toInt();
    sat.EnviarEmail(u"cliente@example.com"_s, u"Seu cupom"_s);
    const auto mensagens = servidor.messages();
    ASSERT_EQ(mensagens.size(), 1);
    const QByteArray anexo = test::parteMime(mensagens.first().data, "filename=\"AD" + id.toLatin1() + ".xml\"");
    // Generated from memory, the Id is written just as the field holds it, while the XML kept from
    // the sale has "CFe" in front.
    EXPECT_TRUE(anexo.contains("Id=\"" + id.toLatin1() + '"')) << anexo.constData();
    EXPECT_TRUE(anexo.contains("<nserieSAT>" + nserie.toLatin1() + "</nserieSAT>")) << anexo.constData();
}

TEST_F(SatEmail, StreamAnexadoInteiroComONomeDado)
{
    sat.MAIL = &mail;
    QByteArray conteudo = "<extrato>já lido em parte</extrato>";
    QBuffer stream(&conteudo);
    stream.open(QIODevice::ReadOnly);
    // Moves the stream to position 10; the attachment must still start at byte 0.
    stream.read(10);
    sat.EnviarEmail(u"cliente@example.com"_s, u"Extrato"_s, &stream, {}, {}, {}, u"extrato.xml"_s);
    const auto mensagens = servidor.messages();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(test::parteMime(mensagens.first().data, "filename=\"extrato.xml\""), conteudo);
    EXPECT_FALSE(mensagens.first().data.contains("filename=\"AD"));
}

}  // namespace
}  // namespace kivo
