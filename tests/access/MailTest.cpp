/*
 * Drives the password mails of TMailUserControl against a local SMTP sink and then checks what
 * arrived there and what the database holds. Each test creates the sink, skips if it reports a
 * failure, and calls liga, which hooks the mail component onto uc, before doing anything that
 * should send. The forgotten-password test carries the mailed password from the sink back into a
 * login, while the other tests check what must stop a mail and what a mail must not contain.
 */
#include "AdminFixture.h"
#include "support/SumidouroSmtp.h"

#include "access/TMailUserControl.h"
#include "access/TTrocaSenha.h"
#include "access/TfrmLoginWindow.h"
#include "access/UCAdminUsuarios.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

using teste::SumidouroSmtp;

class Mail : public AdminFixture {
protected:
    // Exactly one of SSL and TLS ends up true, so starttls has to agree with the value the sink
    // was built with: false goes with SSL, true with TLS.
    void liga(const SumidouroSmtp &sumidouro, bool starttls)
    {
        mail = std::make_unique<TMailUserControl>(*uc);
        mail->ServidorSMTP = u"127.0.0.1"_s;
        mail->Porta = sumidouro.porta;
        mail->SSL = !starttls;
        mail->TLS = starttls;
        // The sink's own certificate is handed over as the CA, which lets the client verify the
        // connection. Clearing this field is how a later test makes verification fail.
        mail->ArquivoCA = sumidouro.certificado;
        mail->Usuario = u"pdv"_s;
        mail->Senha = u"conta-smtp"_s;
        mail->EmailRemetente = u"pdv@loja.example"_s;
        // uc gets only a raw pointer; the fixture keeps ownership through the unique_ptr.
        uc->MailUserControl = mail.get();
    }
    void TearDown() override
    {
        // Unhooked before the base class tears down, so nothing in that teardown can go through uc
        // to the mail component. The component itself lives until the fixture object is destroyed.
        uc->MailUserControl = nullptr;
        AdminFixture::TearDown();
    }
    std::unique_ptr<TMailUserControl> mail;
};

// Picks the password out of the table cell that follows its label. Without a match it returns an
// empty string, which the caller's check for 10 characters turns into a failure.
QString senhaTemporaria(const QString &mensagem)
{
    static const QRegularExpression linha(u"Senha temporária ..:&nbsp;</b></td><td>([A-Z0-9]+)</td>"_s);
    return linha.match(mensagem).captured(1);
}

TEST_F(Mail, ForgottenPasswordMailsAOneTimePasswordOverTlsThatOpensOneSessionToSetANewOne)
{
    SumidouroSmtp sumidouro(false);
    if (!sumidouro.falha.isEmpty())
        GTEST_SKIP() << sumidouro.falha.toStdString();
    liga(sumidouro, false);
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    // Read before the request, so that the same column can be compared once the mail has gone out.
    const QString hashAntes = consulta(u"SELECT UCPASSWORD FROM UCTABUSERS WHERE UCIDUSER = :ID"_s, {{u"ID"_s, ana}})
                                  .texto(0, u"UCPASSWORD"_s);

    // At the login window: the label is shown and a click on it mails the password.
    dialogos.answerOk();  // "A senha foi enviada para o seu email."
    bool rotuloVisivel = false;
    // Registered before StartLogin, because that call does not return until the window closes. The
    // user is selected before the label is clicked, since the mail goes to the user chosen there,
    // and BtCancela ends the window without a login.
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        rotuloVisivel = w->lbEsqueci->isVisible();
        w->EditUsuario->setCurrentIndex(w->EditUsuario->findText(u"ANA"_s));
        QTest::mouseClick(w->lbEsqueci, Qt::LeftButton);
        w->BtCancela->click();
    });
    uc->StartLogin();
    EXPECT_TRUE(rotuloVisivel);
    EXPECT_EQ(dialogos.shown().last().text, u"A senha foi enviada para o seu email."_s);

    const QStringList caixa = sumidouro.mensagens();
    // ASSERT rather than EXPECT, as the lines below index caixa[0].
    ASSERT_EQ(caixa.size(), 1);
    EXPECT_TRUE(caixa[0].contains(u"\"to\": [\"ana@loja.example\"]"_s));
    const QString temporaria = senhaTemporaria(caixa[0]);
    ASSERT_EQ(temporaria.size(), 10) << caixa[0].toStdString();
    EXPECT_FALSE(caixa[0].contains(u"Q7R3T9"_s));
    EXPECT_FALSE(caixa[0].contains(hashAntes));
    // Nothing but a hash of it is kept, and the user's password is untouched.
    const QString guardada = consulta(u"SELECT SENHA FROM UCTABSENHATEMP WHERE IDUSER = :ID"_s, {{u"ID"_s, ana}}).texto(0, u"SENHA"_s);
    // Needed beside the next check: an empty value would also not contain the password.
    EXPECT_FALSE(guardada.isEmpty());
    EXPECT_FALSE(guardada.contains(temporaria));
    EXPECT_EQ(consulta(u"SELECT UCPASSWORD FROM UCTABUSERS WHERE UCIDUSER = :ID"_s, {{u"ID"_s, ana}}).texto(0, u"UCPASSWORD"_s),
              hashAntes);
    EXPECT_EQ(uc->VerificaLogin(u"ANA"_s, u"Q7R3T9"_s), 0);
    uc->DelCurrentUser();

    // One login with it, which must set the new password.
    dialogos.answerOk().answerOk();  // "entrou com uma senha temporária", then "Senha alterada com sucesso!"
    // VerificaLogin opens this window before it returns, so the handler has to be waiting. The
    // one-time password is typed as the current one.
    quandoModalUC<TTrocaSenha>([&](TTrocaSenha *t) {
        QTest::keyClicks(t->EditAtu, temporaria);
        QTest::keyClicks(t->EditNova, u"H4J6K8"_s);
        QTest::keyClicks(t->EditConfirma, u"H4J6K8"_s);
        t->btGrava->click();
    });
    EXPECT_EQ(uc->VerificaLogin(u"ANA"_s, temporaria), 0);
    EXPECT_EQ(uc->CurrentUser.UserID, ana);
    uc->DelCurrentUser();
    // The one-time password is spent after one login and the old one has been replaced, so both
    // now give 1 and only the new password gives 0.
    EXPECT_EQ(uc->VerificaLogin(u"ANA"_s, temporaria), 1);
    EXPECT_EQ(uc->VerificaLogin(u"ANA"_s, u"Q7R3T9"_s), 1);
    EXPECT_EQ(uc->VerificaLogin(u"ANA"_s, u"H4J6K8"_s), 0);
}

