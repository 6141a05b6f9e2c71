/*
 * Tests user administration from three sides: the users page and its dialogs worked by clicks and
 * keys, the UCAdminUsuarios service called directly, and the tables read afterwards. A modal
 * dialog blocks the call that opens it, so a test registers its handler with quandoModalUC, and
 * queues message answers in dialogos, before triggering anything; a dialog opened from another is
 * registered inside the outer handler. Several rules that the page shows as a disabled button are
 * checked again on the service, which refuses by throwing EUserControl. What is allowed depends on
 * the user who logged in last through the shared uc.
 */
#include "AdminFixture.h"

#include "access/TSenhaForm.h"
#include "access/TUCFrame_User.h"
#include "access/TfrmIncluirUsuario.h"
#include "access/UCAdminUsuarios.h"
#include "access/UCGrade.h"
#include "access/UCImagemUsuario.h"

#include <QBuffer>
#include <algorithm>
#include <QComboBox>
#include <QImage>
#include <QKeySequence>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

class AdminUsuarios : public AdminFixture {
protected:
    // The window opens on the users page, so no page button is pressed here. Null means that it
    // did not open or that another frame is showing; callers assert on it.
    TUCFrame_User *paginaUsuarios()
    {
        TFormUserPerf *janelaAdm = abreAdministracao();
        return janelaAdm ? qobject_cast<TUCFrame_User *>(janelaAdm->FrmFrame) : nullptr;
    }
    // The user dialog filled by keys; `senha` empty: no password dialog is expected.
    void preencheInclusao(const QString &nome, const QString &login, const QString &perfil, const QString &senha)
    {
        // Captured by value because the handler runs later, when the caller clicks btAdic, after
        // this function has returned and its parameters are gone.
        quandoModalUC<TfrmIncluirUsuario>([=](TfrmIncluirUsuario *d) {
            // The profile list is as wide as the boxes above it, its names readable.
            EXPECT_GE(d->ComboPerfil->width(), 250);
            // The list and its clear button share one line, and together they must be about as
            // wide as the name box, with 10 pixels of tolerance.
            EXPECT_GE(d->ComboPerfil->width() + d->btlimpa->width(), d->EditNome->width() - 10);
            QTest::keyClicks(d->EditNome, nome);
            QTest::keyClicks(d->EditLogin, login);
            QTest::keyClicks(d->EditEmail, login.toLower() + u"@loja.example"_s);
            // A name missing from the list makes findText return -1, which leaves nothing
            // selected.
            if (!perfil.isEmpty())
                d->ComboPerfil->setCurrentIndex(d->ComboPerfil->findText(perfil));
            if (!senha.isEmpty()) {
                // Saving opens the password dialog from inside the user dialog, so this handler
                // has to be in place before Return is pressed below.
                quandoModalUC<TSenhaForm>([senha](TSenhaForm *s) {
                    QTest::keyClicks(s->edtSenha, senha);
                    QTest::keyClicks(s->edtConfirmaSenha, senha);
                    QTest::keyClick(s->edtConfirmaSenha, Qt::Key_Return);
                });
            }
            // Return in the name box saves. The call comes back only after the nested password
            // dialog, if there was one, has closed.
            QTest::keyClick(d->EditNome, Qt::Key_Return);
            // A refusal leaves the dialog open: the test closes it.
            if (d->isVisible())
                d->reject();
        });
    }
    // Counts only rows whose UCTYPEREC is 'U', so rows of another type in the same table do not
    // disturb the comparison.
    int usuarios() { return consulta(u"SELECT COUNT(*) AS N FROM UCTABUSERS WHERE UCTYPEREC = 'U'"_s).inteiro(0, u"N"_s); }
};

TEST_F(AdminUsuarios, ANewUserWithAProfileLogsInWithExactlyTheProfilesRights)
{
    // The id is kept to compare with the new user's UCPROFILE.
    const int caixa = criaPerfil(u"CAIXA"_s, {u"Action_Finalizar"_s, u"Action_Cancelar"_s, u"Action_Logoff"_s});
    entraSuporte();
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);
    preencheInclusao(u"MARIA SILVA"_s, u"MARIA"_s, u"CAIXA"_s, u"K7W9Q2"_s);
    pagina->btAdic->click();

    const UCDataset linha = consulta(u"SELECT UCIDUSER, UCLOGIN, UCPROFILE, UCPASSWORD FROM UCTABUSERS WHERE UCLOGIN = 'MARIA'"_s);
    ASSERT_EQ(linha.count(), 1);
    EXPECT_EQ(linha.inteiro(0, u"UCPROFILE"_s), caixa);
    EXPECT_NE(linha.texto(0, u"UCPASSWORD"_s), u"K7W9Q2"_s);
    // The profile's rights are not copied: the user has no rows of their own, and the actions
    // enabled after the login come through the profile.
    EXPECT_TRUE(direitosDe(linha.inteiro(0, u"UCIDUSER"_s)).isEmpty());
    EXPECT_EQ(pagina->DbGridUser->textoAtual(u"Login"_s), u"MARIA"_s);  // the new row is selected

    entra(u"MARIA"_s, u"K7W9Q2"_s);
    // In sorted order, to match the sorted list of enabled actions. An exact comparison also
    // catches a right too many.
    QStringList esperadas = {u"Action_Cancelar"_s, u"Action_Finalizar"_s, u"Action_Logoff"_s};
    QStringList habilitadas = janela.habilitadas();
    habilitadas.sort();
    EXPECT_EQ(habilitadas, esperadas);
}

