/*
 * Runs the component against a real database and compares what it writes with the form the suite's
 * other programs read. Most tests call primeiroInicio, add users through the component or by SQL,
 * and then log in or read the rows back. Each user row carries a key made from id, login and
 * password, so a change to one of these has to renew the key as well. Rows written by hand
 * reproduce old, foreign or altered data that the component itself would not write.
 */
#include "UCTestFixture.h"

#include "access/EUserControl.h"
#include "access/Embaralhador.h"
#include "access/UCPasswordHash.h"

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kUsuarios = QStringLiteral("UCTABUSERS");

}  // namespace

TEST_F(UCFixture, FirstStartCreatesTablesSuporteAndItsRightsAndASecondStartWritesNothing)
{
    primeiroInicio();
    for (const char *tabela : {"UCTABRIGHTS", "UCTABRIGHTSEX", "UCTABUSERSLOGGED", "UCLOG", "UCTABUSERS"})
        EXPECT_TRUE(conector.UCFindTable(QString::fromLatin1(tabela))) << tabela;

    const UCDataset u = consulta(QStringLiteral("SELECT * FROM UCTABUSERS"));
    // ASSERT rather than EXPECT, because the checks below read row 0.
    ASSERT_EQ(u.count(), 1);
    EXPECT_EQ(u.inteiro(0, QStringLiteral("UCIDUSER")), 1);
    EXPECT_EQ(u.texto(0, QStringLiteral("UCLOGIN")), QStringLiteral("SUPORTE"));
    EXPECT_EQ(u.texto(0, QStringLiteral("UCUSERNAME")), QStringLiteral("SUPORTE"));
    EXPECT_EQ(u.texto(0, QStringLiteral("UCEMAIL")), QStringLiteral("suporte@loja.example"));
    EXPECT_EQ(u.inteiro(0, QStringLiteral("UCPRIVILEGED")), -1);
    EXPECT_EQ(u.inteiro(0, QStringLiteral("UCUSEREXPIRED")), 0);
    EXPECT_EQ(u.inteiro(0, QStringLiteral("UCUSERDAYSSUN")), 30);
    EXPECT_EQ(u.inteiro(0, QStringLiteral("UCINATIVE")), 0);
    EXPECT_EQ(u.inteiro(0, QStringLiteral("UCPROFILE")), 0);
    EXPECT_EQ(u.texto(0, QStringLiteral("UCTYPEREC")), QStringLiteral("U"));
    // The fixed clock's 5 March 2025 plus the 30 days stored in UCUSERDAYSSUN.
    EXPECT_EQ(u.texto(0, QStringLiteral("UCPASSEXPIRED")), QStringLiteral("04/04/2025"));
    // The installation password, upper case and cut to the login box's 10 characters, in the
    // suite's scrambled form with the suite's row key.
    EXPECT_EQ(u.texto(0, QStringLiteral("UCPASSWORD")), EmbaralhaTexto(QStringLiteral("SUP0RTE#25"), 0));
    // The row key is id, login and password joined without separators, then scrambled: "1",
    // "SUPORTE" and the upper-case password.
    EXPECT_EQ(DesembaralhaTexto(u.texto(0, QStringLiteral("UCKEY")), 0), QStringLiteral("1SUPORTESUP0RTE#25"));

    const UCDataset d = consulta(QStringLiteral("SELECT * FROM UCTABRIGHTS ORDER BY UCCOMPNAME"));
    // One right for each of the three actions criaComponente wires: register users, change
    // password and log off. The query sorts by name, so esperados has to stay in alphabetical
    // order.
    ASSERT_EQ(d.count(), 3);
    const QStringList esperados = {QStringLiteral("Action_AlterarUsuario"), QStringLiteral("Action_CadastrarUsuario"),
                                   QStringLiteral("Action_Logoff")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.texto(i, QStringLiteral("UCCOMPNAME")), esperados[i]);
        EXPECT_EQ(d.inteiro(i, QStringLiteral("UCIDUSER")), 1);
        EXPECT_EQ(d.texto(i, QStringLiteral("UCMODULE")), QStringLiteral("Kivo PDV"));
        // A right's key joins user id and component name, as in "1Action_Logoff". It ties the row
        // to that user, so copying it to another id does not grant anything.
        EXPECT_EQ(d.texto(i, QStringLiteral("UCKEY")), EmbaralhaTexto(QStringLiteral("1") + esperados[i], 0));
    }

    ASSERT_EQ(dialogos.shown().size(), 1);
    const QString msg = dialogos.shown().first().text;
    // The password is shown as six asterisks whatever its length, which here is ten.
    EXPECT_EQ(msg, QStringLiteral("ATENÇÃO Login Inicial:\r\n\r\nUsuário : SUPORTE\r\nSenha : ******\r\n\r\n"
                                  "Defina as permissões para este usuário."));

    // Second start: nothing created, added or shown.
    const int usuarios = conta(kUsuarios), direitos = conta(QStringLiteral("UCTABRIGHTS"));
    // A new component on the same database stands for restarting the program. No answer is queued
    // this time, so a message would raise the count of shown dialogs.
    criaComponente();
    uc->CheckBD();
    uc->VerificaColunasExpiracao();
    EXPECT_EQ(conta(kUsuarios), usuarios);
    EXPECT_EQ(conta(QStringLiteral("UCTABRIGHTS")), direitos);
    EXPECT_EQ(dialogos.shown().size(), 1);
}

