/*
 * Handles login, menu and action rights, and the tables for users, rights, log and open sessions
 * of one application. After init has checked the setup and connected the entries, Execute prepares
 * the tables, logs the user in and applies the rights. A successful VerificaLogin fills
 * CurrentUser, including the rights rows of the user and the profile; ApplyRights and TemDireito
 * work from those rows without a new query. Stored keys tie a user row to its id, login and
 * password, and a right row to its id and object name, so code that writes one of these must write
 * the key again.
 */
#include "access/TUserControl.h"

#include "access/EUserControl.h"
#include "access/Embaralhador.h"
#include "access/TTrocaSenha.h"
#include "access/TUCDataConnector.h"
#include "access/TUCGUID.h"
#include "access/TfrmLoginWindow.h"
#include "access/UCFormata.h"
#include "access/UCHost.h"
#include "access/UCPasswordHash.h"
#include "access/UCPasswordRules.h"
#include "access/UCSenhaUnica.h"
#include "access/TMailUserControl.h"
#include "access/TUCApplicationMessage.h"
#include "access/TUCControls.h"
#include "access/TUCExecuteThread.h"
#include "platform/data/Field.h"
#include "platform/Clock.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ini/IniFile.h"
#include "platform/money/ConversionError.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <exception>
#include <pwd.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QString p(const char *nome)
{
    return QString::fromLatin1(nome);
}

void mostraInformacao(const QString &texto)
{
    DialogService::instance().information(DialogService::programTitle(), texto);
}

void mostraAviso(const QString &texto)
{
    DialogService::instance().warning(DialogService::programTitle(), texto);
}

void mostraErro(const QString &texto)
{
    DialogService::instance().error(DialogService::programTitle(), texto);
}

// Work started from a click or a shortcut: a failure ends in the message box, never in Qt's
// event loop.
void protegido(const std::function<void()> &trabalho)
{
    // Exceptions of other kinds than these two pass through to the caller.
    try {
        trabalho();
    } catch (const EUserControl &e) {
        mostraErro(e.message());
    } catch (const std::exception &e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
}

// Dates of the users table are always "dd/mm/yyyy", whatever the machine's locale.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

}  // namespace

TUserControl::TUserControl(QObject *parent)
    : QObject(parent)
{
    // TableUsers holds a pointer to the member, not a copy, so GetFieldType follows the database
    // kind that init sets later.
    TableUsers.Settings = &UserSettings;
    UserSettings.FillEmptyTexts();
}

TUserControl::~TUserControl()
{
    // The thread is told to stop before the wait, because wait blocks until its run has ended; the
    // rest of the destructor then works without it.
    if (m_threadInicio) {
        m_threadInicio->Para();
        m_threadInicio->wait();
    }
    // The program's end: the logon row goes with it. The connector must still be alive here.
    try {
        // Deleting the logon row runs SQL that may fail, and an exception that leaves a destructor
        // ends the program, so whatever is thrown here is dropped.
        if (CurrentUser.UserID != 0)
            DelCurrentUser();
    } catch (...) {
    }
}

void TUserControl::setLanguage(TUCLanguage idioma)
{
    // The language must be set before the reload, which replaces each text with the one from that
    // language's table. Texts set by hand before this call are lost.
    UserSettings.Language = idioma;
    UserSettings.ReloadTexts();
}

UCHost &TUserControl::host()
{
    // Without an attached Host, one default object is created at first use and shared by all
    // controls of the process.
    static UCHost padrao;
    return Host ? *Host : padrao;
}

QString TUserControl::tabelaUsuarios() const
{
    return TableUsers.TableName;
}

QString TUserControl::tabelaDireitos() const
{
    return TableRights.TableName;
}

QString TUserControl::tabelaLogados() const
{
    return TableUsersLogged.TableName;
}

// ---------------------------------------------------------------- loading

void TUserControl::init(const TUCSettings *settingsDoFormulario)
{
    // The text is looked up when the lambda is called, so errors raised before setLanguage below
    // use the control's earlier language and later ones use the form's.
    auto texto = [this](const char *chave) { return LookupLanguageText(Language(), p(chave)); };
    auto propriedade = [&](const char *nome) {
        return EUserControl(UCFormata(texto("MsgExceptPropriedade"), p(nome)));
    };
    if (DataConnector == nullptr)
        throw EUserControl(texto("MsgExceptConnector"));
    if (ApplicationID.isEmpty())
        throw EUserControl(texto("MsgExceptAppID"));
    if (ControlRight.ActionList.isEmpty() && !ControlRight.MainMenu && !ControlRight.ActionMainMenuBar)
        throw propriedade("ControlRight");
    // The order matters: setLanguage reloads every text from the table, so the form's own texts
    // are copied last and win over them.
    if (settingsDoFormulario) {
        setLanguage(settingsDoFormulario->Language);
        UserSettings.setBancoDados(settingsDoFormulario->BancoDados());
        UserSettings.CopiaDoFormulario(*settingsDoFormulario);
    }
    ligaEntrada(User.Action, User.MenuItem, [this] {
        if (OnUsersForm)
            OnUsersForm();
    });
    if (!User.Action && !User.MenuItem)
        throw propriedade("User");
    ligaEntrada(UserPasswordChange.Action, UserPasswordChange.MenuItem, [this] { ShowChangePassword(); });
    ligaEntrada(UsersLogoff.Action, UsersLogoff.MenuItem, [this] { Logoff(); });
    if (!UserPasswordChange.Action && !UserPasswordChange.MenuItem)
        throw propriedade("UserPasswordChange");
    if (!UsersLogoff.Action && !UsersLogoff.MenuItem)
        throw propriedade("UsersLogoff");

    const QString erroUsuarios = texto("MsgExceptUsersTable");
    if (TableUsers.TableName.isEmpty())
        throw EUserControl(erroUsuarios);
    // Each column is paired with its property name so that the message can say which one is blank:
    // an empty FieldLogin gives the users table message, a line break and "FieldLogin***".
    const std::pair<const char *, const QString *> colunasUsuarios[] = {
        {"FieldUserID", &TableUsers.FieldUserID}, {"FieldUserName", &TableUsers.FieldUserName},
        {"FieldLogin", &TableUsers.FieldLogin}, {"FieldPassword", &TableUsers.FieldPassword},
        {"FieldEmail", &TableUsers.FieldEmail}, {"FieldPrivileged", &TableUsers.FieldPrivileged},
        {"FieldTypeRec", &TableUsers.FieldTypeRec}, {"FieldKey", &TableUsers.FieldKey},
        {"FieldProfile", &TableUsers.FieldProfile}, {"FieldDateExpired", &TableUsers.FieldDateExpired},
        {"FieldUserExpired", &TableUsers.FieldUserExpired}, {"FieldUserDaysSun", &TableUsers.FieldUserDaysSun},
        {"FieldUserInative", &TableUsers.FieldUserInative}};
    for (const auto &[nome, valor] : colunasUsuarios) {
        if (valor->isEmpty())
            throw EUserControl(erroUsuarios + QStringLiteral("\r\n") + p(nome) + QStringLiteral("***"));
    }
    const QString erroDireitos = texto("MsgExceptRightsTable");
    if (TableRights.TableName.isEmpty())
        throw EUserControl(erroDireitos);
    const std::pair<const char *, const QString *> colunasDireitos[] = {
        {"FieldUserID", &TableRights.FieldUserID}, {"FieldModule", &TableRights.FieldModule},
        {"FieldComponentName", &TableRights.FieldComponentName}, {"FieldFormName", &TableRights.FieldFormName},
        {"FieldKey", &TableRights.FieldKey}};
    for (const auto &[nome, valor] : colunasDireitos) {
        if (valor->isEmpty())
            throw EUserControl(erroDireitos + QStringLiteral("\r\n") + p(nome) + QStringLiteral("***"));
    }
    if (OnStartApplication)
        OnStartApplication();
    // The start handler has finished before the thread starts. The test of m_threadInicio keeps a
    // second thread from being created when one is already there.
    if (AutoStart && !m_threadInicio) {
        m_threadInicio = new TUCExecuteThread(this);
        m_threadInicio->start();
    }
}

void TUserControl::ligaEntrada(QAction *acao, QAction *itemMenu, const std::function<void()> &trabalho)
{
    // The menu item and the action may both be set, and either may be null. Each call adds new
    // connections, so linking the same entry twice would do its work twice per click.
    for (QAction *a : {itemMenu, acao}) {
        if (a)
            connect(a, &QAction::triggered, this, [trabalho] { protegido(trabalho); });
    }
}

// ---------------------------------------------------------------- start, login, logoff

void TUserControl::Execute()
{
    if (m_threadInicio)
        m_threadInicio->Para();
    if (DataConnector == nullptr)
        return;
    std::exception_ptr falha;
    try {
        // CheckBD comes first because the two column checks read and alter the users table, which
        // it creates when missing. It also settles the upper-case table names that they use.
        CheckBD();
        VerificaColunasExpiracao();
        if (CheckValidationKey)
            VerificaColunasChave();
    } catch (...) {
        falha = std::current_exception();
        // Shown now, so that the operator knows why a login may not work; it still goes on
        // to the caller after the login.
        try {
            std::rethrow_exception(falha);
        } catch (const EUserControl &e) {
            mostraErro(e.message());
        } catch (const std::exception &e) {
            mostraErro(QString::fromUtf8(e.what()));
        }
    }
    if (LoginMode == TUCLoginMode::lmActive) {
        // A result other than 0 (1 for refused, 2 for inactive) falls back to the login window,
        // and MessageOnError only decides whether a warning comes first. In the other login modes
        // nobody is logged in here, and ApplyRights does nothing while UserID is 0.
        if (Login.AutoLogin.Active) {
            if (VerificaLogin(Login.AutoLogin.User, Login.AutoLogin.Password) != 0) {
                if (Login.AutoLogin.MessageOnError)
                    mostraAviso(UserSettings.CommonMessages.AutoLogonError);
                mostraLogin();
            }
        } else {
            mostraLogin();
        }
    }
    ApplyRights();
    if (falha)
        std::rethrow_exception(falha);
}