// Refusals: the Parts' messages, the dialog stays open with what was typed, nothing written.
TEST_F(AdminUsuarios, BadInputIsRefusedAndNothingIsWritten)
{
    criaPerfil(u"CAIXA"_s, {});
    // Exists only so that the third case below meets a login already in use.
    criaUsuario(u"JOAO"_s, u"X8P2M4"_s, 0);
    entraSuporte();
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);
    // Each case has one thing wrong: no login, no name, a login in use, no profile. The profile is
    // demanded here, where CAIXA exists; the events test creates no profile and its user is saved
    // with profile 0.
    struct Caso {
        QString nome, login, perfil, senha, aviso;
    } casos[] = {
        {u"ANA"_s, u""_s, u"CAIXA"_s, {}, u"Atenção, o campo login é obrigatório!"_s},
        {u""_s, u"ANA"_s, u"CAIXA"_s, {}, u"Atenção, o campo nome é obrigatório!"_s},
        {u"ANA"_s, u"JOAO"_s, u"CAIXA"_s, {}, u"O Usuário \"JOAO\" já está cadastrado no sistema !!"_s},
        {u"ANA"_s, u"ANA"_s, u""_s, {}, u"Favor selecionar o perfil!"_s},
    };
    const int antes = usuarios();
    for (const Caso &c : casos) {
        // Queued before the dialog opens, because the refusal's message appears during the save
        // click inside the handler.
        dialogos.answerOk();
        QString digitado;
        // Capturing by reference works here because the click on btAdic runs the handler to its
        // end within the same turn of the loop.
        quandoModalUC<TfrmIncluirUsuario>([&](TfrmIncluirUsuario *d) {
            QTest::keyClicks(d->EditNome, c.nome);
            QTest::keyClicks(d->EditLogin, c.login);
            if (!c.perfil.isEmpty())
                d->ComboPerfil->setCurrentIndex(d->ComboPerfil->findText(c.perfil));
            d->btGravar->click();
            EXPECT_TRUE(d->isVisible()) << c.aviso.toStdString();
            // Read before the dialog closes, to show that the refusal did not clear what was
            // typed.
            digitado = d->EditNome->text();
            d->reject();
        });
        pagina->btAdic->click();
        EXPECT_EQ(dialogos.shown().last().text, c.aviso);
        EXPECT_EQ(digitado, c.nome);
    }
    EXPECT_EQ(usuarios(), antes);

    // A password breaking the rules: the password dialog refuses it and nobody is added.
    uc->UserPasswordChange.MinPasswordLength = 6;
    dialogos.answerOk();
    quandoModalUC<TfrmIncluirUsuario>([&](TfrmIncluirUsuario *d) {
        QTest::keyClicks(d->EditNome, u"ANA"_s);
        QTest::keyClicks(d->EditLogin, u"ANA"_s);
        // Any profile will do; without one the dialog would stop at the profile check and never
        // ask for the password.
        d->ComboPerfil->setCurrentIndex(1);
        quandoModalUC<TSenhaForm>([](TSenhaForm *s) {
            QTest::keyClicks(s->edtSenha, u"K7W"_s);
            QTest::keyClicks(s->edtConfirmaSenha, u"K7W"_s);
            QTest::keyClick(s->edtConfirmaSenha, Qt::Key_Return);
            // Three characters against a minimum of six: the password dialog stays open. Rejecting
            // it gives up the save, and the user dialog is then closed separately.
            EXPECT_TRUE(s->isVisible());
            s->reject();
        });
        d->btGravar->click();
        d->reject();
    });
    pagina->btAdic->click();
    // The message has to tell the user the minimum length, so the test looks for the number and
    // not for the whole text.
    EXPECT_TRUE(dialogos.shown().last().text.contains(u"6"_s)) << dialogos.shown().last().text.toStdString();
    EXPECT_EQ(usuarios(), antes);
    // And the service itself refuses what the dialog would.
    UCAdminUsuarios servico(*uc);
    EXPECT_THROW(servico.adiciona({u"ANA"_s, u"ANA"_s, {}, 0}, u"K7W"_s), EUserControl);
    EXPECT_EQ(usuarios(), antes);
}