TEST_F(UCFixture, WithoutAnInstallationPasswordNoFirstUserIsCreated)
{
    // Cleared after init and before CheckBD, the call that needs it to create SUPORTE.
    uc->Login.InitialLogin.Password.clear();
    EXPECT_THROW(uc->CheckBD(), EUserControl);
    // The count itself shows that the users table was already created when the exception came;
    // only the user is missing.
    EXPECT_EQ(conta(kUsuarios), 0);
}

TEST_F(UCFixture, SuporteDeletedByHandIsAddedAgainWithNewIdRightsAndMessage)
{
    primeiroInicio();
    // ANA takes id 2. Without her the largest id left after the DELETE would not show that
    // numbering goes on instead of starting over.
    uc->AddUser(QStringLiteral("ANA"), QStringLiteral("K9P2W"), QStringLiteral("Ana"), QString(), 0, 0, 30, false);
    executa(QStringLiteral("DELETE FROM UCTABUSERS WHERE UCLOGIN = 'SUPORTE'"));
    // The initial message comes again for the new SUPORTE and needs an answer of its own.
    dialogos.answerOk();
    uc->CheckBD();
    const UCDataset u = consulta(QStringLiteral("SELECT UCIDUSER FROM UCTABUSERS WHERE UCLOGIN = 'SUPORTE'"));
    ASSERT_EQ(u.count(), 1);
    // The largest id left is ANA's 2, so SUPORTE returns as 3 rather than 1, and its rights have
    // to be written for 3.
    EXPECT_EQ(u.inteiro(0, QStringLiteral("UCIDUSER")), 3);
    EXPECT_EQ(consulta(QStringLiteral("SELECT * FROM UCTABRIGHTS WHERE UCIDUSER = 3")).count(), 3);
    EXPECT_EQ(dialogos.shown().size(), 2);
}

TEST_F(UCFixture, IdsContinueAfterTheLargestAndApostrophesAreStoredOnce)
{
    primeiroInicio();
    EXPECT_EQ(uc->AddUser(QStringLiteral("JOANA"), QStringLiteral("K9P2W"), QStringLiteral("Joana D'Arc"),
                          QStringLiteral("j@x.example"), 0, 0, 30, false),
              2);
    // A profile is a row of the same table with type 'P', so its id counts in the numbering: after
    // 5, the next user gets 6. That user is also given profile 5.
    executa(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCTYPEREC) VALUES (5, 'Caixas', '', 'P')"));
    EXPECT_EQ(uc->AddUser(QStringLiteral("O'NEIL"), QStringLiteral("K9P2W"), QStringLiteral("Pedro"), QString(), 5, 0,
                          30, false),
              6);
    EXPECT_EQ(consulta(QStringLiteral("SELECT UCUSERNAME FROM UCTABUSERS WHERE UCIDUSER = 2")).texto(0, QStringLiteral("UCUSERNAME")),
              QStringLiteral("Joana D'Arc"));
    EXPECT_TRUE(uc->ExisteUsuario(QStringLiteral("O'NEIL")));
    // The login is compared whole; the start of "O'NEIL" is not a match.
    EXPECT_FALSE(uc->ExisteUsuario(QStringLiteral("O'")));
    // The profile "Caixas" is left out, and the logins come in alphabetical order, not by id.
    EXPECT_EQ(uc->GetAllUsers(false), QStringList({QStringLiteral("JOANA"), QStringLiteral("O'NEIL"), QStringLiteral("SUPORTE")}));
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("O'NEIL"), QStringLiteral("K9P2W")), 0);
}