void TUserControl::StartLogin()
{
    // With the id at 0, the podeFechar callback of the login window answers no until a new login
    // has filled CurrentUser.
    CurrentUser.UserID = 0;
    mostraLogin();
    ApplyRights();
}

void TUserControl::mostraLogin()
{
    m_tentativas = 0;
    if (OnCustomLoginForm) {
        // The handler may put a dialog of its own in this pointer. The dialog is run and deleted
        // here, so it must come from new and must not be deleted elsewhere. If the pointer stays
        // null, the built-in window opens.
        QDialog *propria = nullptr;
        OnCustomLoginForm(propria);
        if (propria) {
            propria->exec();
            delete propria;
            return;
        }
    }
    TfrmLoginWindow janela(qobject_cast<QWidget *>(parent()));
    const auto &textos = UserSettings.Login;
    janela.setWindowTitle(textos.WindowCaption);
    janela.LbUsuario->setText(textos.LabelUser);
    janela.LbSenha->setText(textos.LabelPassword);
    janela.btOK->setText(textos.BtOk);
    janela.BtCancela->setText(textos.BtCancel);
    janela.mostraTentativas(Login.MaxLoginAttempts);
    // The callbacks keep a reference to the local window, which is valid because exec returns
    // before the window is destroyed. protegido turns a database error during the check into a
    // message, and the login window stays open for another try.
    janela.aoConfirmar = [this, &janela] { protegido([this, &janela] { ConfirmaLogin(&janela); }); };
    janela.aoCancelar = [this] { CancelaLogin(); };
    janela.podeFechar = [this] { return CurrentUser.UserID > 0; };

    QStringList logins;
    try {
        const UCDataset usuarios = DataConnector->UCGetSQLDataset(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'U'")
                .arg(TableUsers.FieldLogin, tabelaUsuarios(), TableUsers.FieldTypeRec));
        for (int i = 0; i < usuarios.count(); ++i)
            logins << usuarios.texto(i, TableUsers.FieldLogin);
    } catch (const std::exception &) {
        // Without the table the list stays empty and every check answers "inválidos".
    }
    int selecionado = 0;
    try {
        selecionado = IniFile(host().configIniPath()).readInteger(QStringLiteral("STANDARD USER"),
                                                                  QStringLiteral("LOGIN"), 0);
    } catch (const ConversionError &e) {
        // The login must still open: report the setting and take the first entry.
        mostraErro(e.message());
        selecionado = 0;
    }
    // The forgotten-password link appears only with a mail control whose EsqueceuSenha is active.
    // It takes the name standing in the user box at the moment of the click.
    if (MailUserControl && MailUserControl->EsqueceuSenha.Ativo) {
        janela.lbEsqueci->setText(MailUserControl->EsqueceuSenha.LabelLoginForm);
        janela.lbEsqueci->setVisible(true);
        janela.aoEsquecerSenha = [this, &janela] { protegido([this, &janela] { EsqueciSenha(janela.EditUsuario->currentText()); }); };
    }
    janela.setCasos(Login.CharCaseUser, CasoSenha());
    janela.preencheUsuarios(logins, selecionado);
    // Runs after the list is filled so that the machine's name can replace the choice from the INI
    // file. lnUserName offers the system account, and the remaining setting offers the computer
    // name.
    if (Login.GetLoginName != TUCGetLoginName::lnNone) {
        // The name stands in the user box when it is one of the logins; otherwise the box keeps
        // the configured choice.
        janela.selecionaUsuario(Login.GetLoginName == TUCGetLoginName::lnUserName ? GetLocalUserName()
                                                                                  : GetLocalComputerName());
    }
    janela.exec();
}

void TUserControl::ConfirmaLogin(TfrmLoginWindow *janela)
{
    QString usuario = janela->EditUsuario->currentText();
    QString senha = janela->EditSenha->text();
    if (OnLogin)
        OnLogin(usuario, senha);
    // The result is 0 for accepted, 1 for refused and 2 for an inactive user. On 0 VerificaLogin
    // has already filled CurrentUser and finished a required password change, so the window can
    // close at once.
    const int resultado = VerificaLogin(usuario, senha, false);
    if (resultado == 0) {
        janela->encerra(QDialog::Accepted);
        return;
    }
    mostraAviso(resultado == 1 ? UserSettings.CommonMessages.InvalidLogin
                                   : UserSettings.CommonMessages.InactiveLogin);
    // The refused password is typed over, not added to: the box holds at most ten characters, so
    // the next try would otherwise fail however it is typed.
    janela->EditSenha->selectAll();
    ++m_tentativas;
    janela->setTentativas(m_tentativas);
    // With a limit of 3, two failed tries leave the window open and the third ends the
    // application. A limit of zero or less turns this off. Tries with an inactive user count too,
    // and mostraLogin starts the count again from 0.
    if (Login.MaxLoginAttempts > 0 && m_tentativas == Login.MaxLoginAttempts) {
        mostraErro(UCFormata(UserSettings.CommonMessages.MaxLoginAttemptsError, Login.MaxLoginAttempts));
        m_terminado = true;
        host().encerraAplicacao();
        janela->encerra(QDialog::Rejected);
    }
}

void TUserControl::CancelaLogin()
{
    // Cancelling the login ends the whole application, not just the window. The flag is set before
    // the host is called, so it already holds during the shutdown.
    m_terminado = true;
    host().setNomeTela(QStringLiteral("Cancelar"));
    host().encerraAplicacao();
}

void TUserControl::Logoff()
{
    // The handler needs the old id, so it runs before the id is cleared. The logon row must also
    // go before the next login, because gravaLogon then replaces IdLogon and the old row could no
    // longer be found by it.
    if (OnLogoff)
        OnLogoff(CurrentUser.UserID);
    // The groups are locked before the login window opens, so the previous user's controls are not
    // left open behind it. A group that has been destroyed reads as null and is skipped.
    for (const QPointer<TUCControls> &grupo : std::as_const(m_controles)) {
        if (grupo)
            grupo->LockControls();
    }
    DelCurrentUser();
    CurrentUser.UserID = 0;
    if (LoginMode == TUCLoginMode::lmActive)
        mostraLogin();
    ApplyRights();
}

QString TUserControl::GetLocalUserName()
{
    // sysconf returns -1 when the system states no limit, and 16384 bytes are used then.
    // getpwuid_r puts the name inside this buffer, so it is copied into the QString before the
    // buffer is freed. A failed lookup or an unknown account gives an empty name.
    long tamanho = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(tamanho > 0 ? tamanho : 16384));
    passwd entrada{};
    passwd *achada = nullptr;
    if (getpwuid_r(geteuid(), &entrada, buffer.data(), buffer.size(), &achada) != 0 || achada == nullptr)
        return {};
    return QString::fromLocal8Bit(achada->pw_name);
}

QString TUserControl::GetLocalComputerName()
{
    return host().nomeComputador();
}

// Passwords know two cases: lower when configured so, and upper for every other setting. Changing
// the setting on an existing table can make stored passwords stop matching, since the stored form
// is compared exactly.
TEditCharCase TUserControl::CasoSenha() const
{
    return Login.CharCasePass == TEditCharCase::ecLowerCase ? TEditCharCase::ecLowerCase : TEditCharCase::ecUpperCase;
}

// AddUser, ChangePassword and VerificaSupervisor pass the password through here. VerificaLogin
// compares what it receives, so its callers must hand over the password already in this case.
QString TUserControl::NormalizaSenha(const QString &senha) const
{
    return UCPasswordRules::normaliza(senha, CasoSenha());
}

// ---------------------------------------------------------------- the login check

QString TUserControl::CodificaSenha(const QString &senha) const
{
    // The suite's other programs share UCTABUSERS and check its passwords in this form only, so
    // the column keeps it. Its weakness: the scramble has a fixed key and turns back into the
    // password (and an MD5 digest without salt falls to a dictionary): whoever reads the table
    // reads every password. Guard the database file and its credentials accordingly.
    return Criptografia == TUCCriptografia::cMD5 ? MD5Texto(senha) : EmbaralhaTexto(senha, EncryptKey);
}

// The typed password is coded and compared with the stored text, so nothing is decoded here. Rows
// written with another Criptografia, or scrambled with another EncryptKey, do not match.
bool TUserControl::senhaConfere(const QString &senha, const QString &armazenada) const
{
    // A salted hash was what an earlier version of this checkout wrote; such a row is turned
    // back into the suite's form at its next successful check.
    if (UCPasswordHash::ehHash(armazenada))
        return UCPasswordHash::confere(senha, armazenada);
    return CodificaSenha(senha) == armazenada;
}

// The key covers id, login and password, joined without separators. In the scrambled form the
// clear password is recovered first: id 7, login CAIXA and password AB give the scramble of
// "7CAIXAAB". For a digest or a salted hash, which cannot be turned back, the stored text itself
// takes the password's place. Changing one of the three values without writing a new key makes
// VerificaLogin refuse the row.
QString TUserControl::ChaveUsuario(int id, const QString &login, const QString &senhaArmazenada) const
{
    const QString inicio = QString::number(id) + login;
    if (UCPasswordHash::ehHash(senhaArmazenada))
        return EmbaralhaTexto(inicio + senhaArmazenada, EncryptKey);
    if (Criptografia == TUCCriptografia::cMD5)
        return MD5Texto(inicio + senhaArmazenada);
    return EmbaralhaTexto(inicio + DesembaralhaTexto(senhaArmazenada, EncryptKey), EncryptKey);
}

// For user 7 and the object btnSair the text is "7btnSair", then digested or scrambled. A right
// row copied to another user's id therefore fails the check.
QString TUserControl::ChaveDireito(int id, const QString &objeto) const
{
    const QString texto = QString::number(id) + objeto;
    return Criptografia == TUCCriptografia::cMD5 ? MD5Texto(texto) : EmbaralhaTexto(texto, EncryptKey);
}

