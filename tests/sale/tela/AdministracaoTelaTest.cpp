/*
 * Drives the sale screen as three kinds of user and checks what user access lets each of them do.
 * The fixture builds the screen and logs in; the tests then trigger actions and compare the action
 * list, the scripted dialogs and the access tables. The session and the database outlive a screen,
 * so a test can destroy one screen and log in somebody else on the next.
 */
#include "TelaTeste.h"

#include "access/TFormUserPerf.h"
#include "access/TMsgRecForm.h"
#include "access/TUserControl.h"
#include "access/TfrmLoginWindow.h"
#include "sale/tela/TFormPrincipal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

TEST_F(TelaFixture, TheUsersEntryOpensTheAdministrationAndMessagesShowAfterTheRecipientsLogin)
{
    criaTela();
    ASSERT_TRUE(tela->liberado());
    tela->acao(u"Action_CadastrarUsuario"_s)->trigger();
    TFormUserPerf *administracao = TFormUserPerf::aberta();
    ASSERT_NE(administracao, nullptr);
    EXPECT_TRUE(administracao->isVisible());
    EXPECT_FALSE(administracao->isModal());
    // The window is modeless, so no event loop waits for it to close; the test deletes it itself
    // before going on.
    delete administracao;

    const int maria = tela->userControl().AddUser(u"MARIA"_s, u"K7W9Q2"_s, u"MARIA"_s, u"m@x.invalid"_s, 0, 0, 0, false);
    const int suporte = sessao.idUsuario;
    // DtReceive is left out and so starts as NULL, which is what marks the message as unread here.
    // DtSend is text, year first: 202603141000 is shown as 14/03/2026 10:00 further down.
    executa(u"INSERT INTO UCTABMESSAGES (IdMsg, UsrFrom, UsrTo, Subject, Msg, DtSend) VALUES (1, :DE, :PARA, 'Caixa', "
            u"'Feche o caixa 2', '202603141000')"_s,
            {{u"DE"_s, suporte}, {u"PARA"_s, maria}});
    // The old screen goes first, then the screen name its login left in the shared session, so the
    // second login starts from a cleared one.
    tela.reset();
    sessao.vNomeTela.clear();
    // Armed before the screen is built, because the login window runs inside the TFormPrincipal
    // constructor; the next assertion already reads the new user from the session.
    quandoModal<TfrmLoginWindow>([](TfrmLoginWindow *w) {
        w->EditUsuario->setCurrentIndex(w->EditUsuario->findText(u"MARIA"_s));
        QTest::keyClicks(w->EditSenha, u"K7W9Q2"_s);
        QTest::keyClick(w->EditSenha, Qt::Key_Return);
    });
    TFormPrincipal::Opcoes opcoes;
    opcoes.esperaSplash = 0;
    opcoes.acessoIni = pasta.filePath(u"Acesso.ini"_s);
    tela = std::make_unique<TFormPrincipal>(*dados, *configuracoes, sessao, *estoque, opcoes);
    ASSERT_EQ(sessao.vUsuario, u"MARIA"_s);
    QList<TMsgRecForm *> janelas;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<TMsgRecForm *>(w); m && m->isVisible())
            janelas << m;
    ASSERT_EQ(janelas.size(), 1);
    EXPECT_EQ(janelas.first()->stAssunto->text(), u"Caixa"_s);
    EXPECT_EQ(janelas.first()->stData->text(), u"14/03/2026 10:00"_s);
    // Showing the message also stamps its receipt: the single row now has DtReceive set.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM UCTABMESSAGES WHERE DtReceive IS NOT NULL"_s), 1);
    // MARIA has no right to the administration: the entry is off and opens nothing.
    EXPECT_FALSE(tela->acao(u"Action_CadastrarUsuario"_s)->isEnabled());
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaFixture, OnANewDatabaseTheFirstUserHoldsExactlyTheThreeUserEntries)
{
    // Without the demo's grant the user access starts as on a new database.
    executa(u"DROP TABLE UCTABRIGHTS"_s);
    criaTela(true);
    ASSERT_TRUE(tela->liberado());
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_TRUE(dialogos.shown().first().text.startsWith(u"ATENÇÃO Login Inicial:"_s));
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM UCTABRIGHTS"_s), 3);

    // Denied entries stay visible and are only disabled, so the names are gathered by isEnabled().
    // The comparison covers their order in ActionList_Menu as well.
    QStringList habilitadas;
    for (QAction *a : tela->ActionList_Menu) {
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
        if (a->isEnabled())
            habilitadas << a->objectName();
    }
    EXPECT_EQ(habilitadas, QStringList({u"Action_CadastrarUsuario"_s, u"Action_AlterarUsuario"_s, u"Action_Logoff"_s}));
    // A denied action does nothing, by its key either: F5 opens no payment.
    int pagamentos = 0;
    // QAction::trigger() emits nothing while the action is disabled, so a counter on the signal
    // shows whether the denial holds.
    QObject::connect(tela->acao(u"Action_Finalizar"_s), &QAction::triggered, [&pagamentos] { ++pagamentos; });
    tela->acao(u"Action_Finalizar"_s)->trigger();
    EXPECT_EQ(pagamentos, 0);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaFixture, TheDemoShopsSupportUserHoldsEveryActionOfTheScreen)
{
    criaTela();
    ASSERT_TRUE(tela->liberado());
    for (QAction *a : tela->ActionList_Menu)
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(dialogos.shown().isEmpty());
}

}  // namespace