TEST_F(UCFixture, AnOldUsersTableGetsItsMissingColumnsAndItsRowsReadAsActive)
{
    // Made before the first start, so CheckBD finds a users table already there. It lacks the
    // expiry, inactive and image columns.
    executa(QStringLiteral("CREATE TABLE UCTABUSERS (UCIDUSER INT, UCUSERNAME VARCHAR(30), UCLOGIN VARCHAR(30), "
                           "UCPASSWORD VARCHAR(250), UCEMAIL VARCHAR(150), UCPRIVILEGED INT, UCTYPEREC CHAR(1), "
                           "UCPROFILE INT, UCKEY VARCHAR(250))"));
    // A row of the earlier scrambled form.
    const QString antiga = EmbaralhaTexto(QStringLiteral("ABC123"), 0);
    // The values go in by position, so they have to follow the nine columns above. The key is
    // built by the usual rule: "7", "CAIXA" and "ABC123".
    executa(QStringLiteral("INSERT INTO UCTABUSERS VALUES (7, 'Caixa', 'CAIXA', :S, '', 0, 'U', 0, :K)"),
            {{QStringLiteral("S"), antiga}, {QStringLiteral("K"), EmbaralhaTexto(QStringLiteral("7CAIXAABC123"), 0)}});
    primeiroInicio();
    for (const char *coluna : {"UCPASSEXPIRED", "UCUSEREXPIRED", "UCUSERDAYSSUN", "UCINATIVE", "UCIMAGE"})
        EXPECT_TRUE(conector.UCFindFieldTable(kUsuarios, QString::fromLatin1(coluna))) << coluna;
    const UCDataset u = consulta(QStringLiteral("SELECT * FROM UCTABUSERS WHERE UCIDUSER = 7"));
    // The added column stays null in old rows. The login check has to read that as active, or
    // users from before the column would be shut out.
    EXPECT_TRUE(u.valor(0, QStringLiteral("UCINATIVE")).isNull());
    // CAIXA had 7 and SUPORTE took 8 at the first start, which leaves 9. The empty password is
    // accepted.
    EXPECT_EQ(uc->AddUser(QStringLiteral("NOVO"), QString(), QStringLiteral("Novo"), QString(), 0, 0, 30, false), 9);

    // Active, not exempt, 0 days; its password stays in the suite's form.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("CAIXA"), QStringLiteral("ABC123")), 0);
    // Both come from columns that are null in this row: null reads as false for the exemption and
    // as 0 for the days.
    EXPECT_FALSE(uc->CurrentUser.UserNotExpired);
    EXPECT_EQ(uc->CurrentUser.UserDaysExpired, 0);
    EXPECT_EQ(consulta(QStringLiteral("SELECT UCPASSWORD FROM UCTABUSERS WHERE UCIDUSER = 7")).texto(0, QStringLiteral("UCPASSWORD")),
              antiga);
}