// A negative row means that the name was not found, and nothing is read then. The id comes from
// the row itself, so a profile's rows are checked against the profile's id, not the user's. The
// dataset must carry the UCKey and UserID aliases that leDireitos and LeDireitosControles give.
bool TUserControl::DireitoConfere(const UCDataset &direitos, int linha, const QString &objeto) const
{
    return linha >= 0
           && direitos.texto(linha, u"UCKey"_s) == ChaveDireito(direitos.inteiro(linha, u"UserID"_s), objeto);
}

void TUserControl::gravaSenhaDaSuite(int id, const QString &login, const QString &senha)
{
    // Password and key go in one UPDATE because the key is computed from the password; a row with
    // just one of them renewed would be refused at the next login. The expiry date stays as it
    // was.
    const auto &t = TableUsers;
    const QString armazenada = CodificaSenha(senha);
    DataConnector->UCExecSQL(QStringLiteral("UPDATE %1 SET %2 = :SENHA, %3 = :CHAVE WHERE %4 = :ID")
                                 .arg(tabelaUsuarios(), t.FieldPassword, t.FieldKey, t.FieldUserID),
                             {{QStringLiteral("SENHA"), armazenada},
                              {QStringLiteral("CHAVE"), ChaveUsuario(id, login, armazenada)},
                              {QStringLiteral("ID"), id}});
}

// Returns 0 for accepted, 1 for refused and 2 for an inactive user. With soVerificarUsuarioAdmin
// only privileged rows count, CurrentUser stays as it is and one-time passwords are not tried.
// With desconsiderarInativo the query leaves inactive rows out, so such a user gets 1 instead of
// 2.
int TUserControl::VerificaLogin(QString user, QString password, bool soVerificarUsuarioAdmin,
                                bool desconsiderarInativo)
{
    m_senhaUnicaUsada = false;
    if (DataConnector == nullptr)
        return 1;
    const auto &t = TableUsers;
    // The login is bound as a parameter. Table and column names cannot be bound, so they are
    // placed in the text and must be valid names as configured.
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = :LOGIN").arg(tabelaUsuarios(), t.FieldLogin);
    if (soVerificarUsuarioAdmin)
        sql += QStringLiteral(" AND %1 = -1").arg(t.FieldPrivileged);
    if (desconsiderarInativo)
        sql += QStringLiteral(" AND COALESCE(UCINATIVE, 0) = 0");
    const UCDataset linhas = DataConnector->UCGetSQLDataset(sql, {{QStringLiteral("LOGIN"), user}});

    // Rows are taken in table order; the first whose password matches is the one.
    int linha = -1;
    for (int i = 0; i < linhas.count() && linha < 0; ++i) {
        if (senhaConfere(password, linhas.texto(i, t.FieldPassword)))
            linha = i;
    }
    // A one-time password is tried only after no stored password matched and only for a login that
    // exists. The flag carries the result to registraUsuario, which then demands a new password.
    if (linha < 0 && !soVerificarUsuarioAdmin && !linhas.isEmpty()) {
        linha = verificaSenhaUnica(linhas, password);
        m_senhaUnicaUsada = linha >= 0;
    }
    // Duplicates are logged but do not stop the login: when two rows share a login, the password
    // decides which of them is meant.
    if (linhas.count() > 1)
        Log(QStringLiteral("Login \"%1\" cadastrado %2 vezes na tabela de usuários").arg(user).arg(linhas.count()), 2);
    if (linha < 0) {
        if (OnLoginError)
            OnLoginError(user, QString());
        return 1;
    }
    const int id = linhas.inteiro(linha, t.FieldUserID);
    const QString login = linhas.texto(linha, t.FieldLogin);
    const QString armazenada = linhas.texto(linha, t.FieldPassword);
    // A row whose id, login or password was changed without its key is refused even though the
    // password matches. The code is the same 1 as for a wrong password, so the login window shows
    // the same message.
    if (linhas.texto(linha, t.FieldKey) != ChaveUsuario(id, login, armazenada)) {
        if (OnLoginError)
            OnLoginError(user, QString());
        return 1;
    }
    // Tested after the password and the key, so that only someone who gave the right password
    // learns that the user is inactive.
    if (linhas.inteiro(linha, t.FieldUserInative) != 0) {
        m_senhaUnicaUsada = false;
        return 2;
    }
    // After a one-time password the typed text is not the user's own password, and storing it here
    // would overwrite that password.
    if (UCPasswordHash::ehHash(armazenada) && !m_senhaUnicaUsada)
        gravaSenhaDaSuite(id, login, password);
    if (!soVerificarUsuarioAdmin)
        registraUsuario(linhas, linha, password);
    return 0;
}

// Copies the accepted row into CurrentUser, reads the rights and then runs the steps that depend
// on them. The success handler comes after the rights are read, so TemDireito already answers for
// the new user inside it. The password dialogs come last and block, so VerificaLogin returns only
// after they close.
void TUserControl::registraUsuario(const UCDataset &linhas, int linha, const QString &senhaDigitada)
{
    const auto &t = TableUsers;
    auto &u = CurrentUser;
    u.UserID = linhas.inteiro(linha, t.FieldUserID);
    u.UserName = linhas.texto(linha, t.FieldUserName);
    u.UserLogin = linhas.texto(linha, t.FieldLogin);
    // A blank or unreadable date becomes the current moment. The test below asks for a day later
    // than the expiry, so such a user is not taken as expired today.
    const QDate expira = QDate::fromString(linhas.texto(linha, t.FieldDateExpired).trimmed(), kFormatoData);
    u.DateExpiration = expira.isValid() ? QDateTime(expira, QTime(0, 0)) : Clock::now();
    // Only -1 exempts the user from expiry. The 0 that CheckBD stores for the first user and the 1
    // that VerificaColunasExpiracao fills in both let the password expire.
    u.UserNotExpired = linhas.inteiro(linha, t.FieldUserExpired) == -1;
    u.UserDaysExpired = linhas.inteiro(linha, t.FieldUserDaysSun);
    u.PassLivre = senhaDigitada;
    // The form the change-password rules compare with: the clear password, or its digest. The
    // typed one, not the stored one: after a one-time password that is what the user knows.
    u.Password = Criptografia == TUCCriptografia::cMD5 ? MD5Texto(senhaDigitada) : senhaDigitada;
    u.Email = linhas.texto(linha, t.FieldEmail);
    // Read as text because both forms are accepted: the -1 that AddUser writes and the word True
    // in any case.
    const QString privilegiado = linhas.texto(linha, t.FieldPrivileged).trimmed();
    u.Privileged = privilegiado == QLatin1String("-1") || privilegiado.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    u.Profile = linhas.inteiro(linha, t.FieldProfile);
    // These rows serve the whole session, so a right changed in the table takes effect at the next
    // login. Profile 0 means no profile, and the empty dataset then also clears the rows of the
    // user before.
    u.PerfilUsuario = leDireitos(u.UserID);
    u.PerfilGrupo = u.Profile > 0 ? leDireitos(u.Profile) : UCDataset();

    if (OnLoginSucess)
        OnLoginSucess(u.UserID, u.UserLogin, u.UserName, u.Password, u.Email, u.Privileged);
    if (u.UserID != 0) {
        gravaLogon();
        Log(u"Login do usuário \"%1\""_s.arg(u.UserLogin), 0);
    }
    // The control groups get their rights here, because ApplyRights handles only menus and
    // actions. This opens again what Logoff locked.
    for (const QPointer<TUCControls> &grupo : std::as_const(m_controles)) {
        if (grupo)
            grupo->ApplyRights();
    }

    if (m_senhaUnicaUsada) {
        // A one-time password opens one session, which must set the user's new password.
        m_senhaUnicaUsada = false;
        mostraInformacao(u"Você entrou com uma senha temporária. Defina agora a sua nova senha."_s);
        trocaSenhaObrigatoria();
    } else if (Login.ActiveDateExpired && Clock::today() > u.DateExpiration.date() && !u.UserNotExpired) {
        // The password still holds on the expiry day itself: with 10/03 stored, the 10th passes
        // and the 11th asks for a change.
        mostraInformacao(UserSettings.CommonMessages.PasswordExpired);
        trocaSenhaObrigatoria();
        // Moves only the date held in memory, counted from the old expiry. The stored date is
        // written by ChangePassword, counted from today.
        u.DateExpiration = u.DateExpiration.addDays(u.UserDaysExpired);
    }
}

void TUserControl::trocaSenhaObrigatoria()
{
    // The dialog is local, and the click handler refers to it; this holds because exec blocks
    // until it closes. ForcarTroca stays on until salvaSenhaTrocada has stored a new password, so
    // a refused one leaves the user in the dialog.
    TTrocaSenha dialogo(qobject_cast<QWidget *>(parent()));
    dialogo.setCaso(CasoSenha());
    dialogo.ForcarTroca = true;
    dialogo.aoRecusarFechar = [this] {
        mostraAviso(UserSettings.CommonMessages.ForcaTrocaSenha);
    };
    connect(dialogo.btGrava, &QPushButton::clicked, this, [this, &dialogo] {
        protegido([this, &dialogo] { salvaSenhaTrocada(&dialogo); });
    });
    dialogo.exec();
}

// Serves users and profiles alike, since both are rows of the users table and their rights stand
// under their own ids. The aliases are fixed whatever the configured column names, because the
// searches by ObjName and DireitoConfere depend on them. Only rights of this ApplicationID are
// read.
UCDataset TUserControl::leDireitos(int id)
{
    const auto &r = TableRights;
    return DataConnector->UCGetSQLDataset(
        QStringLiteral("SELECT %1 AS ObjName, %2 AS UCKey, %3 AS UserID FROM %4 WHERE %3 = :ID AND %5 = :MODULO")
            .arg(r.FieldComponentName, r.FieldKey, r.FieldUserID, tabelaDireitos(), r.FieldModule),
        {{QStringLiteral("ID"), id}, {QStringLiteral("MODULO"), ApplicationID}});
}

