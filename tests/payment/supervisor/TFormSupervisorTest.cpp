/*
 * Drives the supervisor approval dialog against a user table filled through the access component,
 * checking who is listed, which password is accepted and where the verdict ends up. The fixture
 * puts the users in place before it builds and shows the form. The tests then act by click or key
 * and read the verdict from the form and from the shared session object. Message boxes are
 * answered through dialogos, and an answer has to be queued before the action that raises the box.
 * One test goes through AprovacaoSupervisor instead, which opens a modal dialog of its own.
 */
#include "payment/supervisor/TFormSupervisor.h"

#include "app/SessaoCaixa.h"
#include "payment/supervisor/AprovacaoSupervisor.h"

#include "access/UCInstallSettings.h"
#include "access/UCTestFixture.h"
#include "app/ModalHelper.h"
#include "app/TDados.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kivo::test {
namespace {

// Supervisors made through the user-access component itself: ANA and DANI active with
// profile 2, BIA inactive, CAIO of another profile.
class SupervisorTest : public UCFixture {
protected:
    void SetUp() override
    {
        UCFixture::SetUp();
        primeiroInicio();
        // Profiles and users share this table: the 'P' row with id 2 is the profile that ANA, BIA
        // and DANI are given below.
        executa(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCTYPEREC, UCPROFILE) VALUES (2, 'Supervisor', '', 'P', 0)"));
        ana = uc->AddUser(QStringLiteral("ANA"), QStringLiteral("SUP1"), QStringLiteral("Ana"), QString(), 2, 0, 30, false);
        bia = uc->AddUser(QStringLiteral("BIA"), QStringLiteral("SUP2"), QStringLiteral("Bia"), QString(), 2, 0, 30, false);
        uc->AddUser(QStringLiteral("CAIO"), QStringLiteral("SUP3"), QStringLiteral("Caio"), QString(), 0, 0, 30, false);
        dani = uc->AddUser(QStringLiteral("DANI"), QStringLiteral("SUP4"), QStringLiteral("Dani"), QString(), 2, 0, 30, false);
        // BIA has the supervisor profile and a password of her own, so only this flag can keep her
        // off the list.
        executa(QStringLiteral("UPDATE UCTABUSERS SET UCINATIVE = 1 WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), bia}});
        form = std::make_unique<TFormSupervisor>(*uc, &dados, &sessao, dialogos);
        form->show();
        // The keyboard test reads QApplication::focusWidget(), which is null unless a window of
        // the application is active.
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        // The form was built on the user-access component, so it goes before the base fixture is
        // torn down.
        form.reset();
        UCFixture::TearDown();
    }
    // A login that is not listed gives index -1, which leaves the box with nothing selected.
    void escolhe(const char *login) { form->cbxUsuario()->setCurrentIndex(form->cbxUsuario()->findText(QString::fromLatin1(login))); }
    void digita(const char *senha)
    {
        // keyClicks adds to the text already there, so whatever an earlier try left is removed
        // first.
        form->edtSenha()->clear();
        QTest::keyClicks(form->edtSenha(), QString::fromLatin1(senha));
    }
    QStringList logins()
    {
        QStringList l;
        for (int i = 0; i < form->cbxUsuario()->count(); ++i)
            l << form->cbxUsuario()->itemText(i);
        return l;
    }

    int ana = 0, bia = 0, dani = 0;
    TDados dados;
    SessaoCaixa sessao;
    std::unique_ptr<TFormSupervisor> form;
};

TEST_F(SupervisorTest, ApprovesOnlyTheSelectedSupervisorsPassword)
{
    // BIA is missing because she is inactive, CAIO because of his profile.
    EXPECT_EQ(logins(), QStringList({QStringLiteral("ANA"), QStringLiteral("DANI")}));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblTitulo"))->text(),
              QStringLiteral("Para proseguir você deve solicitar a senha do supervisor"));

    dialogos.answerOk();
    form->BitBtn1Click();  // nobody selected
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Selecione Usuário"));

    escolhe("ANA");
    // SUP2 and SUP4 belong to BIA and DANI, so a password that is right for someone else is
    // refused for ANA. The lower-case sup1 passes because the box turns it into SUP1. The
    // approving case has to be last, as it ends the dialog.
    const struct {
        const char *senha;
        bool aprova;
    } casos[] = {{"SUP2", false}, {"SUP4", false}, {"", false}, {"sup1", true}};
    for (const auto &caso : casos) {
        digita(caso.senha);
        if (!caso.aprova)
            dialogos.answerOk();
        // Set to the opposite of the expected verdict, so that in the approving case true can only
        // come from the click.
        sessao.vAutorizar = !caso.aprova;
        form->BitBtn1Click();
        EXPECT_EQ(form->vAutorizar(), caso.aprova) << caso.senha;
        if (caso.aprova) {
            EXPECT_TRUE(sessao.vAutorizar);
            EXPECT_EQ(form->result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Senha inválida!"));
            EXPECT_TRUE(form->isVisible()) << caso.senha;
        }
    }
}

TEST_F(SupervisorTest, PasswordBoxIsUpperCaseMaskedAndTenLong)
{
    // Thirteen letters are typed and the first ten stay.
    QTest::keyClicks(form->edtSenha(), QStringLiteral("abcdefghijklm"));
    EXPECT_EQ(form->edtSenha()->text(), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(form->edtSenha()->echoMode(), QLineEdit::Password);
}

// By keys alone: the list has the focus, Enter goes on to the password, Enter there confirms
// (a wrong password keeps the dialog up for another try), Esc cancels.
TEST_F(SupervisorTest, EnterConfirmsFromThePasswordAndEscCancels)
{
    QWidget *foco = QApplication::focusWidget();
    ASSERT_EQ(foco, form->cbxUsuario());
    // Nothing is selected at first, so the first Down reaches ANA and the second DANI.
    QTest::keyClick(foco, Qt::Key_Down);
    QTest::keyClick(foco, Qt::Key_Down);
    EXPECT_EQ(form->cbxUsuario()->currentText(), QStringLiteral("DANI"));
    QTest::keyClick(foco, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form->edtSenha());

    dialogos.answerOk();
    QTest::keyClicks(form->edtSenha(), QStringLiteral("sup1"));  // ANA's
    QTest::keyClick(form->edtSenha(), Qt::Key_Return);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Senha inválida!"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->vAutorizar());

    // Typed without clearing the box: approval here also shows that the refused text no longer
    // counts, since SUP1SUP4 would not match.
    QTest::keyClicks(form->edtSenha(), QStringLiteral("sup4"));
    QTest::keyClick(form->edtSenha(), Qt::Key_Enter);
    EXPECT_TRUE(form->vAutorizar());
    EXPECT_TRUE(sessao.vAutorizar);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());

    // Esc has to work from either field. The first pass reuses the form that has just approved, so
    // cancelling must also withdraw that approval.
    for (QWidget *alvo : {static_cast<QWidget *>(form->cbxUsuario()), static_cast<QWidget *>(form->edtSenha())}) {
        form->show();
        QApplication::setActiveWindow(form.get());
        alvo->setFocus();
        // Starts as true, so the false below has to be written by the cancel.
        sessao.vAutorizar = true;
        QTest::keyClick(alvo, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << alvo->objectName().toStdString();
        EXPECT_FALSE(form->vAutorizar());
        EXPECT_FALSE(sessao.vAutorizar);
        EXPECT_EQ(form->result(), QDialog::Rejected);
    }
}

TEST_F(SupervisorTest, GivesUpAfterRepeatedWrongPasswordsAndLogsThem)
{
    escolhe("DANI");
    for (int i = 0; i < TFormSupervisor::MaximoTentativas; ++i) {
        // Checked before each try, so a dialog that gives up too early is caught at the try where
        // it happened.
        EXPECT_TRUE(form->isVisible()) << i;
        dialogos.answerOk();
        digita("ERRADA");
        form->BitBtn1Click();
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->vAutorizar());
    const UCDataset log = consulta(QStringLiteral("SELECT MSG FROM UCLOG ORDER BY DATA"));
    int recusas = 0;
    for (int i = 0; i < log.count(); ++i) {
        EXPECT_FALSE(log.texto(i, QStringLiteral("MSG")).contains(QStringLiteral("ERRADA")));  // never the password
        // Only the start of the message is compared; there must be one such entry for each try.
        if (log.texto(i, QStringLiteral("MSG")).startsWith(QStringLiteral("Senha de supervisor recusada para DANI")))
            ++recusas;
    }
    EXPECT_EQ(recusas, TFormSupervisor::MaximoTentativas);
}

// A supervisor named by the installation's access settings is made on a new database with the
// first user, in the supervisor profile, once; the dialog lists it and takes its password.
TEST_F(UCFixture, TheInstallationsSupervisorIsMadeOnceWithTheFirstUser)
{
    const QString caminho = dir.filePath(QStringLiteral("Acesso.ini"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ACESSO]\nSENHA_INICIAL=KIVO2026\nSUPERVISOR_INICIAL=SUPERVISOR\nSENHA_SUPERVISOR=Demo2026\n");
    f.close();
    // The settings have to reach the component before the first start, because that is when the
    // users are made.
    UCInstallSettings::carrega(caminho).aplica(*uc);
    primeiroInicio();
    uc->CheckBD();  // the next start finds it

    // The first user keeps id 1 even when a supervisor is configured as well.
    EXPECT_EQ(consulta(QStringLiteral("SELECT UCIDUSER FROM UCTABUSERS WHERE UCLOGIN = 'SUPORTE'")).inteiro(0, QStringLiteral("UCIDUSER")), 1);
    EXPECT_EQ(consulta(QStringLiteral("SELECT UCIDUSER FROM UCTABUSERS WHERE UCLOGIN = 'SUPERVISOR'")).count(), 1);
    const QList<TUserControl::Supervisor> lista = uc->ListaSupervisores();
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista.first().login, QStringLiteral("SUPERVISOR"));

    TDados dados;
    SessaoCaixa sessao;
    // Declared after dados and sessao, so it is destroyed before the objects it points to.
    TFormSupervisor form(*uc, &dados, &sessao, dialogos);
    form.show();
    QApplication::setActiveWindow(&form);
    QTest::keyClick(form.cbxUsuario(), Qt::Key_Down);
    QTest::keyClick(form.cbxUsuario(), Qt::Key_Return);
    // The box makes this DEMO2026 while the settings say Demo2026, so approval shows that the case
    // of the configured password does not matter.
    QTest::keyClicks(form.edtSenha(), QStringLiteral("demo2026"));
    QTest::keyClick(form.edtSenha(), Qt::Key_Return);
    EXPECT_TRUE(sessao.vAutorizar);
}

TEST_F(SupervisorTest, FreeFunctionShowsTheDialogWithTheCallersTitle)
{
    // The fixture's own form is dropped, which leaves the one autoriza opens as the only dialog.
    form.reset();
    AprovacaoSupervisor aprovacao(&dados, &sessao);
    EXPECT_FALSE(aprovacao.autoriza(nullptr));  // no user-access component: refused, no dialog
    aprovacao.setControleUsuarios(uc.get());
    QString titulo;
    // Registered before the call because autoriza does not return until its dialog closes. The
    // handler has to close it, here with a correct password, and copies the title while the dialog
    // is still open.
    whenModalShown([&](QWidget *w) {
        auto *f = static_cast<TFormSupervisor *>(w);
        titulo = f->findChild<QLabel *>(QStringLiteral("lblTitulo"))->text();
        f->cbxUsuario()->setCurrentIndex(f->cbxUsuario()->findText(QStringLiteral("DANI")));
        QTest::keyClicks(f->edtSenha(), QStringLiteral("sup4"));
        f->BitBtn1Click();
    });
    const bool aprovado =
        aprovacao.autoriza(nullptr, QStringLiteral("ATENÇÃO: CLIENTE ESTÁ BLOQUIADO! CHAME O SUPERVISOR PARA AUTORIZAR A VENDA."));
    EXPECT_TRUE(aprovado);
    EXPECT_EQ(titulo, QStringLiteral("ATENÇÃO: CLIENTE ESTÁ BLOQUIADO! CHAME O SUPERVISOR PARA AUTORIZAR A VENDA."));
}

}  // namespace
}  // namespace kivo::test
