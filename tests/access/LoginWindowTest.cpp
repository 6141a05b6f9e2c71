/*
 * Drives the login and change-password windows with simulated keys and clicks against the
 * fixture's database, then checks the current user, the stored rows, the messages and the rights
 * applied to the main window. LoginFixture adds a success handler like the sale screen's and a
 * writer for the configured login. Each handler given to quandoModalUC must be registered before
 * the call that opens its window, must copy out what it wants checked, and must leave the window
 * closed, since the opening call is blocked until then. Messages accumulate over a whole test, so
 * the checks skip the initial one or look at the last.
 */
#include "UCTestFixture.h"

#include "access/TSenhaForm.h"
#include "access/TTrocaSenha.h"
#include "access/TfrmIncluirUsuario.h"
#include "access/TfrmLoginWindow.h"
#include "access/UCPasswordHash.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

// The same text covers a wrong password and a tampered user key, so the screen does not tell the
// two apart.
const QString kInvalido = QStringLiteral("Usuário ou Senha inválidos!");
const QString kInativo = QStringLiteral("Atenção, seu login esta inativo");

void digita(TfrmLoginWindow *w, const QString &senha)
{
    // Clearing first makes each attempt independent of what the previous one left in the box.
    w->EditSenha->clear();
    QTest::keyClicks(w->EditSenha, senha);
    QTest::keyClick(w->EditSenha, Qt::Key_Return);
}

void escolhe(TfrmLoginWindow *w, const QString &login)
{
    // findText gives -1 for an absent login, and that would deselect the list instead of failing
    // here.
    w->EditUsuario->setCurrentIndex(w->EditUsuario->findText(login));
}

class LoginFixture : public UCFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next statement already uses the
        // component.
        UCFixture::SetUp();
        uc->OnLoginSucess = [this](int id, const QString &, const QString &nome, const QString &, const QString &, bool) {
            // What the sale screen's handler does.
            host.nomeTela = QStringLiteral("Liberado");
            idUsuario = id;
            vUsuario = nome;
        };
    }
    void escreveConfig(const QByteArray &login)
    {
        QFile f(host.ini);
        // In a helper a fatal assertion leaves only the helper; the calling test goes on with the
        // old configuration. The file is closed when f goes out of scope, before any window reads
        // it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[STANDARD USER]\r\nLOGIN=" + login + "\r\n");
    }
    QStringList textos() const { return dialogos.texts(); }
    // Filled only by the success handler, so 0 and an empty name mean that no login was reported.
    int idUsuario = 0;
    QString vUsuario;
};

}  // namespace

TEST_F(LoginFixture, SuporteLogsInWithTheInstallationPasswordAndGetsExactlyItsThreeRights)
{
    dialogos.answerOk();  // the initial message
    QString lista, selecionado, caixa;
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        lista = QString::number(w->EditUsuario->count());
        selecionado = w->EditUsuario->currentText();
        // No attempt limit is set in this test, and the status bar with the attempt counter
        // appears only with one.
        EXPECT_FALSE(w->StatusBar->isVisible());
        EXPECT_FALSE(w->lbEsqueci->isVisible());
        EXPECT_EQ(w->btOK->text(), QStringLiteral("ENTRAR [ENTER]"));
        EXPECT_EQ(w->BtCancela->text(), QStringLiteral("CANCELAR [ESC]"));
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(w->size(), QSize(387, 406));
        // Letters come out in upper case and an eleventh character is refused.
        QTest::keyClicks(w->EditSenha, QStringLiteral("sup0rte#25x"));
        caixa = w->EditSenha->text();
        QTest::keyClick(w->EditSenha, Qt::Key_Return);
    });
    // Opens the window and blocks; the handler above runs inside this call.
    uc->Execute();
    EXPECT_EQ(lista, QStringLiteral("1"));
    EXPECT_EQ(selecionado, QStringLiteral("SUPORTE"));
    EXPECT_EQ(caixa, QStringLiteral("SUP0RTE#25"));
    EXPECT_EQ(uc->CurrentUser.UserID, 1);
    EXPECT_EQ(idUsuario, 1);
    EXPECT_EQ(vUsuario, QStringLiteral("SUPORTE"));
    EXPECT_EQ(host.nomeTela, QStringLiteral("Liberado"));
    EXPECT_FALSE(uc->Terminado());
    // The user starts with just these three rights; the other actions are disabled but, as the
    // loop below checks, stay visible.
    EXPECT_EQ(janela.habilitadas(), QStringList({QStringLiteral("Action_CadastrarUsuario"),
                                                 QStringLiteral("Action_AlterarUsuario"), QStringLiteral("Action_Logoff")}));
    for (QAction *a : janela.acoes)
        EXPECT_TRUE(a->isVisible());
    // The initial message was the only dialog, so the login itself raised none.
    EXPECT_EQ(dialogos.shown().size(), 1);
}