// Tables of an installation from before the row keys: the key columns come only when asked
// for, then every row without a key gets its own; a wrong key is not made right.
TEST_F(UCFixture, MissingKeyColumnsAreAddedAndFilledOnlyWhenAsked)
{
    primeiroInicio();
    const int ana = uc->AddUser(QStringLiteral("ANA"), QStringLiteral("K9P2W"), QStringLiteral("Ana"), QString(), 0, 0, 30, false);
    const int paulo = uc->AddUser(QStringLiteral("PAULO"), QStringLiteral("Q1W2"), QStringLiteral("Paulo"), QString(), 0, 0, 30, false);
    uc->AddRight(ana, QStringLiteral("Action_Finalizar"));
    uc->AddRightEX(ana, uc->ApplicationID, QStringLiteral("FormPrincipal"), QStringLiteral("btnCaixa"));
    // A right of another module, "Retaguarda", without a key. It is here to show that filling keys
    // stays within this component's own module.
    executa(QStringLiteral("INSERT INTO UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME) VALUES (:ID, 'Retaguarda', 'mnuX')"),
            {{QStringLiteral("ID"), ana}});
    // ANA has no key, while PAULO, below, gets one that belongs to user 1. The first may be filled
    // in later; the second must stay refused.
    executa(QStringLiteral("UPDATE UCTABUSERS SET UCKEY = NULL WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), ana}});
    executa(QStringLiteral("UPDATE UCTABUSERS SET UCKEY = (SELECT UCKEY FROM UCTABUSERS WHERE UCIDUSER = 1) WHERE UCIDUSER = :ID"),
            {{QStringLiteral("ID"), paulo}});
    // Dropping the column discards the keys of all rights, including those SUPORTE received at the
    // first start.
    executa(QStringLiteral("ALTER TABLE UCTABRIGHTS DROP UCKEY"));
    executa(QStringLiteral("ALTER TABLE UCTABRIGHTSEX DROP UCKEY"));
    uc->LoginMode = TUCLoginMode::lmPassive;

    uc->Execute();
    EXPECT_FALSE(conector.UCFindFieldTable(QStringLiteral("UCTABRIGHTS"), QStringLiteral("UCKEY")));
    // With CheckValidationKey still off, Execute adds no column and fills no key. ANA is refused
    // even with the right password because her key is null.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("ANA"), QStringLiteral("K9P2W")), 1);

    uc->CheckValidationKey = true;
    uc->Execute();
    // PAULO's key is present but wrong, and repairing it would turn an altered row into a valid
    // one.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("PAULO"), QStringLiteral("Q1W2")), 1);
    ASSERT_EQ(uc->VerificaLogin(QStringLiteral("ANA"), QStringLiteral("K9P2W")), 0);
    // ApplyRights uses the rights loaded at ANA's login. Finalizar works again because its key was
    // rebuilt; Cancelar has no row and stays disabled.
    uc->ApplyRights();
    EXPECT_TRUE(janela.acao(QStringLiteral("Action_Finalizar"))->isEnabled());
    EXPECT_FALSE(janela.acao(QStringLiteral("Action_Cancelar"))->isEnabled());
    const UCDataset ex = consulta(QStringLiteral("SELECT UCKEY FROM UCTABRIGHTSEX WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), ana}});
    // Rights of the second table use the same key rule, user id plus component name; the form name
    // is not an argument.
    EXPECT_EQ(ex.texto(0, QStringLiteral("UCKEY")), uc->ChaveDireito(ana, QStringLiteral("btnCaixa")));
    EXPECT_TRUE(consulta(QStringLiteral("SELECT UCKEY FROM UCTABRIGHTS WHERE UCMODULE = 'Retaguarda'")).valor(0, QStringLiteral("UCKEY")).isNull());
    // SUPORTE's rights lost their keys with the column and have them again.
    uc->DelCurrentUser();
    // The stored password is in upper case and VerificaLogin does not convert what it is given,
    // hence toUpper.
    ASSERT_EQ(uc->VerificaLogin(QStringLiteral("SUPORTE"), QString::fromLatin1(kSenhaInstalacao).toUpper()), 0);
    uc->ApplyRights();
    EXPECT_TRUE(janela.acao(QStringLiteral("Action_CadastrarUsuario"))->isEnabled());
}

TEST_F(UCFixture, LoginCheckAnswersByPasswordKeyAndState)
{
    primeiroInicio();
    // Given in lower case and stored in upper case: AddUser converts it. That is why "K9P2W" logs
    // in below and "k9p2w" does not.
    const int id = uc->AddUser(QStringLiteral("MARIA"), QStringLiteral("k9p2w"), QStringLiteral("Maria"), QString(), 0, 0, 30, false);
    const int inativo = uc->AddUser(QStringLiteral("JOSE"), QStringLiteral("X7Y8"), QStringLiteral("José"), QString(), 0, 0, 30, false);
    executa(QStringLiteral("UPDATE UCTABUSERS SET UCINATIVE = 1 WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), inativo}});
    const int adulterado = uc->AddUser(QStringLiteral("PAULO"), QStringLiteral("Q1W2"), QStringLiteral("Paulo"), QString(), 0, 0, 30, false);
    // The row's key taken from another user: the row no longer counts.
    executa(QStringLiteral("UPDATE UCTABUSERS SET UCKEY = (SELECT UCKEY FROM UCTABUSERS WHERE UCIDUSER = :OUTRO) WHERE UCIDUSER = :ID"),
            {{QStringLiteral("OUTRO"), id}, {QStringLiteral("ID"), adulterado}});

    // The answers are 0 for accepted, 1 for refused and 2 for inactive. JOSE gets 2 only with the
    // right password; with a wrong one he gets 1, so the state is not told to someone who does not
    // know it. PAULO's password is right, but the foreign key refuses the row. The last login is
    // compared as plain text and matches nobody.
    struct Caso {
        const char *login, *senha;
        int esperado;
    } casos[] = {
        {"MARIA", "K9P2W", 0}, {"MARIA", "k9p2w", 1}, {"MARIA", "K9P2X", 1}, {"MARIA", "", 1},
        {"NINGUEM", "K9P2W", 1}, {"JOSE", "X7Y8", 2}, {"JOSE", "X7Y9", 1}, {"PAULO", "Q1W2", 1},
        {"MARIA' OR '1'='1", "K9P2W", 1},
    };
    for (const Caso &c : casos) {
        // A successful case leaves its user logged in, so each case starts again from nobody.
        uc->CurrentUser.UserID = 0;
        EXPECT_EQ(uc->VerificaLogin(QString::fromUtf8(c.login), QString::fromUtf8(c.senha)), c.esperado)
            << c.login << "/" << c.senha;
    }
    // With the third argument true, a user without privilege is refused although the password is
    // right.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("MARIA"), QStringLiteral("K9P2W"), true), 1);  // not privileged
    // With the fourth argument true, the same inactive user gets 1 where the table above expects
    // 2.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("JOSE"), QStringLiteral("X7Y8"), false, true), 1);
}

TEST_F(UCFixture, UsersAndPasswordsWrittenHereAreInTheSuitesForm)
{
    primeiroInicio();
    const int id = uc->AddUser(QStringLiteral("MARIA"), QStringLiteral("segredo1"), QStringLiteral("Maria"), QString(), 0, 0, 30, false);
    auto linha = [&] {
        // Read again at each call, so the checks see what is in the table now and not what was
        // there before a change.
        return consulta(QStringLiteral("SELECT UCPASSWORD, UCKEY FROM UCTABUSERS WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), id}});
    };
    // What the suite's other programs check: the scramble of the password, and the row key
    // that unscrambles to id, login and password.
    auto confereSuite = [&](const QString &senha) {
        const UCDataset u = linha();
        EXPECT_EQ(u.texto(0, QStringLiteral("UCPASSWORD")), EmbaralhaTexto(senha, 0));
        // Password and key are checked as a pair. Renewing the password alone would leave a key
        // that holds the old one, and the next login would be refused.
        EXPECT_EQ(DesembaralhaTexto(u.texto(0, QStringLiteral("UCKEY")), 0), QString::number(id) + QStringLiteral("MARIA") + senha);
    };
    confereSuite(QStringLiteral("SEGREDO1"));
    uc->ChangePassword(id, QStringLiteral("OUTRA9X"));
    confereSuite(QStringLiteral("OUTRA9X"));
    // Changing the user keeps the password and renews the key with the new login.
    uc->ChangeUser(id, QStringLiteral("MARIA"), QStringLiteral("Maria S."), QString(), 0, 0, 30, 0, false);
    confereSuite(QStringLiteral("OUTRA9X"));
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("MARIA"), QStringLiteral("OUTRA9X")), 0);
    EXPECT_EQ(uc->CurrentUser.UserName, QStringLiteral("Maria S."));
    // A login leaves a row that is already in the suite's form unchanged.
    confereSuite(QStringLiteral("OUTRA9X"));

    // A user the suite wrote (by its rule) logs in here.
    executa(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCPASSWORD, UCTYPEREC, UCPROFILE, UCINATIVE, UCKEY) "
                           "VALUES (20, 'Retaguarda', 'RETA', :S, 'U', 0, 0, :K)"),
            {{QStringLiteral("S"), EmbaralhaTexto(QStringLiteral("B4CK"), 0)},
             {QStringLiteral("K"), EmbaralhaTexto(QStringLiteral("20RETAB4CK"), 0)}});
    // The row leaves privilege, expiry and days null, and the login still succeeds, as the row key
    // "20RETAB4CK" is right.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("RETA"), QStringLiteral("B4CK")), 0);
}

TEST_F(UCFixture, AHashAnEarlierVersionStoredTurnsIntoTheSuitesFormAtTheNextLogin)
{
    primeiroInicio();
    // Two rows are written as hashes, one active and one inactive. Their keys join id, login and
    // the hash itself, since the plain password is not known from such a row.
    const QString hash = UCPasswordHash::gera(QStringLiteral("ANTIGA7"), 1000);
    const QString inativo = UCPasswordHash::gera(QStringLiteral("DORME3"), 1000);
    executa(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCPASSWORD, UCTYPEREC, UCPROFILE, UCINATIVE, UCKEY) "
                           "VALUES (8, 'Lia', 'LIA', :S, 'U', 0, 0, :K)"),
            {{QStringLiteral("S"), hash}, {QStringLiteral("K"), EmbaralhaTexto(QStringLiteral("8LIA") + hash, 0)}});
    executa(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCPASSWORD, UCTYPEREC, UCPROFILE, UCINATIVE, UCKEY) "
                           "VALUES (9, 'Rui', 'RUI', :S, 'U', 0, 1, :K)"),
            {{QStringLiteral("S"), inativo}, {QStringLiteral("K"), EmbaralhaTexto(QStringLiteral("9RUI") + inativo, 0)}});
    auto senha = [&](int id) {
        return consulta(QStringLiteral("SELECT UCPASSWORD FROM UCTABUSERS WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), id}})
            .texto(0, QStringLiteral("UCPASSWORD"));
    };
    // A wrong password, and an inactive user's right one, leave the row as it was.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("LIA"), QStringLiteral("ERRADA")), 1);
    // Each hash has its own salt, so an equal string means the row was not written again, not even
    // with the same password.
    EXPECT_EQ(senha(8), hash);
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("RUI"), QStringLiteral("DORME3")), 2);
    EXPECT_EQ(senha(9), inativo);

    // The plain password is known only at this moment, when the user has typed it and it matches
    // the hash. That is why the conversion happens in the login.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("LIA"), QStringLiteral("ANTIGA7")), 0);
    // The key has to change in the same step, from "8LIA" plus hash to "8LIAANTIGA7". Had only the
    // password changed, the login after DelCurrentUser would be refused.
    EXPECT_EQ(senha(8), EmbaralhaTexto(QStringLiteral("ANTIGA7"), 0));
    EXPECT_EQ(DesembaralhaTexto(consulta(QStringLiteral("SELECT UCKEY FROM UCTABUSERS WHERE UCIDUSER = 8")).texto(0, QStringLiteral("UCKEY")), 0),
              QStringLiteral("8LIAANTIGA7"));
    uc->DelCurrentUser();
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("LIA"), QStringLiteral("ANTIGA7")), 0);
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("LIA"), QStringLiteral("ERRADA")), 1);

    // A hash gives no password back: a password change there tells its handlers none.
    QString anterior = QStringLiteral("?");
    // The "?" set before is neither empty nor a password, so an empty result shows that the
    // handler was called and was given no old password.
    uc->OnChangePassword = [&](int, const QString &, const QString &atual, const QString &) { anterior = atual; };
    uc->ChangePassword(9, QStringLiteral("ACORDA4"));
    EXPECT_EQ(anterior, QString());
}

