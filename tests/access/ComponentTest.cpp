/*
 * Exercises the access component piece by piece: installation settings, GUID text, dataset
 * ordering, the checks made before start-up, and the dialogs shown when a step is refused or
 * fails. The first three tests build their own plain objects, while the later ones share the
 * component, connector, window, host and scripted dialogs of UCFixture. Dialog answers and window
 * handlers are queued before the call under test, because a modal login window holds that call
 * until it closes. The outcome is then read from the recorded dialogs, the host and the
 * component's current user.
 */
#include "UCTestFixture.h"

#include "access/EUserControl.h"
#include "access/TSenhaForm.h"
#include "access/TUCGUID.h"
#include "access/TfrmLoginWindow.h"
#include "access/UCInstallSettings.h"
#include "access/UCPasswordHash.h"
#include "platform/money/ConversionError.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

TEST(UCInstallSettings, ReadsTheAccessSectionAndKeepsDefaults)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("Acesso.ini"));
    // Nothing has been written at this path yet, so this load proves that an absent file yields
    // the defaults instead of an exception.
    const UCInstallSettings padrao = UCInstallSettings::carrega(caminho);
    EXPECT_TRUE(padrao.SenhaInicial.isEmpty());
    EXPECT_EQ(padrao.IteracoesSenha, UCPasswordHash::IteracoesPadrao);
    EXPECT_EQ(padrao.Criptografia, TUCCriptografia::cPadrao);

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the first equals sign separates key from value, so the password keeps its own and reads
    // back as Demo=2025. The CRLF endings must not remain in the values, and md5 in lower case
    // must still select cMD5.
    f.write("[ACESSO]\r\nSENHA_INICIAL=Demo=2025\r\nEMAIL_INICIAL=suporte@loja.example\r\nITERACOES_SENHA=1200\r\n"
            "CRIPTOGRAFIA=md5\r\n");
    f.close();
    const UCInstallSettings s = UCInstallSettings::carrega(caminho);
    EXPECT_EQ(s.SenhaInicial, QStringLiteral("Demo=2025"));
    EXPECT_EQ(s.EmailInicial, QStringLiteral("suporte@loja.example"));
    EXPECT_EQ(s.IteracoesSenha, 1200);
    EXPECT_EQ(s.Criptografia, TUCCriptografia::cMD5);

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each bad file carries a single entry, so the exception can only come from that entry. A
    // value that is present but not numeric is an error, unlike an absent one, which takes the
    // default.
    f.write("[ACESSO]\nITERACOES_SENHA=muitas\n");
    f.close();
    EXPECT_THROW(UCInstallSettings::carrega(caminho), ConversionError);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An unknown algorithm name is refused rather than replaced by cPadrao.
    f.write("[ACESSO]\nCRIPTOGRAFIA=SHA1\n");
    f.close();
    EXPECT_THROW(UCInstallSettings::carrega(caminho), ConversionError);
}

TEST(TUCGUID, TextWithBracesInUpperCase)
{
    const QString g = TUCGUID::NovoGUIDString();
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(g.size(), 38);
    EXPECT_TRUE(g.startsWith(QLatin1Char('{')) && g.endsWith(QLatin1Char('}')));
    EXPECT_EQ(g, g.toUpper());
    EXPECT_TRUE(TUCGUID::EqualGUIDs(TUCGUID::FromString(g), TUCGUID::FromString(g.toLower())));
    EXPECT_TRUE(TUCGUID::IsEmptyGUID(TUCGUID::FromString(QStringLiteral("{00000000-0000-0000-0000-000000000000}"))));
    EXPECT_EQ(TUCGUID::ToQuotedString(TUCGUID::EmptyGUID()), QStringLiteral("'{00000000-0000-0000-0000-000000000000}'"));
    EXPECT_THROW(TUCGUID::FromString(QStringLiteral("{nao-e-um-guid}")), ConversionError);
    // Cutting 36 characters from position 1 drops just the two braces; the digits are still valid,
    // so this pins the braces as mandatory.
    EXPECT_THROW(TUCGUID::FromString(g.mid(1, 36)), ConversionError);
}

TEST(UCDataset, OrderByTogglesBetweenAscendingAndDescending)
{
    TUCFireDACConn conector;
    // The rows start as B, C, A, so neither order matches the initial one: ascending puts A first,
    // descending puts C first, and a third call on the same column returns to A.
    UCDataset d({QStringLiteral("NOME")}, {{QStringLiteral("B")}, {QStringLiteral("C")}, {QStringLiteral("A")}});
    auto primeiro = [&] { return d.texto(0, QStringLiteral("NOME")); };
    conector.OrderBy(d, QStringLiteral("NOME"));
    EXPECT_EQ(primeiro(), QStringLiteral("A"));
    conector.OrderBy(d, QStringLiteral("NOME"));
    EXPECT_EQ(primeiro(), QStringLiteral("C"));
    conector.OrderBy(d, QStringLiteral("NOME"));
    EXPECT_EQ(primeiro(), QStringLiteral("A"));
}