TEST_F(LoginFixture, WrongPasswordTamperedKeyAndInactiveUserAreRefusedThenEscEndsTheProgram)
{
    primeiroInicio();
    uc->AddUser(QStringLiteral("ANA"), QStringLiteral("A1B2"), QStringLiteral("Ana"), QString(), 0, 0, 30, false);
    const int jose = uc->AddUser(QStringLiteral("JOSE"), QStringLiteral("J1K2"), QStringLiteral("José"), QString(), 0, 0, 30, false);
    executa(QStringLiteral("UPDATE UCTABUSERS SET UCINATIVE = 1 WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), jose}});
    // Changing the stored key by one character must invalidate the row even though the password
    // typed later is the right one.
    executa(QStringLiteral("UPDATE UCTABUSERS SET UCKEY = 'x' || UCKEY WHERE UCLOGIN = 'ANA'"));
    // One answer for each of the four refused attempts below.
    for (int i = 0; i < 4; ++i)
        dialogos.answerOk();
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        escolhe(w, QStringLiteral("SUPORTE"));
        digita(w, QStringLiteral("ERRADA"));
        escolhe(w, QStringLiteral("ANA"));
        digita(w, QStringLiteral("A1B2"));
        escolhe(w, QStringLiteral("JOSE"));
        digita(w, QStringLiteral("J1K2"));
        // JOSE is still selected. With the right password he is told that the login is inactive,
        // with a wrong one only that the data is invalid, so the password is checked before the
        // state is revealed.
        digita(w, QStringLiteral("J1K3"));
        // Closing the window any other way is refused while nobody is logged in.
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
        // Escape is the accepted way out without a login: it marks the component as terminated and
        // asks the host to end once.
        QTest::keyClick(w->EditSenha, Qt::Key_Escape);
    });
    uc->Execute();
    dialogos.shown();
    // The first text belongs to the first start, hence mid(1).
    EXPECT_EQ(textos().mid(1), QStringList({kInvalido, kInvalido, kInativo, kInvalido}));
    EXPECT_EQ(uc->CurrentUser.UserID, 0);
    EXPECT_EQ(host.nomeTela, QStringLiteral("Cancelar"));
    EXPECT_EQ(host.encerramentos, 1);
    EXPECT_TRUE(uc->Terminado());
    EXPECT_TRUE(janela.habilitadas().size() == janela.acoes.size());  // no rights applied
}

TEST_F(LoginFixture, TheAttemptLimitEndsTheProgramOnItsLastFailure)
{
    primeiroInicio();
    // Must be set before the window opens, which then shows the counter in its status bar.
    uc->Login.MaxLoginAttempts = 3;
    for (int i = 0; i < 4; ++i)
        dialogos.answerOk();
    QString contagem;
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        EXPECT_TRUE(w->StatusBar->isVisibleTo(w));
        digita(w, QStringLiteral("X1"));
        digita(w, QStringLiteral("X2"));
        // Read after the second failure, because the third one closes the window and ends the
        // program.
        contagem = w->lbNumTentativas->text();
        // No Escape follows: the last failure has to close the window by itself, or Execute would
        // not return.
        digita(w, QStringLiteral("X3"));
    });
    uc->Execute();
    EXPECT_EQ(contagem, QStringLiteral("2"));
    EXPECT_EQ(textos().last(),
              QStringLiteral("3 Tentativas de login inválido. Por motivos de segurança o \r\nsistema será fechado."));
    EXPECT_EQ(host.encerramentos, 1);
    EXPECT_TRUE(uc->Terminado());
}