// ---------------------------------------------------------------- rights

void TUserControl::ApplyRights()
{
    // The user's pass sets every entry on or off, and the profile's pass then changes only entries
    // for which it has a row. The other way round, the user's pass would hide what the profile
    // grants. With nobody logged in the entries stay as they are.
    if (CurrentUser.UserID == 0)
        return;
    aplicaPasse(CurrentUser.PerfilUsuario, false);
    if (CurrentUser.Profile > 0)
        aplicaPasse(CurrentUser.PerfilGrupo, true);
    if (OnAfterLogin)
        OnAfterLogin();
    // Each message component has its own protegido, so an error in one does not keep the next from
    // being checked.
    for (const QPointer<TUCApplicationMessage> &m : std::as_const(m_mensagens)) {
        if (m)
            protegido([&m] { m->CheckMessages(); });
    }
}

void TUserControl::aplicaPasse(const UCDataset &direitos, bool passePerfil)
{
    // Menu items go first. A plain action that stands both in the menu and in the list is set
    // twice, and the result of the list, with its ActionVisible rule, remains.
    aplicaItensMenu(direitos, passePerfil);
    for (const QPointer<QAction> &acao : ControlRight.ActionList) {
        if (!acao)
            continue;
        const QString nome = acao->objectName();
        const int linha = direitos.localiza(QStringLiteral("ObjName"), nome);
        const bool chaveCerta = DireitoConfere(direitos, linha, nome);
        if (!passePerfil) {
            acao->setEnabled(chaveCerta);
            // Without the right the action is always disabled. ActionVisible only decides whether
            // it remains in sight, greyed out, or disappears.
            acao->setVisible(chaveCerta || NotAllowedItems.ActionVisible);
        } else if (linha >= 0) {
            acao->setEnabled(chaveCerta);
            acao->setVisible(chaveCerta);
        }
        // Called in each pass, so twice per action for a user with a profile; the second call sees
        // the final state.
        if (OnApplyRightsActionIt)
            OnApplyRightsActionIt(acao);
    }
    aplicaBarraMenu(direitos, passePerfil);
}

namespace {

// The menu (not the bar) that holds the item, if any: its own action is the item's parent.
QMenu *menuDoItem(const QAction *a)
{
    // An action can stand in several widgets at once, toolbars and buttons included. The first
    // menu found is taken.
    for (QObject *o : a->associatedObjects()) {
        if (auto *m = qobject_cast<QMenu *>(o))
            return m;
    }
    return nullptr;
}

// Every item under a menu or menu bar, each before the items of its submenu.
void itensDoMenu(const QWidget *menu, QList<QAction *> &itens)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        itens << a;
        if (a->menu())
            itensDoMenu(a->menu(), itens);
    }
}

}  // namespace

bool TUserControl::ehItemMenu(const QObject *objeto) const
{
    // A plain QAction placed in a menu or menu bar, other than the action list's own actions.
    const auto *a = qobject_cast<const QAction *>(objeto);
    // The comparison of meta-objects is exact, where the cast above also lets classes derived from
    // QAction through.
    if (a == nullptr || a->metaObject() != &QAction::staticMetaObject)
        return false;
    for (const QPointer<QAction> &acao : ControlRight.ActionList) {
        if (acao == a)
            return false;
    }
    for (QObject *o : a->associatedObjects()) {
        if (qobject_cast<QMenu *>(o) || qobject_cast<QMenuBar *>(o))
            return true;
    }
    return false;
}

void TUserControl::aplicaItensMenu(const UCDataset &direitos, bool passePerfil)
{
    // The main menu is optional. Its items follow the same two-pass rule as the actions, with
    // MenuVisible deciding whether a refused item stays in sight.
    if (!ControlRight.MainMenu)
        return;
    QList<QAction *> itens;
    itensDoMenu(ControlRight.MainMenu, itens);
    for (QAction *item : std::as_const(itens)) {
        // Classes derived from QAction are the program's own kinds of entries, not menu items.
        if (item->metaObject() != &QAction::staticMetaObject)
            continue;
        const QString nome = NomeItemMenu(item);
        const int linha = direitos.localiza(u"ObjName"_s, nome);
        const bool chaveCerta = DireitoConfere(direitos, linha, nome);
        if (!passePerfil) {
            item->setEnabled(chaveCerta);
            item->setVisible(chaveCerta || NotAllowedItems.MenuVisible);
        } else if (linha >= 0) {
            item->setEnabled(chaveCerta);
            item->setVisible(chaveCerta);
        }
        if (OnApplyRightsMenuIt)
            OnApplyRightsMenuIt(item);
    }
}

// The entry of a submenu is often an unnamed action that Qt creates with the QMenu, so the menu's
// own name stands in. When both are blank the name is empty, and AddRight writes no row for it.
QString TUserControl::NomeItemMenu(const QAction *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    return item->menu() ? item->menu()->objectName() : QString();
}

// Groups of the menu bar are stored by caption. The prefix keeps them apart from component names:
// Vendas becomes the character 1, then "GVendas". The caption is used as it stands, mnemonic sign
// included, so changing it leaves the stored rights without a match.
QString TUserControl::NomeGrupoMenu(const QString &caption)
{
    return QChar(1) + u"G"_s + caption;
}

void TUserControl::aplicaBarraMenu(const UCDataset &direitos, bool passePerfil)
{
    if (!ControlRight.ActionMainMenuBar)
        return;
    // Below the top, a group shows exactly when its row is there (keys are checked at the top).
    std::function<void(QMenu *)> abaixo = [&](QMenu *menu) {
        // Entries without a filled submenu are passed over, so the visibility of single actions is
        // left to the action list and the menu items.
        for (QAction *a : menu->actions()) {
            if (a->text() == u"-"_s || a->isSeparator() || !a->menu() || a->menu()->actions().isEmpty())
                continue;
            const bool achado = direitos.localiza(u"ObjName"_s, NomeGrupoMenu(a->text())) >= 0;
            // The profile's rows add groups to the user's (rights are the union of both).
            if (!passePerfil || achado)
                a->setVisible(achado);
            // The descent goes on under a hidden group as well, so its subgroups are already set
            // if the profile's pass shows the group afterwards.
            abaixo(a->menu());
        }
    };
    for (QAction *topo : ControlRight.ActionMainMenuBar->actions()) {
        if (!topo->menu() || topo->menu()->actions().isEmpty())
            continue;
        const QString nome = NomeGrupoMenu(topo->text());
        const int linha = direitos.localiza(u"ObjName"_s, nome);
        const bool chaveCerta = DireitoConfere(direitos, linha, nome);
        // In the profile's pass a top group without a row keeps what the user's pass decided.
        if (!passePerfil || linha >= 0)
            topo->setVisible(chaveCerta);
        abaixo(topo->menu());
    }
}

void TUserControl::AddRightsGrupoMenu(int idUser, const QAction *acao)
{
    if (!ControlRight.ActionMainMenuBar || acao == nullptr)
        return;
    // The path of the action in the bar, from the top down.
    QList<const QAction *> caminho;
    // A depth-first search that keeps its path: an entry is added before it is tested and taken
    // off again when nothing is found below it. On success the list runs from the entry in the bar
    // down to the action.
    std::function<bool(const QWidget *)> procura = [&](const QWidget *menu) {
        for (QAction *a : menu->actions()) {
            caminho << a;
            if (a == acao || (a->menu() && procura(a->menu())))
                return true;
            caminho.removeLast();
        }
        return false;
    };
    if (!procura(ControlRight.ActionMainMenuBar))
        return;
    // Each entry on the way gets a row, because aplicaBarraMenu hides a group that has none and
    // the action would vanish with it. For Cadastro > Usuários two rows are written, Usuários
    // first.
    for (auto it = caminho.crbegin(); it != caminho.crend(); ++it)
        AddRight(idUser, NomeGrupoMenu((*it)->text()));
}

void TUserControl::HideField(Field &, QString &text, bool)
{
    // Replaces only the text to be shown; the field and its stored value are not touched.
    text = u"(Campo Bloqueado)"_s;
}

void TUserControl::RegistraControles(TUCControls *grupo)
{
    // A group already on the list is not added again, so it is locked and unlocked once per
    // change. The list does not own the groups, and one that is destroyed just leaves a null
    // entry.
    if (grupo == nullptr || m_controles.contains(grupo))
        return;
    grupo->m_userControl = this;
    m_controles.append(grupo);
}

void TUserControl::RemoveControles(TUCControls *grupo)
{
    m_controles.removeAll(grupo);
}

// Reads the rights on the controls of one form from the "EX" table. The aliases match those of
// leDireitos, so DireitoConfere works on these rows too.
UCDataset TUserControl::LeDireitosControles(int id, const QString &formName)
{
    const auto &r = TableRights;
    return DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS UserID, %2 AS ObjName, %3 AS UCKey FROM %4EX WHERE %1 = :ID AND %5 = :MODULO AND %6 = :FORM"_s
            .arg(r.FieldUserID, r.FieldComponentName, r.FieldKey, tabelaDireitos(), r.FieldModule, r.FieldFormName),
        {{u"ID"_s, id}, {u"MODULO"_s, ApplicationID}, {u"FORM"_s, formName}});
}

// Inserts without looking for an existing row, so a repeated call leaves a duplicate; call
// RemoveRights first when rights are to be replaced. An empty name is ignored.
void TUserControl::AddRight(int idUser, const QString &itemRight)
{
    if (itemRight.isEmpty())
        return;
    const auto &r = TableRights;
    DataConnector->UCExecSQL(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (:ID, :MODULO, :NOME, :CHAVE)")
                                 .arg(tabelaDireitos(), r.FieldUserID, r.FieldModule, r.FieldComponentName, r.FieldKey),
                             {{QStringLiteral("ID"), idUser},
                              {QStringLiteral("MODULO"), ApplicationID},
                              {QStringLiteral("NOME"), itemRight},
                              {QStringLiteral("CHAVE"), ChaveDireito(idUser, itemRight)}});
}