TEST_F(Mail, NoOneTimePasswordLeavesWithoutTlsOrToAUserWithoutAnAddress)
{
    SumidouroSmtp sumidouro(false);
    if (!sumidouro.falha.isEmpty())
        GTEST_SKIP() << sumidouro.falha.toStdString();
    liga(sumidouro, false);
    criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    const int semEmail = criaUsuario(u"BRUNO"_s, u"X8P2M4"_s);
    executa(u"UPDATE UCTABUSERS SET UCEMAIL = NULL WHERE UCIDUSER = :ID"_s, {{u"ID"_s, semEmail}});
    dialogos.answerOk();
    mail->EnviaEsqueceuSenha(u"BRUNO"_s);
    // liga left TLS false, so with SSL off as well the connection would be unencrypted.
    mail->SSL = false;
    dialogos.answerOk();
    mail->EnviaEsqueceuSenha(u"ANA"_s);
    EXPECT_TRUE(dialogos.shown().last().text.contains(u"TLS"_s));
    // A certificate the client does not trust stops the mail too.
    mail->SSL = true;
    mail->ArquivoCA.clear();
    dialogos.answerOk().answerOk();
    mail->EnviaEsqueceuSenha(u"ANA"_s);
    // Covers all three attempts: no address, no encryption and no trusted certificate.
    EXPECT_TRUE(sumidouro.mensagens().isEmpty());
    // Looks for the table rather than for rows, so a refused mail must not even have led to its
    // creation.
    EXPECT_FALSE(conector.UCFindTable(u"UCTABSENHATEMP"_s));  // nothing was ever kept
}

TEST_F(Mail, NotificationsSayAPasswordWasSetWithoutIt)
{
    SumidouroSmtp sumidouro(true);
    if (!sumidouro.falha.isEmpty())
        GTEST_SKIP() << sumidouro.falha.toStdString();
    liga(sumidouro, true);
    criaPerfil(u"CAIXA"_s, {u"Action_Finalizar"_s});
    entraSuporte();
    UCAdminUsuarios servico(*uc);
    // The angle brackets in the name show whether it is escaped in the HTML body, as
    // &lt;Souza&gt;.
    UCAdminUsuarios::Dados dados{u"Ana <Souza>"_s, u"ANA"_s, u"ana@loja.example"_s};
    dados.perfil = consulta(u"SELECT UCIDUSER FROM UCTABUSERS WHERE UCTYPEREC = 'P'"_s).inteiro(0, u"UCIDUSER"_s);
    const int ana = servico.adiciona(dados, u"Q7R3T9"_s);
    // Adding the user and setting the password send one mail each, so caixa[0] belongs to the
    // first call and caixa[1] to the second.
    servico.definirSenha(ana, u"H4J6K8"_s);
    const QStringList caixa = sumidouro.mensagens();
    ASSERT_EQ(caixa.size(), 2);
    EXPECT_TRUE(caixa[0].contains(u"Ana &lt;Souza&gt;"_s));
    EXPECT_TRUE(caixa[0].contains(u"<td>CAIXA</td>"_s));
    EXPECT_TRUE(caixa[1].contains(u"forçou a troca de sua senha"_s));
    // Neither password may appear, nor the :senha placeholder left unreplaced.
    for (const QString &m : caixa) {
        EXPECT_FALSE(m.contains(u"Q7R3T9"_s));
        EXPECT_FALSE(m.contains(u"H4J6K8"_s));
        EXPECT_FALSE(m.contains(u":senha"_s));
    }
}

}  // namespace