TEST_F(AdminUsuarios, TheInstallationsFirstUserIsProtectedByItsLoginNotItsName)
{
    const int impostor = criaUsuario(u"PEDRO"_s, u"X8P2M4"_s);
    // Changes the displayed name only; the login stays PEDRO. Done before the page opens, so that
    // the list already shows two rows named SUPORTE.
    executa(u"UPDATE UCTABUSERS SET UCUSERNAME = 'SUPORTE' WHERE UCIDUSER = :ID"_s, {{u"ID"_s, impostor}});
    entraSuporte();
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);
    pagina->DbGridUser->seleciona(u"IdUser"_s, idSuporte);
    EXPECT_FALSE(pagina->BtExclui->isEnabled());
    EXPECT_FALSE(pagina->BtPass->isEnabled());
    // The first login itself opens its own rights from its row.
    ASSERT_TRUE(pagina->BtAcess->isEnabled());
    QTest::mouseClick(pagina->BtAcess, Qt::LeftButton);
    ASSERT_NE(TUserPermis::aberto(), nullptr);
    EXPECT_TRUE(TUserPermis::aberto()->isVisible());
    // The rights window does not block the click that opens it, so it is still open here and the
    // test removes it before going on.
    delete TUserPermis::aberto();
    // Both start as true, the value that fails the checks below, so the test cannot pass if the
    // dialog never appears.
    bool loginLivre = true, statusLivre = true;
    quandoModalUC<TfrmIncluirUsuario>([&](TfrmIncluirUsuario *d) {
        loginLivre = d->EditLogin->isEnabled();
        statusLivre = d->ComboStatus->isEnabled();
        d->reject();
    });
    pagina->BtAltClick();
    EXPECT_FALSE(loginLivre);
    EXPECT_FALSE(statusLivre);
    // The user merely named SUPORTE is an ordinary row.
    pagina->DbGridUser->seleciona(u"IdUser"_s, impostor);
    EXPECT_TRUE(pagina->BtExclui->isEnabled());
    EXPECT_TRUE(pagina->BtPass->isEnabled());

    UCAdminUsuarios servico(*uc);
    // The same protection without the page: deleting and setting the password are refused with an
    // exception.
    EXPECT_THROW(servico.exclui(idSuporte), EUserControl);
    EXPECT_THROW(servico.definirSenha(idSuporte, u"Q9Z8W7"_s), EUserControl);
    UCAdminUsuarios::Dados d = servico.leUsuario(idSuporte);
    d.login = u"OUTRO"_s;
    d.status = 1;
    // Unlike the two calls above, this one does not throw. It keeps the protected values instead:
    // "OUTRO" and status 1 go in, "SUPORTE" and 0 are read back.
    servico.altera(idSuporte, d);
    const UCAdminUsuarios::Dados depois = servico.leUsuario(idSuporte);
    EXPECT_EQ(depois.login, u"SUPORTE"_s);
    EXPECT_EQ(depois.status, 0);
}

// Another administrator, even one named SUPORTE, opens neither the first login's rights nor
// their own.
TEST_F(AdminUsuarios, OnlyTheFirstLoginOpensItsOwnRights)
{
    const int adm = criaUsuario(u"ADM"_s, u"X8P2M4"_s, 0, {u"Action_CadastrarUsuario"_s});
    // Gives ADM the first user's display name, so that a check made by name would wrongly let them
    // through.
    executa(u"UPDATE UCTABUSERS SET UCUSERNAME = 'SUPORTE' WHERE UCIDUSER = :ID"_s, {{u"ID"_s, adm}});
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entra(u"ADM"_s, u"X8P2M4"_s);
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);
    // Both false cases matter: the first login's row and ADM's own. ANA's row shows that the
    // button does work for this administrator.
    for (const auto &[id, livre] : {std::pair{idSuporte, false}, {adm, false}, {ana, true}}) {
        pagina->DbGridUser->seleciona(u"IdUser"_s, id);
        EXPECT_EQ(pagina->BtAcess->isEnabled(), livre) << id;
    }
    // Goes past the disabled button. The refusal must also leave no half-opened window behind,
    // which aberto() would report.
    EXPECT_THROW(TUserPermis::Abre(*uc, idSuporte, false, u"SUPORTE"_s, &janela), EUserControl);
    EXPECT_EQ(TUserPermis::aberto(), nullptr);
}