void TUserControl::AddRight(int idUser, const QObject *itemRight, bool fullPath)
{
    if (itemRight == nullptr)
        return;
    // Other objects are stored by object name alone. For a menu item, fullPath also grants the
    // menus above it, since aplicaItensMenu can hide a parent that has no row, and the item with
    // it.
    if (!ehItemMenu(itemRight)) {
        AddRight(idUser, itemRight->objectName());
        return;
    }
    const auto *item = static_cast<const QAction *>(itemRight);
    AddRight(idUser, NomeItemMenu(item));
    if (!fullPath)
        return;
    // Up through the menus that hold it, to the first that is no named menu item.
    for (QMenu *menu = menuDoItem(item); menu != nullptr; menu = menuDoItem(menu->menuAction())) {
        const QAction *pai = menu->menuAction();
        if (!ehItemMenu(pai) || NomeItemMenu(pai).isEmpty())
            break;
        AddRight(idUser, NomeItemMenu(pai));
    }
}

// Takes the module as a parameter, where AddRight uses ApplicationID. The key is made from the
// user id and the object name, as for the main rights table.
void TUserControl::AddRightEX(int idUser, const QString &module, const QString &formName, const QString &objName)
{
    const auto &r = TableRights;
    DataConnector->UCExecSQL(
        QStringLiteral("INSERT INTO %1EX (%2, %3, %4, %5, %6) VALUES (:ID, :MODULO, :FORM, :NOME, :CHAVE)")
            .arg(tabelaDireitos(), r.FieldUserID, r.FieldModule, r.FieldFormName, r.FieldComponentName, r.FieldKey),
        {{QStringLiteral("ID"), idUser},
         {QStringLiteral("MODULO"), module},
         {QStringLiteral("FORM"), formName},
         {QStringLiteral("NOME"), objName},
         {QStringLiteral("CHAVE"), ChaveDireito(idUser, objName)}});
}

// Clears the main and the "EX" table with the same condition, which works because both use the
// same column names. Without soDestaAplicacao the user loses the rights of every application that
// shares these tables.
void TUserControl::RemoveRights(int idUser, bool soDestaAplicacao)
{
    const auto &r = TableRights;
    QVariantMap p{{u"ID"_s, idUser}};
    QString onde = u"%1 = :ID"_s.arg(r.FieldUserID);
    if (soDestaAplicacao) {
        onde += u" AND %1 = :MODULO"_s.arg(r.FieldModule);
        p.insert(u"MODULO"_s, ApplicationID);
    }
    for (const QString &tabela : {tabelaDireitos(), tabelaDireitos() + u"EX"_s})
        DataConnector->UCExecSQL(u"DELETE FROM %1 WHERE %2"_s.arg(tabela, onde), p);
}

// ---------------------------------------------------------------- tables and users

QString TUserControl::dataExpiracao(int dias) const
{
    // Must keep the format that registraUsuario parses; a date in another form would read as
    // invalid and count as the current day. With 30 days, 10/03 gives 09/04.
    return Clock::today().addDays(dias).toString(kFormatoData);
}

void TUserControl::CheckBD()
{
    // Firebird stores unquoted names in upper case, so the names are raised before the tables are
    // looked up. The change stays in the members, and later statements use the raised names as
    // well.
    if (UserSettings.BancoDados() == TUCTypeBancoDados::Firebird) {
        TableUsers.TableName = TableUsers.TableName.toUpper();
        TableRights.TableName = TableRights.TableName.toUpper();
        TableUsersLogged.TableName = TableUsersLogged.TableName.toUpper();
    }
    if (DataConnector == nullptr)
        return;
    TUCDataConnector &c = *DataConnector;
    const auto &s = UserSettings;
    const QString tipoChave = s.Type_VarChar + (Criptografia == TUCCriptografia::cPadrao ? QStringLiteral("(250)")
                                                                                         : QStringLiteral("(32)"));
    const auto &r = TableRights;
    // Every table is looked up before it is created, so this method can run at each start. The key
    // column must hold the result of ChaveDireito, and its width follows Criptografia as in
    // GetFieldType.
    if (!c.UCFindTable(r.TableName)) {
        c.UCExecSQL(QStringLiteral(" CREATE TABLE %1  (  %2 %3,  %4 %5(50),  %6 %5(50),  %7 %8 )")
                        .arg(r.TableName, r.FieldUserID, s.Type_Int, r.FieldModule, s.Type_VarChar,
                             r.FieldComponentName, r.FieldKey, tipoChave));
    }
    if (!c.UCFindTable(r.TableName + QStringLiteral("EX"))) {
        c.UCExecSQL(QStringLiteral(" CREATE TABLE %1EX  (   %2 %3,  %4 %5(50),  %6 %5(50),  %7 %5(50),  %8 %9 )")
                        .arg(r.TableName, r.FieldUserID, s.Type_Int, r.FieldModule, s.Type_VarChar,
                             r.FieldComponentName, r.FieldFormName, r.FieldKey, tipoChave));
    }
    CriaTableUserLogado();
    // The widths fit what Log writes: a message cut to 250 characters and a time stamp of 14
    // digits.
    if (LogControl.Active && !c.UCFindTable(LogControl.TableLog)) {
        c.UCExecSQL(QStringLiteral("CREATE TABLE %1  (APPLICATIONID %2(250), IDUSER %3 , MSG %2(250), DATA %2(14), NIVEL %3)")
                        .arg(LogControl.TableLog, s.Type_VarChar, s.Type_Int));
    }

    const auto &u = TableUsers;
    // Adds the sizes that GetFieldType leaves out. The date takes 10 characters, as dd/MM/yyyy
    // does, and the record type takes one: U for a user or P for a profile.
    auto tipoComTamanho = [&](const QString &campo) {
        QString tipo = u.GetFieldType(campo, Criptografia);
        if (campo == u.FieldUserName || campo == u.FieldLogin)
            tipo += QStringLiteral("(30)");
        else if (campo == u.FieldEmail)
            tipo += QStringLiteral("(150)");
        else if (campo == u.FieldDateExpired)
            tipo += QStringLiteral("(10)");
        else if (campo == u.FieldTypeRec)
            tipo += QStringLiteral("(1)");
        return tipo;
    };
    // An existing table keeps its rows and gets only the columns it lacks, one statement per
    // column.
    if (c.UCFindTable(u.TableName)) {
        for (const QString &campo : u.GetFieldList()) {
            if (!c.UCFindFieldTable(u.TableName, campo))
                c.UCExecSQL(QStringLiteral("alter table %1 add %2 %3;").arg(u.TableName, campo, tipoComTamanho(campo)));
        }
    } else {
        // This order differs from GetFieldList. The inserts in this class name their columns, so
        // they do not depend on it.
        const QStringList ordem = {u.FieldUserID, u.FieldUserName, u.FieldLogin, u.FieldPassword,
                                   u.FieldDateExpired, u.FieldUserExpired, u.FieldUserDaysSun, u.FieldEmail,
                                   u.FieldPrivileged, u.FieldTypeRec, u.FieldProfile, u.FieldKey,
                                   u.FieldUserInative, u.FieldImage};
        QStringList colunas;
        for (const QString &campo : ordem)
            colunas << campo + QLatin1Char(' ') + tipoComTamanho(campo);
        c.UCExecSQL(QStringLiteral(" Create Table %1 (  %2)").arg(u.TableName, colunas.join(QStringLiteral(",   "))));
    }

    // The first user and its first rights.
    const QString login = UCLetterCase::aplica(Login.InitialLogin.User, Login.CharCaseUser);
    // Searches with the login in the same letter case that AddUser stores; otherwise the existing
    // first user could be missed and a second one created.
    const UCDataset existente = c.UCGetSQLDataset(
        QStringLiteral("SELECT %1 AS idUser FROM %2 WHERE %3 = :LOGIN").arg(u.FieldUserID, u.TableName, u.FieldLogin),
        {{QStringLiteral("LOGIN"), login}});
    int id;
    if (existente.isEmpty()) {
        // Never a built-in password: without the installation's one there is no first user.
        if (Login.InitialLogin.Password.isEmpty())
            throw EUserControl(QStringLiteral("A senha inicial do usuário %1 não foi definida na instalação.").arg(login));
        // The first user has no profile (0), is privileged, and has expiry flag 0, which lets the
        // password expire.
        id = AddUser(login, Login.InitialLogin.Password, Login.InitialLogin.User, Login.InitialLogin.Email, 0, 0,
                     Login.DaysOfSunExpired, true);
    } else {
        id = existente.inteiro(0, QStringLiteral("idUser"));
    }
    // Stands before the early return below, so the supervisor is also looked for at later starts,
    // when the first user already has rights.
    CriaSupervisorInicial();
    const UCDataset direitos = c.UCGetSQLDataset(
        QStringLiteral("SELECT %1 AS IDUSER FROM %2 WHERE %1 = :ID AND %3 = :MODULO")
            .arg(r.FieldUserID, r.TableName, r.FieldModule),
        {{QStringLiteral("ID"), id}, {QStringLiteral("MODULO"), ApplicationID}});
    // One row for this application is enough to treat the first rights as given. Without this
    // return they would be inserted again at every start.
    if (!direitos.isEmpty())
        return;
    for (const QPointer<QAction> &entrada : {User.MenuItem, User.Action, UserPasswordChange.MenuItem,
                                            UserPasswordChange.Action, UsersLogoff.MenuItem, UsersLogoff.Action}) {
        if (entrada)
            AddRight(id, entrada.data(), true);
    }
    if (ControlRight.ActionMainMenuBar) {
        AddRightsGrupoMenu(id, User.Action);
        AddRightsGrupoMenu(id, UserPasswordChange.Action);
    }
    // An object of the owner goes before a listed action of the same name, and a name that matches
    // neither is passed over. Each match is granted twice: in the main table, and in the "EX"
    // table under the owner's object name.
    for (const QString &nome : Login.InitialLogin.InitialRights) {
        // A component of the owner form: one of its objects, or an action of the list.
        const QObject *componente = parent() ? parent()->findChild<QObject *>(nome) : nullptr;
        for (const QPointer<QAction> &acao : ControlRight.ActionList) {
            if (!componente && acao && acao->objectName() == nome)
                componente = acao.data();
        }
        if (componente == nullptr || nome.isEmpty())
            continue;
        AddRight(id, componente, true);
        AddRightEX(id, ApplicationID, parent() ? parent()->objectName() : QString(), nome);
    }
    mensagemInicial(login);
}