TEST_F(LoginFixture, ConfigLoginPreselectsByPositionAndABadValueStillOpensTheWindow)
{
    primeiroInicio();
    uc->AddUser(QStringLiteral("ANA"), QStringLiteral("A1B2"), QStringLiteral("Ana"), QString(), 0, 0, 30, false);
    uc->AddUser(QStringLiteral("BIA"), QStringLiteral("B1C2"), QStringLiteral("Bia"), QString(), 0, 0, 30, false);
    struct Caso {
        QByteArray valor;
        int indice;
        // With three logins, 2 selects the entry at index 2, 5 lies past the end and leaves
        // nothing selected (-1), and abc is reported as an error and falls back to the first
        // entry.
        bool erro;
    } casos[] = {{"2", 2, false}, {"5", -1, false}, {"abc", 0, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        escreveConfig(c.valor);
        if (c.erro)
            dialogos.answerOk();
        // No list index can be -99, whereas -1 is a valid result here; a handler that did not run
        // therefore cannot pass.
        int indice = -99;
        quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
            indice = w->EditUsuario->currentIndex();
            // Selecting by text lets the login succeed in each case, even when nothing was
            // preselected.
            escolhe(w, QStringLiteral("BIA"));
            digita(w, QStringLiteral("B1C2"));
        });
        uc->StartLogin();
        EXPECT_EQ(indice, c.indice);
        EXPECT_EQ(uc->CurrentUser.UserLogin, QStringLiteral("BIA"));
    }
    EXPECT_TRUE(textos().last().contains(QStringLiteral("abc")));
}

TEST_F(LoginFixture, EnterInTheUserListChecksAndMovesTheFocus)
{
    primeiroInicio();
    dialogos.answerOk();
    bool focoNaSenha = false;
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        w->EditUsuario->setFocus();
        // Return in the list submits the form just as it does in the password box, so the empty
        // password brings a refusal.
        QTest::keyClick(w->EditUsuario, Qt::Key_Return);  // empty password: refused
        // Asks the window for its own focus child, which works even when the window is not the
        // active one on the desktop.
        focoNaSenha = w->focusWidget() == w->EditSenha;
        digita(w, QStringLiteral("SUP0RTE#25"));
    });
    uc->StartLogin();
    EXPECT_EQ(textos().last(), kInvalido);
    EXPECT_TRUE(focoNaSenha);
    EXPECT_EQ(uc->CurrentUser.UserID, 1);
}

TEST_F(LoginFixture, AfterARefusalThePasswordTypedNextReplacesTheWrongOne)
{
    primeiroInicio();
    dialogos.answerOk();
    QString apos;
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        // Keys only, as at the counter: nothing clears the box between the two tries.
        QTest::keyClicks(w->EditSenha, QStringLiteral("ERRADA1"));
        QTest::keyClick(w->EditSenha, Qt::Key_Return);
        // Keys go to whichever widget has the focus, so this also requires the refusal to leave it
        // on the password box. If the old text were kept, the 10-character limit would leave room
        // for three more letters: ERRADA1SUP.
        QTest::keyClicks(w->focusWidget(), QStringLiteral("SUP0RTE#25"));
        apos = w->EditSenha->text();
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        // Lets a failed second attempt end in a failed check instead of a window that stays open
        // for good.
        if (w->isVisible())
            QTest::keyClick(w->EditSenha, Qt::Key_Escape);
    });
    uc->StartLogin();
    EXPECT_EQ(textos().last(), kInvalido);
    EXPECT_EQ(apos, QStringLiteral("SUP0RTE#25"));
    EXPECT_EQ(uc->CurrentUser.UserID, 1);
}

TEST_F(LoginFixture, LogoffRemovesTheLogonRowAndAsksForTheLoginAgain)
{
    dialogos.answerOk();
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) { digita(w, QStringLiteral("SUP0RTE#25")); });
    uc->Execute();
    // Kept to prove later that the second login received a new logon id rather than reusing the
    // old row.
    const QString primeiro = uc->CurrentUser.IdLogon;
    ASSERT_EQ(conta(QStringLiteral("UCTABUSERSLOGGED")), 1);

    // Starts at -1 so that a count of 0 can only come from the handler.
    int linhasDuranteLogin = -1;
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        linhasDuranteLogin = conta(QStringLiteral("UCTABUSERSLOGGED"));
        digita(w, QStringLiteral("SUP0RTE#25"));
    });
    // The trigger runs the whole cycle synchronously: it removes the row, shows the login window
    // and returns after the new login.
    janela.acao(QStringLiteral("Action_Logoff"))->trigger();
    EXPECT_EQ(linhasDuranteLogin, 0);
    EXPECT_EQ(uc->CurrentUser.UserID, 1);
    const UCDataset l = consulta(QStringLiteral("SELECT UCIDLOGON FROM UCTABUSERSLOGGED"));
    ASSERT_EQ(l.count(), 1);
    EXPECT_NE(l.texto(0, QStringLiteral("UCIDLOGON")), primeiro);
    // The three rights are in force again after the second login.
    EXPECT_EQ(janela.habilitadas().size(), 3);
}