TEST_F(AdminUsuarios, DeletingRefusesLoggedInUsersAndRemovesEverythingButTheLogOfOthers)
{
    // JOAO will have an open logon and so cannot be deleted; ANA gets a row in each of the tables
    // checked after her deletion.
    const int logado = criaUsuario(u"JOAO"_s, u"X8P2M4"_s, 0, {u"Action_Finalizar"_s});
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s, 0, {u"Action_Finalizar"_s});
    // Puts a row in UCTABRIGHTSEX, which is separate from the action rights given by criaUsuario.
    uc->AddRightEX(ana, uc->ApplicationID, u"FormPrincipal"_s, u"btnCaixa"_s);
    executa(u"INSERT INTO UCTABUSERSLOGGED (UCIDLOGON, UCIDUSER, UCAPPLICATIONID, UCMACHINENAME, UCDATA) "
            u"VALUES ('{X}', :ID, 'Kivo PDV', 'CAIXA02', '05/03/25 14:00')"_s,
            {{u"ID"_s, logado}});
    executa(u"INSERT INTO UCLOG (APPLICATIONID, IDUSER, MSG, DATA, NIVEL) VALUES ('Kivo PDV', :ID, 'x', "
            u"'20250301100000', 0)"_s,
            {{u"ID"_s, ana}});
    entraSuporte();
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);

    pagina->DbGridUser->seleciona(u"IdUser"_s, logado);
    // Two dialogs follow one another: the confirmation, answered yes, and then the refusal. The
    // logon is therefore checked only after the administrator has confirmed.
    dialogos.answerYes().answerOk();
    pagina->BtExclui->click();
    EXPECT_EQ(dialogos.shown().last().text, u"Impossível excluir usuários logados!"_s);
    EXPECT_EQ(conta(u"UCTABUSERS WHERE UCIDUSER = "_s + QString::number(logado)), 1);

    pagina->DbGridUser->seleciona(u"IdUser"_s, ana);
    dialogos.answerNo();
    pagina->BtExclui->click();
    EXPECT_EQ(dialogos.shown().last().text, u"Confirma excluir o usuário \"ANA\" ?"_s);
    EXPECT_EQ(conta(u"UCTABUSERS WHERE UCIDUSER = "_s + QString::number(ana)), 1);

    dialogos.answerYes();
    pagina->BtExclui->click();
    EXPECT_EQ(conta(u"UCTABUSERS WHERE UCIDUSER = "_s + QString::number(ana)), 0);
    EXPECT_EQ(conta(u"UCTABRIGHTS WHERE UCIDUSER = "_s + QString::number(ana)), 0);
    EXPECT_EQ(conta(u"UCTABRIGHTSEX WHERE UCIDUSER = "_s + QString::number(ana)), 0);
    // The log row outlives its user, while both kinds of rights are gone.
    EXPECT_EQ(conta(u"UCLOG WHERE IDUSER = "_s + QString::number(ana)), 1);
    // SUPORTE and JOAO remain, and the list has been refreshed without reopening the page.
    EXPECT_EQ(pagina->DbGridUser->rowCount(), 2);
}

TEST_F(AdminUsuarios, SettingAPasswordReplacesTheHashAndTheOldOneStopsWorking)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);
    pagina->DbGridUser->seleciona(u"IdUser"_s, ana);
    QString titulo;
    quandoModalUC<TSenhaForm>([&](TSenhaForm *s) {
        // The title is kept in a local variable because the dialog is gone once the click on
        // BtPass returns.
        titulo = s->windowTitle();
        QTest::keyClicks(s->edtSenha, u"M3N8B5"_s);
        QTest::keyClicks(s->edtConfirmaSenha, u"M3N8B5"_s);
        QTest::keyClick(s->edtConfirmaSenha, Qt::Key_Return);
    });
    pagina->BtPass->click();
    EXPECT_TRUE(titulo.contains(u"\"ANA\""_s)) << titulo.toStdString();
    // VerificaLogin returns 0 when it accepts the login. The old password gives 1, so the new hash
    // has taken the place of the old one.
    EXPECT_EQ(uc->VerificaLogin(u"ANA"_s, u"Q7R3T9"_s, true), 1);
    EXPECT_EQ(uc->VerificaLogin(u"ANA"_s, u"M3N8B5"_s), 0);
}

TEST_F(AdminUsuarios, OnlyAnAdministratorOpensTheWindowOrChangesUsers)
{
    criaUsuario(u"JOAO"_s, u"X8P2M4"_s, 0, {u"Action_Finalizar"_s});
    entra(u"JOAO"_s, u"X8P2M4"_s);
    dialogos.answerOk();
    // Even when the entry is reached although the rights disabled it.
    uc->User.Action->setEnabled(true);
    // Triggering a disabled QAction does nothing, so it had to be enabled first for the request to
    // reach the permission check under test.
    uc->User.Action->trigger();
    EXPECT_EQ(TFormUserPerf::aberta(), nullptr);
    EXPECT_TRUE(dialogos.shown().last().text.contains(u"permissão"_s));
    UCAdminUsuarios servico(*uc);
    // The data itself is acceptable, so the exception comes from who is asking.
    EXPECT_THROW(servico.adiciona({u"ANA"_s, u"ANA"_s}, u"Q7R3T9"_s), EUserControl);
    EXPECT_THROW(servico.exclui(idSuporte), EUserControl);
}