namespace {

// senha turns a plain password into the text expected in UCPASSWORD, and chave turns a right's
// joined id and name into its UCKEY. Both are plain function pointers, so they take functions with
// exactly one argument.
struct CasoForma {
    const char *nome;
    TUCCriptografia forma;
    QString (*senha)(const QString &);
    QString (*chave)(const QString &);
};

// EmbaralhaTexto takes a second argument, which the pointers in CasoForma have no place for.
QString embaralhaZero(const QString &t) { return EmbaralhaTexto(t, 0); }

}  // namespace

TEST_F(UCFixture, EachStorageFormKeepsPasswordsAndKeysAsTheSuiteReadsThem)
{
    const CasoForma casos[] = {
        {"scramble", TUCCriptografia::cPadrao, embaralhaZero, embaralhaZero},
        {"digest", TUCCriptografia::cMD5, MD5Texto, MD5Texto},
    };
    for (const CasoForma &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each form on tables of its own, as a new installation set to it.
        const QString sufixo = QString::fromLatin1(c.nome).toUpper();
        criaComponente();
        // The form and the table names are set before primeiroInicio, which creates the tables and
        // writes the first rows with them. The log and the second rights table keep their usual
        // names and are shared by both passes.
        uc->Criptografia = c.forma;
        uc->TableUsers.TableName = QStringLiteral("UCTABUSERS") + sufixo;
        uc->TableRights.TableName = QStringLiteral("UCTABRIGHTS") + sufixo;
        uc->TableUsersLogged.TableName = QStringLiteral("UCTABUSERSLOGGED") + sufixo;
        primeiroInicio();
        const UCDataset s = consulta(QStringLiteral("SELECT UCIDUSER, UCPASSWORD, UCKEY FROM UCTABUSERS%1 WHERE UCLOGIN = 'SUPORTE'").arg(sufixo));
        const QString digest = c.senha(QStringLiteral("SUP0RTE#25"));
        EXPECT_EQ(s.texto(0, QStringLiteral("UCPASSWORD")), digest);
        const QString inicio = QString::number(s.inteiro(0, QStringLiteral("UCIDUSER"))) + QStringLiteral("SUPORTE");
        // The two forms build the row key from different things. The digest form hashes "1SUPORTE"
        // followed by the password's digest; the scramble form uses "1SUPORTE" followed by the
        // plain password.
        EXPECT_EQ(s.texto(0, QStringLiteral("UCKEY")),
                  c.forma == TUCCriptografia::cMD5 ? MD5Texto(inicio + digest) : EmbaralhaTexto(inicio + QStringLiteral("SUP0RTE#25"), 0));
        const UCDataset d = consulta(QStringLiteral("SELECT UCKEY FROM UCTABRIGHTS%1 WHERE UCCOMPNAME = 'Action_Logoff'").arg(sufixo));
        EXPECT_EQ(d.texto(0, QStringLiteral("UCKEY")), c.chave(QStringLiteral("1Action_Logoff")));

        const int id = uc->AddUser(QStringLiteral("ANA"), QStringLiteral("K9P2W"), QStringLiteral("Ana"), QString(), 0, 0, 30, false);
        QStringList trocas;
        uc->OnChangePassword = [&](int quem, const QString &login, const QString &atual, const QString &nova) {
            // The three texts go into one arg call, so a '%' and digit inside a password would not
            // be taken for a placeholder.
            trocas << QStringLiteral("%1 %2 %3 %4").arg(quem).arg(login, atual, nova);
        };
        uc->ChangePassword(id, QStringLiteral("z8x7"));
        // Once, after the write, with the replaced password as this form gives it back.
        const QString anterior = c.forma == TUCCriptografia::cMD5 ? MD5Texto(QStringLiteral("K9P2W")) : QStringLiteral("K9P2W");
        // With the scramble the entry is "2 ANA K9P2W Z8X7". With the digest the old password is
        // its digest, as that cannot be turned back. The new one arrives plain and in upper case
        // in both. Comparing the whole list also proves there was one call.
        EXPECT_EQ(trocas, QStringList{QStringLiteral("%1 ANA %2 Z8X7").arg(id).arg(anterior)});
        EXPECT_EQ(consulta(QStringLiteral("SELECT UCPASSWORD FROM UCTABUSERS%1 WHERE UCIDUSER = :ID").arg(sufixo), {{QStringLiteral("ID"), id}})
                      .texto(0, QStringLiteral("UCPASSWORD")),
                  c.senha(QStringLiteral("Z8X7")));
        EXPECT_EQ(uc->VerificaLogin(QStringLiteral("ANA"), QStringLiteral("K9P2W")), 1);
        ASSERT_EQ(uc->VerificaLogin(QStringLiteral("ANA"), QStringLiteral("Z8X7")), 0);
        // The form the change-password rules compare with.
        EXPECT_EQ(uc->CurrentUser.Password, c.forma == TUCCriptografia::cMD5 ? MD5Texto(QStringLiteral("Z8X7")) : QStringLiteral("Z8X7"));
        // The password as typed is kept here in both forms, while Password above follows the
        // storage form.
        EXPECT_EQ(uc->CurrentUser.PassLivre, QStringLiteral("Z8X7"));
    }
    // The digest form's tables are made for 32 characters.
    EXPECT_EQ(consulta(QStringLiteral("SELECT RDB$FIELD_LENGTH AS N FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                      "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'UCTABUSERSDIGEST' "
                                      "AND RF.RDB$FIELD_NAME = 'UCPASSWORD'")).inteiro(0, QStringLiteral("N")),
              32);
}