TEST_F(UCFixture, LoadChecksNameWhatIsMissing)
{
    struct Caso {
        const char *nome;
        // Breaks exactly one setting of an otherwise complete component, so the message can be
        // tied to that setting.
        std::function<void(TUserControl &)> estraga;
        QString mensagem;
    } casos[] = {
        {"no connector", [](TUserControl &u) { u.DataConnector = nullptr; },
         QStringLiteral("Propriedade DataConnector não definida!")},
        {"no application id", [](TUserControl &u) { u.ApplicationID.clear(); },
         QStringLiteral("Na propriedade ApplicationID informe um nome para identificar a aplicação na tabela de permissões")},
        {"no action list", [](TUserControl &u) { u.ControlRight.ActionList.clear(); },
         QStringLiteral("Favor informar a propriedade ControlRight")},
        {"no logoff entry", [](TUserControl &u) { u.UsersLogoff.Action = nullptr; },
         QStringLiteral("Favor informar a propriedade UsersLogoff")},
        {"no key column", [](TUserControl &u) { u.TableUsers.FieldKey.clear(); },
         QStringLiteral("Na propriedade TableUsers informe o nome da tabela que será criada para armazenar os dados "
                        "dos usuários\r\nFieldKey***")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new component for each case keeps one case's damage out of the next.
        TUserControl u;
        u.DataConnector = &conector;
        for (QAction *a : janela.acoes)
            u.ControlRight.ActionList.append(a);
        u.User.Action = janela.acao(QStringLiteral("Action_CadastrarUsuario"));
        u.UserPasswordChange.Action = janela.acao(QStringLiteral("Action_AlterarUsuario"));
        u.UsersLogoff.Action = janela.acao(QStringLiteral("Action_Logoff"));
        // Runs after the wiring above; done earlier, the assignments would restore what the case
        // removed.
        c.estraga(u);
        try {
            u.init();
            // Reached only when init accepts the broken setup. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EUserControl &e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
    }
}

TEST_F(UCFixture, WithoutAConnectorExecuteDoesNothing)
{
    uc->DataConnector = nullptr;
    uc->Execute();
    EXPECT_EQ(uc->CurrentUser.UserID, 0);
    // No users table shows that Execute stopped before creating the schema, not merely before
    // opening the login.
    EXPECT_FALSE(conector.UCFindTable(QStringLiteral("UCTABUSERS")));
    EXPECT_TRUE(dialogos.shown().isEmpty());
}

TEST_F(UCFixture, AStartFailureIsShownBeforeTheLoginAndThrownAfterIt)
{
    // Without an initial password the first user cannot be set up, which makes the start fail
    // while the login window can still open.
    uc->Login.InitialLogin.Password.clear();
    dialogos.answerOk();
    quandoModalUC<TfrmLoginWindow>([](TfrmLoginWindow *w) { w->BtCancela->click(); });
    // Execute holds the error until the login window has been dismissed, so the handler above runs
    // first and the exception arrives last.
    EXPECT_THROW(uc->Execute(), EUserControl);
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(dialogos.shown().first().kind, ScriptedDialogService::Kind::Error);
    EXPECT_TRUE(dialogos.shown().first().text.contains(QStringLiteral("SUPORTE")));
    EXPECT_EQ(host.nomeTela, QStringLiteral("Cancelar"));
}

TEST_F(UCFixture, SetPasswordDialogRulesUseTheLoggedInUserAndCancelSkipsThem)
{
    TSenhaForm d;
    // PORTE is part of the login SUPORTE, which is what makes it an obvious password below.
    d.opcoes.nomeUsuario = QStringLiteral("SUPORTE");
    d.opcoes.loginUsuario = QStringLiteral("SUPORTE");
    d.textos = uc->UserSettings.CommonMessages.ChangePasswordError;
    d.aviso = [](const QString &t) { DialogService::instance().warning(QString(), t); };
    // One answer for each of the two refusals that follow: first the obvious password, then the
    // mismatch.
    dialogos.answerOk().answerOk();
    QTest::keyClicks(d.edtSenha, QStringLiteral("porte"));
    QTest::keyClicks(d.edtConfirmaSenha, QStringLiteral("porte"));
    EXPECT_EQ(d.edtSenha->text(), QStringLiteral("PORTE"));
    d.btnOK->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    // This pair passes the obvious-password rule and differs only in its last letter, so the
    // confirmation rule alone can refuse it.
    d.edtSenha->setText(QStringLiteral("K9P2W"));
    d.edtConfirmaSenha->setText(QStringLiteral("K9P2X"));
    d.btnOK->click();
    EXPECT_EQ(dialogos.texts(), QStringList({QStringLiteral("Proibido utilizar senhas obvias!"),
                                             QStringLiteral("Os campos: Nova Senha e Confirmação devem ser iguais.")}));
    // The boxes still differ here, so a Rejected result without a third warning shows that
    // cancelling runs no rules.
    d.BtCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    d.edtSenha->setText(QStringLiteral("K9P2W"));
    d.edtConfirmaSenha->setText(QStringLiteral("K9P2W"));
    d.btnOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(UCFixture, ADatabaseFailureInTheLoginCheckIsShownAndTheWindowStays)
{
    dialogos.answerOk();
    bool aberta = false;
    quandoModalUC<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        QTest::keyClicks(w->EditSenha, QStringLiteral("X"));
        QTest::keyClick(w->EditSenha, Qt::Key_Return);  // no users table yet
        // Visibility has to be sampled inside the handler, since the window is gone once
        // StartLogin returns.
        aberta = w->isVisible();
        // Leaves the modal window; without it StartLogin would not return.
        QTest::keyClick(w->EditSenha, Qt::Key_Escape);
    });
    // Called without Execute or CheckBD, so no schema exists and the login query itself fails.
    uc->StartLogin();
    EXPECT_TRUE(aberta);
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(dialogos.shown().first().kind, ScriptedDialogService::Kind::Error);
    EXPECT_TRUE(uc->Terminado());
}