TEST_F(AdminUsuarios, NobodyRaisesTheirOwnRightsThroughTheirProfileOrPrivilege)
{
    // Holds rights that ADM does not have, so taking this profile would widen ADM's own.
    const int gerente = criaPerfil(u"GERENTE"_s, {u"Action_Finalizar"_s, u"Action_Desconto"_s});
    const int admin = criaUsuario(u"ADM"_s, u"X8P2M4"_s, 0, {u"Action_CadastrarUsuario"_s});
    entra(u"ADM"_s, u"X8P2M4"_s);
    UCAdminUsuarios servico(*uc);
    // Starts from the stored values, so that the profile is the only difference the service sees.
    UCAdminUsuarios::Dados d = servico.leUsuario(admin);
    d.perfil = gerente;
    EXPECT_THROW(servico.altera(admin, d), EUserControl);
    // Read again to drop the refused profile; otherwise the next exception could still come from
    // it and not from the privilege.
    d = servico.leUsuario(admin);
    d.privilegiado = true;
    EXPECT_THROW(servico.altera(admin, d), EUserControl);
    EXPECT_EQ(servico.leUsuario(admin).perfil, 0);
    // Their e-mail is theirs to change.
    d = servico.leUsuario(admin);
    d.email = u"adm@loja.example"_s;
    // The same call on the same user passes once profile and privilege are unchanged, so editing
    // oneself is not forbidden as such.
    servico.altera(admin, d);
    EXPECT_EQ(servico.leUsuario(admin).email, u"adm@loja.example"_s);
}

TEST_F(AdminUsuarios, OpeningTheAdministrationLeavesTheLoggedInUsersRightsInMemoryAlone)
{
    entraSuporte();
    // A copy taken before the window opens. The columns are compared as well as the count, since a
    // page loading its own list into this dataset would change both.
    const UCDataset antes = uc->CurrentUser.PerfilUsuario;
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);
    // Leaves the users page and comes back, so that the profile page and a fresh users page are
    // both loaded.
    TFormUserPerf::aberta()->SpeedPerfilClick();
    TFormUserPerf::aberta()->SpeedUserClick();
    EXPECT_EQ(uc->CurrentUser.PerfilUsuario.colunas(), antes.colunas());
    EXPECT_EQ(uc->CurrentUser.PerfilUsuario.count(), antes.count());
    EXPECT_TRUE(uc->TemDireito(u"Action_CadastrarUsuario"_s));
}

TEST_F(AdminUsuarios, NoQueryOfTheAdministrationOrTheMessagesSelectsAPassword)
{
    criaPerfil(u"CAIXA"_s, {u"Action_Finalizar"_s});
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    // Left unread for ANA, whose login at the end must open exactly one window for it.
    mensagens->SendAppMessage(ana, u"Oi"_s, u"Teste"_s);
    // Cleared after the setup and the support user's login, whose own password check would
    // otherwise be counted below.
    gravador.consultas.clear();
    TFormUserPerf *janelaAdm = abreAdministracao();
    ASSERT_NE(janelaAdm, nullptr);
    quandoModalUC<TfrmIncluirUsuario>([](TfrmIncluirUsuario *d) { d->reject(); });
    // The change dialog is included because it reads a user's data; the handler just registered
    // closes it at once.
    qobject_cast<TUCFrame_User *>(janelaAdm->FrmFrame)->BtAltClick();
    janelaAdm->SpeedPerfilClick();
    janelaAdm->SpeedLogClick();
    janelaAdm->SpeedUserLogClick();
    mensagens->caixaEntrada();
    mensagens->destinatarios();
    entra(u"ANA"_s, u"Q7R3T9"_s);
    // Only the login's own check reads the stored hash.
    QStringList comSenha;
    for (const QString &sql : std::as_const(gravador.consultas)) {
        // "SELECT *" counts too, because it fetches the password column without naming it.
        if (sql.contains(uc->TableUsers.FieldPassword, Qt::CaseInsensitive) || sql.contains(u"SELECT *"_s, Qt::CaseInsensitive))
            comSenha << sql;
    }
    // Exactly one: more would mean another query reads the hash, and none would mean that the
    // recorder missed the login.
    ASSERT_EQ(comSenha.size(), 1) << comSenha.join(u"\n"_s).toStdString();
    EXPECT_TRUE(comSenha.first().startsWith(u"SELECT * FROM UCTABUSERS WHERE UCLogin = :LOGIN"_s, Qt::CaseInsensitive))
        << comSenha.first().toStdString();
    EXPECT_EQ(mensagens->janelas().size(), 1);
}