TEST_F(LoginFixture, ChangeOwnPasswordFollowsTheRulesAndAnEmptyOneDisablesTheCurrentBox)
{
    dialogos.answerOk();
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) { digita(w, QStringLiteral("SUP0RTE#25")); });
    uc->Execute();
    // Told once per change that went to the table, after it; never of a refused one.
    QStringList trocas;
    uc->OnChangePassword = [&](int id, const QString &login, const QString &atual, const QString &nova) {
        // The three-argument form replaces its markers in a single pass, so a percent sign inside
        // a password would not be taken for a marker.
        trocas << QStringLiteral("%1 %2 %3 [%4]").arg(id).arg(login, atual, nova);
    };
    const int id = uc->CurrentUser.UserID;

    for (int i = 0; i < 3; ++i)
        dialogos.answerOk();
    // The dialog stays open after each refusal, so one handler walks through three attempts: wrong
    // current password, a new one contained in the login, and finally a valid one, which closes
    // it.
    quandoModalUC<TTrocaSenha>([&](TTrocaSenha *d) {
        EXPECT_TRUE(d->EditAtu->isEnabled());
        QTest::keyClicks(d->EditAtu, QStringLiteral("errada"));
        QTest::keyClicks(d->EditNova, QStringLiteral("k9p2w"));
        QTest::keyClicks(d->EditConfirma, QStringLiteral("k9p2w"));
        d->btGrava->click();
        // The current password has to be retyped, since appending to the rejected text would fail
        // again.
        d->EditAtu->clear();
        QTest::keyClicks(d->EditAtu, QStringLiteral("sup0rte#25"));
        d->EditNova->setText(QStringLiteral("PORTE"));
        d->EditConfirma->setText(QStringLiteral("PORTE"));
        d->btGrava->click();
        d->EditNova->setText(QStringLiteral("K9P2W"));
        d->EditConfirma->setText(QStringLiteral("K9P2W"));
        d->btGrava->click();
    });
    janela.acao(QStringLiteral("Action_AlterarUsuario"))->trigger();
    EXPECT_EQ(textos().mid(1), QStringList({QStringLiteral("Senha Atual não confere!"),
                                            QStringLiteral("Proibido utilizar senhas obvias!"),
                                            QStringLiteral("Senha alterada com sucesso!")}));
    // A result of 0 means accepted; the new password already works without another login.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("SUPORTE"), QStringLiteral("K9P2W")), 0);

    dialogos.answerOk();
    quandoModalUC<TTrocaSenha>([&](TTrocaSenha *d) {
        QTest::keyClicks(d->EditAtu, QStringLiteral("K9P2W"));
        // Both new boxes are left empty, which removes the password instead of being refused.
        d->btGrava->click();
    });
    uc->ShowChangePassword();
    EXPECT_EQ(textos().last(), QStringLiteral("Retirada senha do Login SUPORTE"));
    // Two entries for four clicks on the save button: the two refusals were not reported, and the
    // removal appears with an empty new password.
    EXPECT_EQ(trocas, QStringList({QStringLiteral("%1 SUPORTE SUP0RTE#25 [K9P2W]").arg(id),
                                   QStringLiteral("%1 SUPORTE K9P2W []").arg(id)}));

    // Starts as true so that the final check fails if the dialog never opened. With no password
    // stored there is nothing to confirm, so the box is disabled.
    bool atualHabilitada = true;
    quandoModalUC<TTrocaSenha>([&](TTrocaSenha *d) {
        atualHabilitada = d->EditAtu->isEnabled();
        d->btCancel->click();
    });
    uc->ShowChangePassword();
    EXPECT_FALSE(atualHabilitada);
}

TEST_F(LoginFixture, AForcedChangeCannotBeClosed)
{
    dialogos.answerOk();
    TTrocaSenha d;
    d.ForcarTroca = true;
    d.aoRecusarFechar = [] { DialogService::instance().warning(QString(), QStringLiteral("Mudança de senha obrigatória")); };
    // Shown without a modal loop, so close can be called directly and its result inspected.
    d.show();
    // A refused close returns false and calls aoRecusarFechar, which here produces the single
    // warning.
    EXPECT_FALSE(d.close());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(textos(), QStringList({QStringLiteral("Mudança de senha obrigatória")}));
    // The flag is consulted at each attempt to close, so clearing it releases a dialog that is
    // already open.
    d.ForcarTroca = false;
    EXPECT_TRUE(d.close());
}