// Creates the supervisor only when both login and password are configured. A login that already
// exists is left alone, so a password configured later does not change the stored one.
void TUserControl::CriaSupervisorInicial()
{
    const QString login = Login.InitialSupervisor.User.trimmed();
    if (login.isEmpty() || Login.InitialSupervisor.Password.isEmpty())
        return;
    const auto &u = TableUsers;
    TUCDataConnector &c = *DataConnector;
    const UCDataset existente = c.UCGetSQLDataset(
        QStringLiteral("SELECT %1 AS idUser FROM %2 WHERE %3 = :LOGIN").arg(u.FieldUserID, u.TableName, u.FieldLogin),
        {{QStringLiteral("LOGIN"), login}});
    if (!existente.isEmpty())
        return;
    // The supervisors are the users of profile 2: the profile's own row, when that id is free.
    const UCDataset perfil = c.UCGetSQLDataset(
        QStringLiteral("SELECT %1 AS idUser FROM %2 WHERE %1 = 2").arg(u.FieldUserID, u.TableName));
    // The id 2 is fixed because ListaSupervisores and VerificaSupervisor look for users of profile
    // 2. The type 'P' keeps the row out of the login list and GetAllUsers, which ask for 'U'.
    if (perfil.isEmpty()) {
        c.UCExecSQL(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (2, 'Supervisor', '', 'P', 0, 0)")
                        .arg(u.TableName, u.FieldUserID, u.FieldUserName, u.FieldLogin, u.FieldTypeRec, u.FieldProfile,
                             u.FieldUserInative));
    }
    AddUser(login, Login.InitialSupervisor.Password, login, QString(), 2, 0, Login.DaysOfSunExpired, false);
}

void TUserControl::mensagemInicial(const QString &login)
{
    // Works on a copy, so the configured message keeps its markers. The handler receives the lines
    // after they are replaced, and a dialog it supplies is run and deleted here.
    QStringList linhas = UserSettings.CommonMessages.InitialMessage;
    for (QString &l : linhas) {
        l.replace(QStringLiteral(":user"), login);
        // The installation's password is never shown.
        l.replace(QStringLiteral(":password"), QStringLiteral("******"));
    }
    QDialog *propria = nullptr;
    if (OnCustomInitialMsg)
        OnCustomInitialMsg(propria, linhas);
    if (propria) {
        propria->exec();
        delete propria;
        return;
    }
    mostraInformacao(linhas.join(QStringLiteral("\r\n")));
}

void TUserControl::VerificaColunasExpiracao()
{
    const auto &u = TableUsers;
    // The result is used only to see which columns the table has.
    const UCDataset tabela = DataConnector->UCGetSQLDataset(QStringLiteral("select * from %1").arg(u.TableName));
    const auto &s = UserSettings;
    auto falta = [&](const QString &campo) { return !tabela.temColuna(campo); };
    // Fills a new column for users and leaves profile rows alone. The value goes into the SQL as
    // written, so a text must bring its own quotes, as the date below does.
    auto atualiza = [&](const QString &campo, const QString &valor) {
        DataConnector->UCExecSQL(QStringLiteral("update %1 set %2 = %3 where %4 = 'U'").arg(u.TableName, campo, valor, u.FieldTypeRec));
    };
    if (falta(u.FieldDateExpired)) {
        DataConnector->UCExecSQL(QStringLiteral("alter table %1 add %2 %3(10)").arg(u.TableName, u.FieldDateExpired, s.Type_Char));
        atualiza(u.FieldDateExpired, QLatin1Char('\'') + dataExpiracao(Login.DaysOfSunExpired) + QLatin1Char('\''));
    }
    // Starting values for existing users: the password can expire, lasts 30 days, and the user is
    // active.
    const std::pair<const QString *, const char *> inteiros[] = {
        {&u.FieldUserExpired, "1"}, {&u.FieldUserDaysSun, "30"}, {&u.FieldUserInative, "0"}};
    for (const auto &[campo, valor] : inteiros) {
        if (falta(*campo)) {
            DataConnector->UCExecSQL(QStringLiteral("alter table %1 add %2 %3").arg(u.TableName, *campo, s.Type_Int));
            atualiza(*campo, p(valor));
        }
    }
}

int TUserControl::AddUser(QString login, QString password, const QString &name, const QString &mail, int profile,
                          int userExpired, int daysExpired, bool privuser, const QString &image)
{
    // Both must have their final letter case before the password is coded and the key computed,
    // because VerificaLogin rebuilds the key from the stored login.
    password = NormalizaSenha(password);
    login = UCLetterCase::aplica(login, Login.CharCaseUser);
    const auto &u = TableUsers;
    const UCDataset maior = DataConnector->UCGetSQLDataset(
        QStringLiteral("Select Max(%1) as IdUser from %2").arg(u.FieldUserID, u.TableName));
    // Users and profiles share one sequence of ids, since they share the table: with 7 as the
    // highest id of either kind, the new user gets 8.
    const int id = maior.inteiro(0, QStringLiteral("IdUser")) + 1;
    const QString senha = CodificaSenha(password);
    // The first arg call fills %1 to %9 and the second %10 to %15. The record type stands at %9
    // and so meets the literal 'U'; a new column must be added at the same place in the names and
    // the values.
    DataConnector->UCExecSQL(
        QStringLiteral("insert into %1 ( %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15 ) values "
                       "( :ID, :NOME, :LOGIN, :SENHA, :EMAIL, :PRIV, :PERFIL, 'U', :CHAVE, :EXPIRA, :USEREXP, "
                       ":DIAS, 0, :IMAGEM )")
            .arg(u.TableName, u.FieldUserID, u.FieldUserName, u.FieldLogin, u.FieldPassword, u.FieldEmail,
                 u.FieldPrivileged, u.FieldProfile, u.FieldTypeRec)
            .arg(u.FieldKey, u.FieldDateExpired, u.FieldUserExpired, u.FieldUserDaysSun, u.FieldUserInative,
                 u.FieldImage),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("NOME"), name},
         {QStringLiteral("LOGIN"), login},
         {QStringLiteral("SENHA"), senha},
         {QStringLiteral("EMAIL"), mail},
         {QStringLiteral("PRIV"), privuser ? -1 : 0},
         {QStringLiteral("PERFIL"), profile},
         {QStringLiteral("CHAVE"), ChaveUsuario(id, login, senha)},
         {QStringLiteral("EXPIRA"), dataExpiracao(Login.DaysOfSunExpired)},
         {QStringLiteral("USEREXP"), userExpired},
         {QStringLiteral("DIAS"), daysExpired},
         {QStringLiteral("IMAGEM"), image.toUtf8()}});
    // The row is already written here, so changes that the handler makes to these local values do
    // not reach the table. It receives the password in clear text.
    if (OnAddUser) {
        QString nome = name, email = mail;
        int perfil = profile;
        OnAddUser(login, password, nome, email, perfil, privuser);
    }
    return id;
}

void TUserControl::ChangeUser(int idUser, const QString &login, const QString &name, const QString &mail, int profile,
                              int userExpired, int userDaysSun, int status, bool privuser, const QString &image)
{
    const auto &u = TableUsers;
    // The login is part of the key, so the stored password is read to compute a new key while the
    // password itself stays unchanged. Unlike AddUser, this method writes the login as given, and
    // the caller must bring it in the configured letter case.
    const UCDataset atual = DataConnector->UCGetSQLDataset(
        QStringLiteral("SELECT %1 AS SENHA FROM %2 WHERE %3 = :ID").arg(u.FieldPassword, u.TableName, u.FieldUserID),
        {{QStringLiteral("ID"), idUser}});
    const QString chave = ChaveUsuario(idUser, login, atual.texto(0, QStringLiteral("SENHA")));
    // status goes into the inactive column, so 0 keeps the user active and another value makes
    // VerificaLogin answer 2.
    DataConnector->UCExecSQL(
        QStringLiteral("update %1 set %2 = :NOME, %3 = :LOGIN, %4 = :EMAIL, %5 = :PRIV, %6 = :PERFIL, %7 = :CHAVE, "
                       "%8 = :USEREXP, %9 = :DIAS, %10 = :STATUS, %11 = :IMAGEM where %12 = :ID")
            .arg(u.TableName, u.FieldUserName, u.FieldLogin, u.FieldEmail, u.FieldPrivileged, u.FieldProfile,
                 u.FieldKey, u.FieldUserExpired, u.FieldUserDaysSun)
            .arg(u.FieldUserInative, u.FieldImage, u.FieldUserID),
        {{QStringLiteral("NOME"), name},
         {QStringLiteral("LOGIN"), login},
         {QStringLiteral("EMAIL"), mail},
         {QStringLiteral("PRIV"), privuser ? -1 : 0},
         {QStringLiteral("PERFIL"), profile},
         {QStringLiteral("CHAVE"), chave},
         {QStringLiteral("USEREXP"), userExpired},
         {QStringLiteral("DIAS"), userDaysSun},
         {QStringLiteral("STATUS"), status},
         {QStringLiteral("IMAGEM"), image.toUtf8()},
         {QStringLiteral("ID"), idUser}});
    if (OnChangeUser) {
        QString novoLogin = login, nome = name, email = mail;
        int perfil = profile;
        OnChangeUser(idUser, novoLogin, nome, email, perfil, privuser);
    }
}