TEST_F(UCFixture, ChangedPasswordExpiresByTheUsersOwnDays)
{
    primeiroInicio();
    // The seventh argument is the user's own term, 10 days.
    const int id = uc->AddUser(QStringLiteral("MARIA"), QStringLiteral("A1"), QStringLiteral("Maria"), QString(), 0, 0, 10, false);
    uc->CurrentUser.UserDaysExpired = 90;  // the administrator's
    // 5 March plus 10 days gives 15/03/2025. Counting with the 90 days of the logged-in user would
    // give 03/06/2025.
    uc->ChangePassword(id, QStringLiteral("B2"));
    EXPECT_EQ(consulta(QStringLiteral("SELECT UCPASSEXPIRED FROM UCTABUSERS WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), id}})
                  .texto(0, QStringLiteral("UCPASSEXPIRED")),
              QStringLiteral("15/03/2025"));
}

TEST_F(UCFixture, SupervisorApprovalNeedsAnActiveUserOfProfileTwo)
{
    primeiroInicio();
    // The profile needs id 2, the number VerificaSupervisor goes by, so it is inserted before the
    // users take the ids that follow.
    executa(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCTYPEREC, UCPROFILE) VALUES (2, 'Supervisor', '', 'P', 0)"));
    // The fifth argument is the profile. ANA and BIA get 2 and CAIO gets 0, so BIA can fail only
    // for being inactive and CAIO only for his profile.
    const int ana = uc->AddUser(QStringLiteral("ANA"), QStringLiteral("sup1"), QStringLiteral("Ana"), QString(), 2, 0, 30, false);
    const int bia = uc->AddUser(QStringLiteral("BIA"), QStringLiteral("SUP2"), QStringLiteral("Bia"), QString(), 2, 0, 30, false);
    const int caio = uc->AddUser(QStringLiteral("CAIO"), QStringLiteral("SUP3"), QStringLiteral("Caio"), QString(), 0, 0, 30, false);
    executa(QStringLiteral("UPDATE UCTABUSERS SET UCINATIVE = 1 WHERE UCIDUSER = :ID"), {{QStringLiteral("ID"), bia}});
    // A row an earlier version stored as a hash approves and is turned into the suite's form.
    const QString hash = UCPasswordHash::gera(QStringLiteral("VELHA"), 1000);
    executa(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCPASSWORD, UCTYPEREC, UCPROFILE, UCINATIVE, UCKEY) "
                           "VALUES (9, 'Dani', 'DANI', :S, 'U', 2, 0, :K)"),
            {{QStringLiteral("S"), hash}, {QStringLiteral("K"), EmbaralhaTexto(QStringLiteral("9DANI") + hash, 0)}});

    QStringList logins;
    for (const auto &s : uc->ListaSupervisores())
        logins << s.login;
    // Active users of profile 2, in the order of the logins. DANI is listed although the password
    // is still a hash.
    EXPECT_EQ(logins, QStringList({QStringLiteral("ANA"), QStringLiteral("DANI")}));
    // Here the lower-case text is accepted, unlike in VerificaLogin, because this check converts
    // what it is given.
    EXPECT_TRUE(uc->VerificaSupervisor(ana, QStringLiteral("sup1")));  // typed in a box that upper-cases
    EXPECT_TRUE(uc->VerificaSupervisor(ana, QStringLiteral("SUP1")));
    EXPECT_FALSE(uc->VerificaSupervisor(ana, QStringLiteral("SUP2")));
    // The password is the right one in this line and the next, so the refusals come from the state
    // and from the profile.
    EXPECT_FALSE(uc->VerificaSupervisor(bia, QStringLiteral("SUP2")));
    EXPECT_FALSE(uc->VerificaSupervisor(caio, QStringLiteral("SUP3")));
    EXPECT_TRUE(uc->VerificaSupervisor(9, QStringLiteral("VELHA")));
    EXPECT_EQ(consulta(QStringLiteral("SELECT UCPASSWORD FROM UCTABUSERS WHERE UCIDUSER = 9")).texto(0, QStringLiteral("UCPASSWORD")),
              EmbaralhaTexto(QStringLiteral("VELHA"), 0));
    // Approves again against the rewritten row, while the first approval went through the hash.
    EXPECT_TRUE(uc->VerificaSupervisor(9, QStringLiteral("VELHA")));
    EXPECT_FALSE(uc->VerificaSupervisor(9, QStringLiteral("NOVA")));
}