// Pictures: stored compressed in Base64 lines, read back byte for byte; the size limit.
TEST_F(AdminUsuarios, PicturesRoundTripAndTheSizeLimitHolds)
{
    // The inner block closes the buffer before png is used, so the bytes are complete.
    QByteArray png;
    {
        QImage figura(24, 24, QImage::Format_RGB32);
        figura.fill(Qt::darkGreen);
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        figura.save(&b, "PNG");
    }
    const QString texto = UCImagemUsuario::codifica(png);
    EXPECT_EQ(UCImagemUsuario::decodifica(texto), png);
    // Long enough for the encoded text to need several lines. The values repeat only after 251
    // bytes, so a lost or shifted byte would show in the comparison.
    QByteArray grande(20000, '\0');
    for (int i = 0; i < grande.size(); ++i)
        grande[i] = char((i * 7919) % 251);
    const QString longo = UCImagemUsuario::codifica(grande);
    EXPECT_TRUE(longo.contains(u"\r\n"_s));
    EXPECT_EQ(UCImagemUsuario::decodifica(longo), grande);
    // Text that is not valid Base64 gives an empty picture and no exception.
    EXPECT_TRUE(UCImagemUsuario::decodifica(u"%%%"_s).isEmpty());

    // The two sides of the limit: a file of exactly 8100 bytes is accepted and one byte more is
    // refused.
    for (const auto &[tamanho, aceito] : {std::pair{8100, true}, std::pair{8101, false}}) {
        const QString caminho = dir.filePath(u"foto%1.png"_s.arg(tamanho));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Zeros after the picture bring the file to the exact size without changing the image, so
        // size alone decides. This needs png itself to be shorter than 8100 bytes.
        f.write(png + QByteArray(tamanho - png.size(), '\0'));
        f.close();
        TfrmIncluirUsuario d(*uc);
        // Only the refusal shows a message, so an answer is queued for that case alone.
        if (!aceito)
            dialogos.answerOk();
        EXPECT_EQ(d.carregaImagem(caminho), aceito) << tamanho;
        if (!aceito)
            EXPECT_EQ(dialogos.shown().last().text, u"Imagem deve ser menor que 8100 bytes"_s);
    }

    // Stored with the user and shown again by the change dialog.
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    UCAdminUsuarios servico(*uc);
    UCAdminUsuarios::Dados d = servico.leUsuario(ana);
    // The field holds the encoded text, not the picture's bytes, so it is decoded again after
    // reading.
    d.imagem = texto;
    servico.altera(ana, d);
    EXPECT_EQ(UCImagemUsuario::decodifica(servico.leUsuario(ana).imagem), png);
}

TEST_F(AdminUsuarios, TheFilterWithEmptyBoxesListsAllAndToggles)
{
    criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    criaUsuario(u"BRUNO"_s, u"X8P2M4"_s);
    entraSuporte();
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->btApplyFilter->text(), u"APLICAR FILTRO"_s);
    pagina->btApplyFilter->click();
    EXPECT_EQ(pagina->btApplyFilter->text(), u"Remover Filtro"_s);
    // Empty boxes set no condition: SUPORTE, ANA and BRUNO are all listed although the filter
    // counts as applied.
    EXPECT_EQ(pagina->DbGridUser->rowCount(), 3);
    pagina->btApplyFilter->click();
    EXPECT_EQ(pagina->btApplyFilter->text(), u"Aplicar Filtro"_s);
    // Matches in the middle of the login and whatever the case: "run" finds BRUNO.
    QTest::keyClicks(pagina->Login, u"run"_s);
    pagina->btApplyFilter->click();
    ASSERT_EQ(pagina->DbGridUser->rowCount(), 1);
    EXPECT_EQ(pagina->DbGridUser->textoAtual(u"Login"_s), u"BRUNO"_s);

    // While filtered the boxes are locked: what the list shows is what they say.
    for (QLineEdit *e : {pagina->Nome, pagina->Login, pagina->Email})
        EXPECT_FALSE(e->isEnabled());
    QTest::keyClicks(pagina->Login, u"x"_s);
    EXPECT_EQ(pagina->Login->text(), u"run"_s);
    // The same button removes the filter, which unlocks the boxes and brings all three users back.
    pagina->btApplyFilter->click();
    for (QLineEdit *e : {pagina->Nome, pagina->Login, pagina->Email})
        EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(pagina->DbGridUser->rowCount(), 3);
}