// The name of this machine's user as the system gives it, and the machine's own.
TEST_F(LoginFixture, TheLocalNamesAreTheSystemsUserAndTheMachine)
{
    QProcess id;
    // An independent source for the expected name: the id command prints the effective user, and
    // trimming removes its line break.
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.waitForFinished());
    const QString usuario = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(usuario.isEmpty());
    EXPECT_EQ(TUserControl::GetLocalUserName(), usuario);
    EXPECT_EQ(uc->GetLocalComputerName(), QStringLiteral("CAIXA01"));
}

// What the user box starts with: the configured entry, or the one whose login is this machine's
// user or this machine's name, letter case aside; a name no login has leaves the configured one.
TEST_F(LoginFixture, TheUserBoxStartsWithTheLocalUserOrMachineWhenTheyAreLogins)
{
    dialogos.answerOk();  // the initial message
    // The tables have to exist before users can be added.
    uc->CheckBD();
    const QString local = TUserControl::GetLocalUserName();
    ASSERT_FALSE(local.isEmpty());
    // Differs from the local name by one extra letter and is added before the exact login, so a
    // search by prefix would stop here and pick the wrong entry.
    uc->AddUser(local.toUpper() + QStringLiteral("X"), QStringLiteral("K7W9Q2"), QStringLiteral("Parecido"), {}, 0, 0, 30, false);
    // In lower case while the machine is CAIXA01, which makes the comparison depend on ignoring
    // case.
    uc->AddUser(QStringLiteral("caixa01"), QStringLiteral("K7W9Q2"), QStringLiteral("Caixa"), {}, 0, 0, 30, false);
    uc->AddUser(local.toUpper(), QStringLiteral("K7W9Q2"), QStringLiteral("Local"), {}, 0, 0, 30, false);
    // Position 1 is the entry after the first user, so the configured choice is the lookalike and
    // differs from both local matches.
    escreveConfig("1");
    struct Caso {
        TUCGetLoginName modo;
        QString esperado;
    };
    const Caso casos[] = {{TUCGetLoginName::lnNone, local.toUpper() + QStringLiteral("X")},
                          {TUCGetLoginName::lnUserName, local.toUpper()},
                          {TUCGetLoginName::lnMachineName, QStringLiteral("caixa01")}};
    for (const Caso &c : casos) {
        uc->Login.GetLoginName = c.modo;
        QString selecionado;
        quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
            selecionado = w->EditUsuario->currentText();
            // The added users share one password, so the login succeeds with whichever of them was
            // preselected and CurrentUser confirms the choice.
            digita(w, QStringLiteral("K7W9Q2"));
        });
        uc->StartLogin();
        EXPECT_EQ(selecionado, c.esperado) << int(c.modo);
        EXPECT_EQ(uc->CurrentUser.UserLogin, c.esperado);
    }

    // No login carries this name, so the machine lookup finds nothing and position 1 must remain
    // selected.
    host.nomeComputadorTeste = QStringLiteral("OUTRA");
    uc->Login.GetLoginName = TUCGetLoginName::lnMachineName;
    QString selecionado;
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        selecionado = w->EditUsuario->currentText();
        digita(w, QStringLiteral("K7W9Q2"));
    });
    uc->StartLogin();
    EXPECT_EQ(selecionado, local.toUpper() + QStringLiteral("X"));
}