TEST_F(UCFixture, LogRowsKeepTheFirst250CharactersAndTheTimeStamp)
{
    primeiroInicio();
    // 2 + 298 characters make 300, so 50 are cut. The apostrophe is at the start, where the cut
    // cannot hide a doubled or lost one.
    const QString longa = QStringLiteral("O'") + QString(298, QLatin1Char('x'));
    uc->Log(longa, 3);
    const UCDataset l = consulta(QStringLiteral("SELECT * FROM UCLOG"));
    ASSERT_EQ(l.count(), 1);
    EXPECT_EQ(l.texto(0, QStringLiteral("MSG")), longa.left(250));
    // Year, month, day, hour, minute and second without separators, so sorting the text also sorts
    // by time.
    EXPECT_EQ(l.texto(0, QStringLiteral("DATA")), QStringLiteral("20250305140709"));
    EXPECT_EQ(l.texto(0, QStringLiteral("APPLICATIONID")), QStringLiteral("Kivo PDV"));
    EXPECT_EQ(l.inteiro(0, QStringLiteral("NIVEL")), 3);
    // With the log inactive the call writes no row and raises no error; the count stays at 1.
    uc->LogControl.Active = false;
    uc->Log(QStringLiteral("nada"), 0);
    EXPECT_EQ(conta(QStringLiteral("UCLOG")), 1);
}