// A program's handlers hear what the administration did to a user, with the values written,
// and may forbid a deletion with their own text.
TEST_F(AdminUsuarios, TheAdministrationRaisesTheUserEventsAndAHandlerMayForbidADeletion)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    QStringList ouvidos;
    // The handler sees the password as typed, before it is hashed.
    uc->OnAddUser = [&](QString &login, QString &senha, QString &nome, QString &email, int &perfil, bool &priv) {
        // The four texts are replaced in a single pass, so a percent sign inside one of them is
        // not taken for a placeholder; the profile and the privilege then fill %5 and %6.
        ouvidos << u"add %1 %2 %3 %4 %5 %6"_s.arg(login, senha, nome, email).arg(perfil).arg(int(priv));
    };
    uc->OnChangeUser = [&](int id, QString &login, QString &nome, QString &email, int &perfil, bool &priv) {
        ouvidos << u"change %1 %2 %3 %4 %5 %6"_s.arg(id).arg(login, nome, email).arg(perfil).arg(int(priv));
    };
    uc->OnChangePassword = [&](int id, const QString &login, const QString &atual, const QString &nova) {
        ouvidos << u"password %1 %2 %3 %4"_s.arg(id).arg(login, atual, nova);
    };
    QList<int> perguntados;
    // Setting pode to false forbids the deletion and erro is the text shown. For other ids nothing
    // is touched, and the deletion goes ahead.
    uc->OnDeleteUser = [&](int id, bool &pode, QString &erro) {
        perguntados << id;
        if (id == ana) {
            pode = false;
            erro = u"ANA tem vendas em aberto."_s;
        }
    };
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);

    preencheInclusao(u"MARIA SILVA"_s, u"MARIA"_s, {}, u"K7W9Q2"_s);
    pagina->btAdic->click();
    const int maria = consulta(u"SELECT UCIDUSER FROM UCTABUSERS WHERE UCLOGIN = 'MARIA'"_s).inteiro(0, u"UCIDUSER"_s);
    // Stops here if the user was not added, since the steps below need a real id.
    ASSERT_GT(maria, 0);
    quandoModalUC<TfrmIncluirUsuario>([](TfrmIncluirUsuario *d) {
        d->EditNome->clear();
        QTest::keyClicks(d->EditNome, u"MARIA S."_s);
        d->btGravar->click();
    });
    // No row is chosen first: the page selects the user just added, so this and the password click
    // below both act on MARIA.
    pagina->BtAltClick();
    quandoModalUC<TSenhaForm>([](TSenhaForm *s) {
        QTest::keyClicks(s->edtSenha, u"M3N8B5"_s);
        QTest::keyClicks(s->edtConfirmaSenha, u"M3N8B5"_s);
        QTest::keyClick(s->edtConfirmaSenha, Qt::Key_Return);
    });
    pagina->BtPass->click();
    // One event for each operation, in order. The closing zeros are the profile and the privilege,
    // and the password event carries the old and the new password.
    EXPECT_EQ(ouvidos, (QStringList{u"add MARIA K7W9Q2 MARIA SILVA maria@loja.example 0 0"_s,
                                    u"change %1 MARIA MARIA S. maria@loja.example 0 0"_s.arg(maria),
                                    u"password %1 MARIA K7W9Q2 M3N8B5"_s.arg(maria)}));

    // Forbidden: the handler's text, asked only after the administrator's yes, nothing deleted.
    pagina->DbGridUser->seleciona(u"IdUser"_s, ana);
    dialogos.answerNo();
    pagina->BtExclui->click();
    EXPECT_TRUE(perguntados.isEmpty());
    dialogos.answerYes().answerOk();
    pagina->BtExclui->click();
    EXPECT_EQ(dialogos.shown().last().text, u"ANA tem vendas em aberto."_s);
    EXPECT_EQ(conta(u"UCTABUSERS WHERE UCIDUSER = "_s + QString::number(ana)), 1);
    // The service asks the handler by itself, so calling it without the page does not get round
    // the prohibition.
    EXPECT_THROW(UCAdminUsuarios(*uc).exclui(ana), EUserControl);

    pagina->DbGridUser->seleciona(u"IdUser"_s, maria);
    dialogos.answerYes();
    pagina->BtExclui->click();
    EXPECT_EQ(conta(u"UCTABUSERS WHERE UCIDUSER = "_s + QString::number(maria)), 0);
    // ANA is asked about twice, by the page and by the direct call, and MARIA once; the deletion
    // answered with no asked nothing.
    EXPECT_EQ(perguntados, (QList<int>{ana, ana, maria}));
}