// Normalizes and codes the password, then writes it with its key and a new expiry date in one
// UPDATE. An unknown id changes nothing and raises no error. CurrentUser is not updated here;
// salvaSenhaTrocada does that for the user's own password.
void TUserControl::ChangePassword(int idUser, QString newPassword)
{
    newPassword = NormalizaSenha(newPassword);
    const auto &u = TableUsers;
    const UCDataset atual = DataConnector->UCGetSQLDataset(
        QStringLiteral("Select %1 as login, %2 as dias, %3 as senha from %4 where %5 = :ID")
            .arg(u.FieldLogin, u.FieldUserDaysSun, u.FieldPassword, u.TableName, u.FieldUserID),
        {{QStringLiteral("ID"), idUser}});
    if (atual.isEmpty())
        return;
    const QString login = atual.texto(0, QStringLiteral("login"));
    const QString anterior = atual.texto(0, QStringLiteral("senha"));
    const QString senha = CodificaSenha(newPassword);
    // The expiry follows the days of the user whose password this is.
    DataConnector->UCExecSQL(QStringLiteral("Update %1 Set %2 = :SENHA, %3 = :CHAVE, %4 = :EXPIRA Where %5 = :ID")
                                 .arg(u.TableName, u.FieldPassword, u.FieldKey, u.FieldDateExpired, u.FieldUserID),
                             {{QStringLiteral("SENHA"), senha},
                              {QStringLiteral("CHAVE"), ChaveUsuario(idUser, login, senha)},
                              {QStringLiteral("EXPIRA"), dataExpiracao(atual.inteiro(0, QStringLiteral("dias")))},
                              {QStringLiteral("ID"), idUser}});
    if (OnChangePassword) {
        // What the handler gets as the old password depends on the stored form: the digest under
        // cMD5, the clear text when scrambled, and an empty text for a salted hash.
        QString senhaAnterior;
        if (!UCPasswordHash::ehHash(anterior))
            senhaAnterior = Criptografia == TUCCriptografia::cMD5 ? anterior : DesembaralhaTexto(anterior, EncryptKey);
        OnChangePassword(idUser, login, senhaAnterior, newPassword);
    }
}

bool TUserControl::ExisteUsuario(const QString &login)
{
    // Looks at every row of the table, so profiles and inactive users count as well.
    const auto &u = TableUsers;
    return !DataConnector
                ->UCGetSQLDataset(QStringLiteral("SELECT %1.%2 FROM %1 WHERE %1.%2 = :LOGIN").arg(u.TableName, u.FieldLogin),
                                  {{QStringLiteral("LOGIN"), login}})
                .isEmpty();
}

QStringList TUserControl::GetAllUsers(bool names)
{
    // The order is by user name even when logins are returned, so a list of logins may look
    // unsorted.
    const auto &u = TableUsers;
    const QString campo = names ? u.FieldUserName : u.FieldLogin;
    const UCDataset d = DataConnector->UCGetSQLDataset(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'U' ORDER BY %4").arg(campo, u.TableName, u.FieldTypeRec, u.FieldUserName));
    QStringList lista;
    for (int i = 0; i < d.count(); ++i)
        lista << d.texto(i, campo);
    return lista;
}

// ---------------------------------------------------------------- change own password

void TUserControl::ShowChangePassword()
{
    // The same agreement as for the login window: a dialog supplied by the handler is run and
    // deleted here, and a null pointer leads to the built-in one.
    if (OnCustomChangePasswordForm) {
        QDialog *propria = nullptr;
        OnCustomChangePasswordForm(propria);
        if (propria) {
            propria->exec();
            delete propria;
            return;
        }
    }
    TTrocaSenha dialogo(qobject_cast<QWidget *>(parent()));
    dialogo.setCaso(CasoSenha());
    const auto &t = UserSettings.ChangePassword;
    dialogo.setWindowTitle(t.WindowCaption);
    dialogo.lbDescricao->setText(t.LabelDescription);
    dialogo.lbSenhaAtu->setText(t.LabelCurrentPassword);
    dialogo.lbNovaSenha->setText(t.LabelNewPassword);
    dialogo.lbConfirma->setText(t.LabelConfirm);
    dialogo.btGrava->setText(t.BtSave);
    dialogo.btCancel->setText(t.BtCancel);
    dialogo.ForcarTroca = false;
    dialogo.aoRecusarFechar = [this] {
        mostraAviso(UserSettings.CommonMessages.ForcaTrocaSenha);
    };
    connect(dialogo.btGrava, &QPushButton::clicked, this, [this, &dialogo] {
            protegido([this, &dialogo] { salvaSenhaTrocada(&dialogo); });
        });
    // With an empty current password there is nothing to type. The disabled box stays empty, and
    // its text equals the empty password when salvaSenhaTrocada compares them.
    dialogo.EditAtu->setEnabled(!CurrentUser.Password.isEmpty());
    dialogo.exec();
}

void TUserControl::salvaSenhaTrocada(TTrocaSenha *dialogo)
{
    auto &u = CurrentUser;
    const QString nova = dialogo->EditNova->text();
    UCPasswordRules::Opcoes opcoes;
    opcoes.forcePassword = UserPasswordChange.ForcePassword;
    opcoes.minPasswordLength = UserPasswordChange.MinPasswordLength;
    opcoes.nomeUsuario = u.UserName;
    opcoes.loginUsuario = u.UserLogin;
    const bool md5 = Criptografia == TUCCriptografia::cMD5;
    // The typed text is brought to the form that registraUsuario left in CurrentUser.Password,
    // digest or clear, so this check needs no query.
    const QString atualDigitada = dialogo->EditAtu->text();
    const bool atualConfere = (md5 ? MD5Texto(atualDigitada) : atualDigitada) == u.Password;
    // The rule "new equals current" compares clear texts; in the digest form the clear current
    // password is the one typed at the login (or set since).
    const auto r = UCPasswordRules::verificaTroca(atualConfere, md5 ? u.PassLivre : u.Password, nova,
                                                  dialogo->EditConfirma->text(), opcoes,
                                                  UserSettings.CommonMessages.ChangePasswordError);
    if (!r.ok()) {
        mostraAviso(r.mensagem);
        (r.campo == UCPasswordRules::Campo::SenhaAtual ? dialogo->EditAtu : dialogo->EditNova)->setFocus();
        return;
    }
    // ChangePassword normalizes its own copy, so the session's copy is normalized again below. A
    // second change in the same session is then checked against what was really stored. If the
    // write throws, CurrentUser keeps the old password and the dialog stays open.
    ChangePassword(u.UserID, nova);
    const QString novaNormalizada = NormalizaSenha(nova);
    u.Password = md5 ? MD5Texto(novaNormalizada) : novaNormalizada;
    // The password is already stored at this point, so a mail reported as not sent is only logged,
    // and the user still gets the confirmation.
    if (MailUserControl && MailUserControl->SenhaTrocada.Ativo && !u.Email.trimmed().isEmpty()
        && !MailUserControl->EnviaEmailSenhaTrocada(u.UserName, u.UserLogin, QString(), u.Email))
        Log(u"Falha no envio do e-mail de troca de senha do usuário \"%1\""_s.arg(u.UserLogin), 2);
    mostraInformacao(u.Password.isEmpty() ? UCFormata(UserSettings.CommonMessages.BlankPassword, u.UserLogin)
                                              : UserSettings.CommonMessages.PasswordChanged);
    // Must be off before the dialog is closed, because a forced change keeps it from closing.
    dialogo->ForcarTroca = false;
    u.PassLivre = novaNormalizada;
    dialogo->fecha();
}

// ---------------------------------------------------------------- log and logged-in users

void TUserControl::Log(const QString &msg, int level)
{
    // Does nothing without an active log or a connector, so callers need not test for either. The
    // time is written from year to second, so sorting the text also sorts by time. Before a login
    // the entry carries user id 0.
    if (!LogControl.Active || DataConnector == nullptr)
        return;
    DataConnector->UCExecSQL(
        QStringLiteral("INSERT INTO %1 (APPLICATIONID, IDUSER, MSG, DATA, NIVEL) VALUES (:APP, :ID, :MSG, :DATA, :NIVEL)")
            .arg(LogControl.TableLog),
        {{QStringLiteral("APP"), ApplicationID},
         {QStringLiteral("ID"), CurrentUser.UserID},
         {QStringLiteral("MSG"), msg.left(250)},
         {QStringLiteral("DATA"), Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"))},
         {QStringLiteral("NIVEL"), level}});
}

void TUserControl::CriaTableUserLogado()
{
    // The widths follow the values: a GUID with its braces takes 38 characters, and "dd/MM/yy
    // HH:mm" takes 14. gravaLogon cuts the machine name to the 50 of its column.
    if (!UsersLogged.Active || DataConnector == nullptr || DataConnector->UCFindTable(tabelaLogados()))
        return;
    const auto &l = TableUsersLogged;
    const auto &s = UserSettings;
    DataConnector->UCExecSQL(QStringLiteral("CREATE TABLE %1 (%2 %3(38), %4 %5, %6 %7(50), %8 %7(50), %9 %7(14))")
                                 .arg(l.TableName, l.FieldLogonID, s.Type_Char, l.FieldUserID, s.Type_Int,
                                      l.FieldApplicationID, s.Type_VarChar, l.FieldMachineName, l.FieldData));
}

void TUserControl::gravaLogon()
{
    if (!UsersLogged.Active)
        return;
    const auto &l = TableUsersLogged;
    // Each login gets its own id, so DelCurrentUser removes only this session's row even when the
    // same user is logged in on another machine.
    CurrentUser.IdLogon = TUCGUID::NovoGUIDString();
    DataConnector->UCExecSQL(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) Values (:LOGON, :ID, :APP, :MAQUINA, :DATA)")
                                 .arg(tabelaLogados(), l.FieldLogonID, l.FieldUserID, l.FieldApplicationID,
                                      l.FieldMachineName, l.FieldData),
                             {{QStringLiteral("LOGON"), CurrentUser.IdLogon},
                              {QStringLiteral("ID"), CurrentUser.UserID},
                              {QStringLiteral("APP"), ApplicationID},
                              {QStringLiteral("MAQUINA"), host().nomeComputador().left(50)},
                              {QStringLiteral("DATA"), Clock::now().toString(QStringLiteral("dd/MM/yy HH:mm"))}});
}

void TUserControl::DelCurrentUser()
{
    // An empty IdLogon means that this control has written no logon row. The id is kept after the
    // delete, and a second call then finds no row to remove.
    if (!UsersLogged.Active || DataConnector == nullptr || CurrentUser.IdLogon.isEmpty())
        return;
    DataConnector->UCExecSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = :LOGON").arg(tabelaLogados(), TableUsersLogged.FieldLogonID),
                             {{QStringLiteral("LOGON"), CurrentUser.IdLogon}});
}