TEST_F(UCFixture, LogonRowLivesFromLoginToLogoffAndOtherMachinesRowsAreSeen)
{
    primeiroInicio();
    ASSERT_EQ(uc->VerificaLogin(QStringLiteral("SUPORTE"), QStringLiteral("SUP0RTE#25")), 0);
    const UCDataset l = consulta(QStringLiteral("SELECT * FROM UCTABUSERSLOGGED"));
    ASSERT_EQ(l.count(), 1);
    const QString guid = l.texto(0, QStringLiteral("UCIDLOGON"));
    // A GUID has 36 characters with its hyphens, plus the two braces.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_EQ(guid, guid.toUpper());
    // The component keeps the same id, by which it can find its own row at logoff.
    EXPECT_EQ(guid, uc->CurrentUser.IdLogon);
    EXPECT_EQ(l.texto(0, QStringLiteral("UCDATA")), QStringLiteral("05/03/25 14:07"));
    EXPECT_EQ(l.texto(0, QStringLiteral("UCMACHINENAME")), QStringLiteral("CAIXA01"));
    EXPECT_TRUE(uc->UsuarioJaLogado(1));

    // A row as another machine would write it, for a user 4 who is not in the users table.
    // UsuarioJaLogado answers from the logon rows alone.
    executa(QStringLiteral("INSERT INTO UCTABUSERSLOGGED VALUES ('{00000000-0000-0000-0000-000000000001}', 4, 'Kivo PDV', 'CAIXA02', '05/03/25 10:00')"));
    EXPECT_TRUE(uc->UsuarioJaLogado(4));
    uc->DelCurrentUser();
    EXPECT_FALSE(uc->UsuarioJaLogado(1));
    // Logoff removed this session's row and left the one of CAIXA02. Deleting all rows would log
    // off the other machines.
    EXPECT_EQ(conta(QStringLiteral("UCTABUSERSLOGGED")), 1);

    // The end of the program removes the row as well.
    ASSERT_EQ(uc->VerificaLogin(QStringLiteral("SUPORTE"), QStringLiteral("SUP0RTE#25")), 0);
    EXPECT_TRUE(uc->UsuarioJaLogado(1));
    // Destroying the component logs off a user still logged in. One row is left again, that of
    // CAIXA02. TearDown resets uc once more, which does nothing on an empty pointer.
    uc.reset();
    EXPECT_EQ(conta(QStringLiteral("UCTABUSERSLOGGED")), 1);
}

TEST_F(UCFixture, DuplicateLoginsFirstMatchingRowWinsAndTheLogSaysSo)
{
    primeiroInicio();
    uc->AddUser(QStringLiteral("CAIXA"), QStringLiteral("AAA1"), QStringLiteral("Primeiro"), QString(), 0, 0, 30, false);
    // AddUser does not refuse a login that exists; a caller that wants it unique has to ask
    // ExisteUsuario first.
    uc->AddUser(QStringLiteral("CAIXA"), QStringLiteral("BBB2"), QStringLiteral("Segundo"), QString(), 0, 0, 30, false);
    // The first row's password is "AAA1", so the check goes on to the second row instead of
    // refusing at the first.
    EXPECT_EQ(uc->VerificaLogin(QStringLiteral("CAIXA"), QStringLiteral("BBB2")), 0);
    EXPECT_EQ(uc->CurrentUser.UserName, QStringLiteral("Segundo"));
    // CONTAINING is Firebird's substring search without regard to case. One row must name the
    // login and say it occurs several times.
    EXPECT_EQ(consulta(QStringLiteral("SELECT * FROM UCLOG WHERE MSG CONTAINING 'CAIXA' AND MSG CONTAINING 'vezes'")).count(), 1);
}