// The administration window by keys alone: it opens in the users list, Tab goes through every
// control in the order they are seen and shows where it is, and Esc or Alt+F4 leave it.
TEST_F(AdminUsuarios, TheWindowIsWorkedByKeysAndLeftByEscOrAltF4)
{
    criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> saidas[] = {{Qt::Key_Escape, Qt::NoModifier},
                                                                {Qt::Key_F4, Qt::AltModifier}};
    for (const auto &[tecla, mods] : saidas) {
        // Names the key in a failure message, since both ways out run through the same checks.
        SCOPED_TRACE(QKeySequence(tecla | mods).toString().toStdString());
        TFormUserPerf *janelaAdm = abreAdministracao();
        ASSERT_NE(janelaAdm, nullptr);
        // Focus and key handling depend on the window being active, so the test waits for that
        // before reading the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janelaAdm));
        auto *pagina = qobject_cast<TUCFrame_User *>(janelaAdm->FrmFrame);
        ASSERT_NE(pagina, nullptr);
        EXPECT_EQ(janelaAdm->focusWidget(), pagina->DbGridUser);
        // Moves from ANA to SUPORTE, which also decides the round below: on that row the delete
        // and password buttons are disabled.
        QTest::keyClick(pagina->DbGridUser, Qt::Key_Down);
        EXPECT_EQ(pagina->DbGridUser->textoAtual(u"Login"_s), u"SUPORTE"_s);

        // One full round of Tab: each control once (the disabled ones skipped), back to the list.
        QList<QWidget *> percorridos;
        // The list has the focus at the start, so the test for an empty list lets the first Tab
        // happen. The limit of 20 ends the loop if the focus never comes back.
        for (int i = 0; i < 20 && (percorridos.isEmpty() || janelaAdm->focusWidget() != pagina->DbGridUser); ++i) {
            QTest::keyClick(janelaAdm->focusWidget(), Qt::Key_Tab);
            percorridos << janelaAdm->focusWidget();
        }
        // BtExclui and BtPass are missing because SUPORTE's row is selected. A control added to
        // the window has to be added here in its place.
        const QList<QWidget *> esperados = {pagina->btAdic, pagina->BtAlt, pagina->BtAcess, janelaAdm->SpeedUser,
                                            janelaAdm->SpeedPerfil, janelaAdm->SpeedLog, janelaAdm->SpeedUserLog,
                                            janelaAdm->SBSair, pagina->Nome, pagina->Login, pagina->Email,
                                            pagina->btApplyFilter, pagina->DbGridUser};
        EXPECT_EQ(percorridos, esperados);

        // "Fechar" looks different with the focus than without it.
        janelaAdm->SBSair->setFocus(Qt::TabFocusReason);
        const QImage comFoco = janelaAdm->SBSair->grab().toImage();
        // The Tab reason imitates the keyboard, because a style may draw its focus mark only for
        // focus that arrived that way.
        janelaAdm->SpeedUser->setFocus(Qt::TabFocusReason);
        EXPECT_NE(janelaAdm->SBSair->grab().toImage(), comFoco);

        // Sent to a text box and not to the window, so the key has to work from inside a field as
        // well.
        QTest::keyClick(pagina->Nome, tecla, mods);
        // Waits for the window to be gone, so that the next round opens a new one and does not
        // meet the old.
        QTRY_VERIFY(TFormUserPerf::aberta() == nullptr);
    }
}

// The rights window the same way: opened from the users list by keys, the space bar marks, and
// Esc or Alt+F4 leave without storing.
TEST_F(AdminUsuarios, TheRightsWindowIsWorkedByKeysAndLeftByEscOrAltF4)
{
    // Created without rights, so any right found at the end could only have been stored by this
    // window.
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    TUCFrame_User *pagina = paginaUsuarios();
    ASSERT_NE(pagina, nullptr);
    pagina->DbGridUser->seleciona(u"IdUser"_s, ana);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> saidas[] = {{Qt::Key_Escape, Qt::NoModifier},
                                                                {Qt::Key_F4, Qt::AltModifier}};
    for (const auto &[tecla, mods] : saidas) {
        // A focused button is clicked by the space bar, so the window is opened without the mouse.
        pagina->BtAcess->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pagina->BtAcess, Qt::Key_Space);
        TUserPermis *editor = TUserPermis::aberto();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        EXPECT_EQ(editor->focusWidget(), editor->TreeAction);
        QTest::keyClick(editor->TreeAction, Qt::Key_Down);
        // Kept only to name the row in the message if the mark is not found.
        const int marcada = int(editor->TreeAction->currentIndex().row());
        QTest::keyClick(editor->TreeAction, Qt::Key_Space);
        // Looks at the editor's own nodes, where the mark exists before anything is stored. It
        // proves that there was a change to lose when the window is left.
        EXPECT_TRUE(std::any_of(editor->nos().begin(), editor->nos().end(),
                                [](const UCAdminDireitos::No &n) { return n.marca == UCAdminDireitos::Liberado; }))
            << marcada;
        // Tab must leave the tree and not move within it; the exit key is then pressed on
        // whichever control received the focus.
        QTest::keyClick(editor->TreeAction, Qt::Key_Tab);
        EXPECT_NE(editor->focusWidget(), editor->TreeAction);
        QTest::keyClick(editor->focusWidget(), tecla, mods);
        QTRY_VERIFY(TUserPermis::aberto() == nullptr);
        // The mark made above was dropped, so ANA still has no rights and the second round starts
        // from the same state.
        EXPECT_TRUE(direitosDe(ana).isEmpty());
    }
}

}  // namespace