// A row from any application or machine counts, this session's own included, so ask before the
// login is registered. The table must exist, and CriaTableUserLogado creates it only while
// UsersLogged is active.
bool TUserControl::UsuarioJaLogado(int id)
{
    if (DataConnector == nullptr)
        return false;
    return !DataConnector
                ->UCGetSQLDataset(QStringLiteral("SELECT * FROM %1 WHERE %2 = :ID").arg(tabelaLogados(), TableUsersLogged.FieldUserID),
                                  {{QStringLiteral("ID"), id}})
                .isEmpty();
}

// ---------------------------------------------------------------- administration

bool TUserControl::TemDireito(const QString &objName) const
{
    // Answers from the rights read at login. One row with a matching key is enough, whether it
    // belongs to the user or to the profile.
    const auto &u = CurrentUser;
    if (u.UserID == 0 || objName.isEmpty())
        return false;
    auto liberado = [&](const UCDataset &d) { return DireitoConfere(d, d.localiza(u"ObjName"_s, objName), objName); };
    return liberado(u.PerfilUsuario) || (u.Profile > 0 && liberado(u.PerfilGrupo));
}

void TUserControl::ExigeAdministrador() const
{
    // Administering users is tied to the right on the entry that opens the users window. Callers
    // need no result to test: they go on only when nothing is thrown. Without a User.Action the
    // request is refused.
    if (!User.Action || !TemDireito(User.Action->objectName()))
        throw EUserControl(u"O usuário logado não tem permissão para administrar usuários."_s);
}

bool TUserControl::EhLoginProtegido(const QString &login) const
{
    // Spaces around the login and its letter case do not matter: with admin as the initial login,
    // " ADMIN " is protected too. A blank login never is.
    return User.ProtectAdministrator && !login.trimmed().isEmpty()
           && login.trimmed().compare(Login.InitialLogin.User, Qt::CaseInsensitive) == 0;
}

void TUserControl::RegistraMensagens(TUCApplicationMessage *mensagens)
{
    // A component listed twice would be checked twice each time ApplyRights runs.
    if (!m_mensagens.contains(mensagens))
        m_mensagens.append(mensagens);
}

void TUserControl::RemoveMensagens(TUCApplicationMessage *mensagens)
{
    m_mensagens.removeAll(mensagens);
}

// All these rows share one login, and the password is tried against the id of each. The search
// stops at the first one accepted, so the remaining ids are not tried. Returns the row's index, or
// -1 when none accepts it.
int TUserControl::verificaSenhaUnica(const UCDataset &linhas, const QString &senha)
{
    UCSenhaUnica senhas(*this);
    for (int i = 0; i < linhas.count(); ++i) {
        if (senhas.consome(linhas.inteiro(i, TableUsers.FieldUserID), senha))
            return i;
    }
    return -1;
}

void TUserControl::EsqueciSenha(const QString &login)
{
    if (MailUserControl == nullptr || DataConnector == nullptr || login.trimmed().isEmpty())
        return;
    MailUserControl->EnviaEsqueceuSenha(login);
}

// ---------------------------------------------------------------- supervisor approval

QList<TUserControl::Supervisor> TUserControl::ListaSupervisores()
{
    if (DataConnector == nullptr)
        return {};
    // Profile 2 is the one that CriaSupervisorInicial uses. COALESCE treats an inactive flag that
    // was never filled as 0, so such a user is listed.
    const auto &u = TableUsers;
    const UCDataset d = DataConnector->UCGetSQLDataset(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = 2 AND COALESCE(%5, 0) = 0")
            .arg(u.FieldUserID, u.FieldLogin, tabelaUsuarios(), u.FieldProfile, u.FieldUserInative));
    QList<Supervisor> lista;
    for (int i = 0; i < d.count(); ++i)
        lista.append({d.inteiro(i, u.FieldUserID), d.texto(i, u.FieldLogin)});
    return lista;
}

// Checks a supervisor's password without a login: CurrentUser and its rights stay those of the
// person at work. The query repeats the profile and inactive conditions, so an id from an older
// list is refused once that user is no longer an active supervisor.
bool TUserControl::VerificaSupervisor(int idUsuario, const QString &senha)
{
    if (DataConnector == nullptr)
        return false;
    const auto &u = TableUsers;
    const UCDataset d = DataConnector->UCGetSQLDataset(
        QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 = :ID AND %5 = 2 AND COALESCE(%6, 0) = 0")
            .arg(u.FieldUserID, u.FieldLogin, u.FieldPassword, tabelaUsuarios(), u.FieldProfile, u.FieldUserInative),
        {{QStringLiteral("ID"), idUsuario}});
    if (d.isEmpty())
        return false;
    const QString digitada = NormalizaSenha(senha);
    const QString armazenada = d.texto(0, u.FieldPassword);
    if (!senhaConfere(digitada, armazenada))
        return false;
    if (UCPasswordHash::ehHash(armazenada))
        gravaSenhaDaSuite(idUsuario, d.texto(0, u.FieldLogin), digitada);
    return true;
}

// Fills in missing keys for the users and for this application's rights, adding the key column
// where it is absent. A key that is present but does not match is left as it is and still fails
// its check.
void TUserControl::VerificaColunasChave()
{
    TUCDataConnector &c = *DataConnector;
    const auto &u = TableUsers;
    const auto &r = TableRights;
    auto garanteColuna = [&](const QString &tabela, const QString &coluna) {
        if (!c.UCFindFieldTable(tabela, coluna))
            c.UCExecSQL(u"ALTER TABLE %1 ADD %2 %3 (255)"_s.arg(tabela, coluna, UserSettings.Type_VarChar));
    };
    // Used in both the SELECT and the UPDATE, so a key written between the two is not overwritten.
    auto semChave = [](const QString &coluna) { return u"(%1 IS NULL OR %1 = '')"_s.arg(coluna); };

    garanteColuna(u.TableName, u.FieldKey);
    const UCDataset usuarios = c.UCGetSQLDataset(
        u"SELECT %1 AS ID, %2 AS LOGIN, %3 AS SENHA FROM %4 WHERE %5"_s.arg(u.FieldUserID, u.FieldLogin, u.FieldPassword,
                                                                         u.TableName, semChave(u.FieldKey)));
    for (int i = 0; i < usuarios.count(); ++i) {
        const int id = usuarios.inteiro(i, u"ID"_s);
        c.UCExecSQL(u"UPDATE %1 SET %2 = :CHAVE WHERE %3 = :ID AND %4"_s.arg(u.TableName, u.FieldKey, u.FieldUserID,
                                                                           semChave(u.FieldKey)),
                    {{u"CHAVE"_s, ChaveUsuario(id, usuarios.texto(i, u"LOGIN"_s), usuarios.texto(i, u"SENHA"_s))},
                     {u"ID"_s, id}});
    }

    // Rights of other applications keep what they have.
    for (const bool ex : {false, true}) {
        const QString tabela = tabelaDireitos() + (ex ? u"EX"_s : QString());
        garanteColuna(tabela, r.FieldKey);
        // The main rights table has no form column here, so an empty literal takes its place and
        // the same query serves both tables.
        const QString formulario = ex ? r.FieldFormName : u"''"_s;
        const UCDataset direitos = c.UCGetSQLDataset(
            u"SELECT %1 AS ID, %2 AS OBJETO, %3 AS FORMULARIO FROM %4 WHERE %5 = :MODULO AND %6"_s.arg(
                r.FieldUserID, r.FieldComponentName, formulario, tabela, r.FieldModule, semChave(r.FieldKey)),
            {{u"MODULO"_s, ApplicationID}});
        for (int i = 0; i < direitos.count(); ++i) {
            const int id = direitos.inteiro(i, u"ID"_s);
            const QString objeto = direitos.texto(i, u"OBJETO"_s);
            // A right row has no id of its own, so it is found by user, module and object, and in
            // the "EX" table also by form. Duplicate rows get their key together, which is correct
            // because the key depends only on the user and the object.
            QString onde = u"%1 = :ID AND %2 = :MODULO AND %3 = :OBJETO AND %4"_s.arg(
                r.FieldUserID, r.FieldModule, r.FieldComponentName, semChave(r.FieldKey));
            QVariantMap p{{u"CHAVE"_s, ChaveDireito(id, objeto)},
                          {u"ID"_s, id},
                          {u"MODULO"_s, ApplicationID},
                          {u"OBJETO"_s, objeto}};
            if (ex) {
                onde += u" AND %1 = :FORMULARIO"_s.arg(r.FieldFormName);
                p.insert(u"FORMULARIO"_s, direitos.texto(i, u"FORMULARIO"_s));
            }
            c.UCExecSQL(u"UPDATE %1 SET %2 = :CHAVE WHERE %3"_s.arg(tabela, r.FieldKey, onde), p);
        }
    }
}

}  // namespace kivo