// The letter case of logins and passwords: logins are stored and listed in the login case; a
// password set in the password case is typed at the login in that case, whatever is pressed.
TEST_F(LoginFixture, LoginsAndPasswordsTakeTheComponentsLetterCase)
{
    struct Caso {
        TEditCharCase usuario, senha;
        QString login, senha_digitada, loginGravado, senhaNaCaixa;
    };
    const Caso casos[] = {
        {TEditCharCase::ecNormal, TEditCharCase::ecNormal, QStringLiteral("Maria"), QStringLiteral("k7w9Q2"),
         QStringLiteral("Maria"), QStringLiteral("K7W9Q2")},
        {TEditCharCase::ecUpperCase, TEditCharCase::ecUpperCase, QStringLiteral("Maria"), QStringLiteral("k7w9Q2"),
         QStringLiteral("MARIA"), QStringLiteral("K7W9Q2")},
        {TEditCharCase::ecLowerCase, TEditCharCase::ecLowerCase, QStringLiteral("Maria"), QStringLiteral("K7W9q2"),
         QStringLiteral("maria"), QStringLiteral("k7w9q2")},
    };
    dialogos.answerOk();  // the initial message
    uc->CheckBD();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.loginGravado.toStdString());
        // Both cases are set before the dialogs below are created, as these take their letter case
        // from the component.
        uc->Login.CharCaseUser = c.usuario;
        uc->Login.CharCasePass = c.senha;
        // The administrator's boxes: the user dialog's login, the password dialog's boxes.
        TfrmIncluirUsuario dialogo(*uc);
        QTest::keyClicks(dialogo.EditLogin, c.login);
        EXPECT_EQ(dialogo.EditLogin->text(), c.loginGravado);
        TSenhaForm senha;
        senha.preparaDefinicao(*uc, QStringLiteral("Ana"), QStringLiteral("ANA"));
        QTest::keyClicks(senha.edtSenha, c.senha_digitada);
        QTest::keyClicks(senha.edtConfirmaSenha, c.senha_digitada);
        EXPECT_EQ(senha.edtSenha->text(), c.senhaNaCaixa);
        EXPECT_EQ(senha.edtConfirmaSenha->text(), c.senhaNaCaixa);

        const int id = uc->AddUser(c.login, QStringLiteral("Q7R3T9"), QStringLiteral("Maria"), {}, 0, 0, 30, false);
        // Read from the table itself, so the check covers what AddUser stores and not just what a
        // box displays.
        EXPECT_EQ(consulta(QStringLiteral("SELECT UCLOGIN FROM UCTABUSERS WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), id}})
                      .texto(0, QStringLiteral("UCLOGIN")),
                  c.loginGravado);
        // Receives the text as pressed, not as the box shows it. The login below types the
        // converted form and still succeeds, so the change has to apply the same letter case
        // before storing.
        uc->ChangePassword(id, c.senha_digitada);
        // The list shows the logins in the login case; the password box types the password case.
        QString caixa;
        quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
            // The exact match is case sensitive, so Maria would not be accepted where MARIA is
            // expected.
            EXPECT_GE(w->EditUsuario->findText(c.loginGravado, Qt::MatchExactly), 0);
            escolhe(w, c.loginGravado);
            QTest::keyClicks(w->EditSenha, c.senha_digitada);
            caixa = w->EditSenha->text();
            QTest::keyClick(w->EditSenha, Qt::Key_Return);
        });
        uc->StartLogin();
        EXPECT_EQ(caixa, c.senhaNaCaixa);
        EXPECT_EQ(uc->CurrentUser.UserID, id);
        // Removes this case's user and its logon row so that the next spelling of the same login
        // starts from a clean table.
        executa(QStringLiteral("DELETE FROM UCTABUSERS WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), id}});
        executa(QStringLiteral("DELETE FROM UCTABUSERSLOGGED"));
    }

    // The change-password dialog types the password case too.
    uc->Login.CharCasePass = TEditCharCase::ecLowerCase;
    QString nova;
    quandoModalUC<TTrocaSenha>([&](TTrocaSenha *d) {
        // Typed in mixed case so that both a missing conversion and one to upper case would show.
        QTest::keyClicks(d->EditNova, QStringLiteral("AbC"));
        nova = d->EditNova->text();
        d->btCancel->click();
    });
    uc->ShowChangePassword();
    EXPECT_EQ(nova, QStringLiteral("abc"));
}

// A new installation in lower case: the first login and its password are stored in lower case
// and the installer's password, typed as the login box gives it, opens it.
TEST_F(LoginFixture, TheFirstUserTakesTheLetterCaseToo)
{
    // Set before CheckBD, because that call creates the first user and its letter case is fixed at
    // that moment.
    uc->Login.CharCaseUser = TEditCharCase::ecLowerCase;
    uc->Login.CharCasePass = TEditCharCase::ecLowerCase;
    dialogos.answerOk();
    uc->CheckBD();
    EXPECT_EQ(consulta(QStringLiteral("SELECT UCLOGIN FROM UCTABUSERS")).texto(0, QStringLiteral("UCLOGIN")),
              QStringLiteral("suporte"));
    // VerificaLogin is called directly, with no box to convert the text, so 0 shows that the
    // stored password really is the lower-case form.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("suporte"), QStringLiteral("sup0rte#25")), 0);
}
