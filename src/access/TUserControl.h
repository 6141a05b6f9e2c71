#pragma once

#include "access/TUCCurrentUser.h"
#include "access/TUCExtraRights.h"
#include "access/TUCTableRights.h"
#include "access/TUCTableUsers.h"
#include "access/TUCTableUsersLogged.h"
#include "access/TUCUserSettings.h"
#include "access/UCHost.h"
#include "access/UCLetterCase.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QDialog;
class QMenuBar;
class QWidget;

namespace kivo {

class UCDataset;

class Field;
class TMailUserControl;
class TUCControls;
class TUCExecuteThread;
class TUCApplicationMessage;
class TUCDataConnector;
class TfrmLoginWindow;

enum class TUCLoginMode { lmActive, lmPassive };
// What the login window puts into its user box: nothing, this machine's user or its name.
enum class TUCGetLoginName { lnNone, lnUserName, lnMachineName };

// Who may use the checkout and what each user may do: the user-access tables, the login,
// the rights on the sale screen's actions, the log and the logged-in users.
class TUserControl : public QObject {
    Q_OBJECT
public:
    explicit TUserControl(QObject *parent = nullptr);
    ~TUserControl() override;

    // --- settings (the sale screen's values are the defaults) ---
    TUCCriptografia Criptografia = TUCCriptografia::cPadrao;
    QString ApplicationID = QStringLiteral("Kivo PDV");
    quint16 EncryptKey = 0;
    TUCLoginMode LoginMode = TUCLoginMode::lmActive;
    bool CheckValidationKey = false;
    // Start Execute from a waiting thread once the connection is usable (the sale screen calls
    // Execute itself and leaves this off).
    bool AutoStart = false;
    // Cost of the hash of the forgotten-password one-time passwords; an installation setting.
    int IteracoesSenha = 600000;

    // What the rights are applied to: the actions, the items of a main menu (a menu bar or a
    // menu, with their submenus) and the groups of a menu bar.
    struct {
        QList<QPointer<QAction>> ActionList;
        QPointer<QWidget> MainMenu;
        QPointer<QMenuBar> ActionMainMenuBar;
    } ControlRight;
    // Each entry is an action or a menu item.
    struct {
        QPointer<QAction> Action;
        QPointer<QAction> MenuItem;
        bool UsePrivilegedField = false;
        bool ProtectAdministrator = true;
    } User;
    struct {
        bool Active = true;
    } UserProfile;
    struct {
        QPointer<QAction> Action;
        QPointer<QAction> MenuItem;
        bool ForcePassword = false;
        int MinPasswordLength = 0;
    } UserPasswordChange;
    struct {
        QPointer<QAction> Action;
        QPointer<QAction> MenuItem;
    } UsersLogoff;
    struct {
        bool Active = true;
    } UsersLogged;
    struct {
        bool Active = true;
        QString TableLog = QStringLiteral("UCLog");
    } LogControl;
    struct {
        bool MenuVisible = true;
        bool ActionVisible = true;
    } NotAllowedItems;
    struct {
        struct {
            bool Active = false;
            QString User, Password;
            bool MessageOnError = true;
        } AutoLogin;
        struct {
            QString User = QStringLiteral("SUPORTE");
            QString Email, Password;  // installation settings
            QStringList InitialRights;
        } InitialLogin;
        // A supervisor (profile 2) the installation names, made when its login is missing; none
        // when the login or the password is empty.
        struct {
            QString User, Password;  // installation settings
        } InitialSupervisor;
        int MaxLoginAttempts = 0;
        TUCGetLoginName GetLoginName = TUCGetLoginName::lnNone;
        // Letter case of logins (the user boxes, the stored logins) and of passwords. Every box
        // that sets or checks a password, the login's included, takes the password case, and
        // normal case there is the login box's own upper case: a password set anywhere can be
        // typed at the login.
        TEditCharCase CharCaseUser = TEditCharCase::ecNormal;
        TEditCharCase CharCasePass = TEditCharCase::ecNormal;
        bool ActiveDateExpired = false;
        quint16 DaysOfSunExpired = 30;
    } Login;

    // Controls of other forms that control groups govern (none on the sale screen).
    TUCExtraRights ExtraRights;
    TUCTableUsers TableUsers;
    TUCTableRights TableRights;
    TUCTableUsersLogged TableUsersLogged;
    TUCDataConnector *DataConnector = nullptr;
    // The host program; without one a default that only knows the machine and Config.ini.
    UCHost *Host = nullptr;
    TUCUserSettings UserSettings;
    TUCCurrentUser CurrentUser;
    // The mail notifications; none unless the program links one.
    TMailUserControl *MailUserControl = nullptr;

    TUCLanguage Language() const { return UserSettings.Language; }
    void setLanguage(TUCLanguage idioma);

    // --- events ---
    std::function<void(QString &user, QString &password)> OnLogin;
    std::function<void(int id, const QString &login, const QString &nome, const QString &senha,
                       const QString &email, bool privileged)> OnLoginSucess;
    std::function<void(const QString &user, const QString &password)> OnLoginError;
    std::function<void(QAction *)> OnApplyRightsActionIt;
    std::function<void(QAction *)> OnApplyRightsMenuIt;
    // A dialog handed back is shown (modally) and freed in place of the component's own.
    std::function<void(QDialog *&form)> OnCustomLoginForm;
    std::function<void(QDialog *&form)> OnCustomChangePasswordForm;
    std::function<void(QDialog *&form, QStringList &msg)> OnCustomInitialMsg;
    // Kept for the administration windows; the logged-in users' form shares the users' one.
    std::function<void(QDialog *&form)> OnCustomUsersForm;
    std::function<void(QDialog *&form)> OnCustomUsersProfileForm;
    std::function<void(QDialog *&form)> OnCustomLogControlForm;
    std::function<void(QDialog *&form)> &OnCustomUserLoggedForm() { return OnCustomUsersForm; }
    // After a user row is written; changing the arguments changes nothing stored.
    std::function<void(QString &login, QString &password, QString &name, QString &mail, int &profile,
                       bool &privuser)> OnAddUser;
    std::function<void(int idUser, QString &login, QString &name, QString &mail, int &profile, bool &privuser)>
        OnChangeUser;
    // Before the administration deletes a user or a profile: a handler may forbid it, with the
    // text the administrator is shown.
    std::function<void(int idUser, bool &canDelete, QString &errorMsg)> OnDeleteUser;
    std::function<void(int idProfile, bool &canDelete, QString &errorMsg)> OnDeleteProfile;
    // Before a new profile is written: a handler may change its name.
    std::function<void(QString &profile)> OnAddProfile;
    // After a password was written, with the new password as given and the one it replaced as
    // the stored form gives it back: clear in cPadrao, the digest in cMD5, empty from a salted
    // hash. Handlers must neither log nor keep them.
    std::function<void(int idUser, const QString &login, const QString &currentPassword,
                       const QString &newPassword)> OnChangePassword;
    std::function<void(int id)> OnLogoff;
    std::function<void()> OnAfterLogin;
    std::function<void()> OnStartApplication;
    // The users-administration window; the user entry's action opens it.
    std::function<void()> OnUsersForm;

    // The load checks (connector, ApplicationID, action list, the three entries), the texts
    // of the form's settings component, and the entries' handlers. Throws with the texts of
    // the settings on a missing piece.
    void init(const TUCSettings *settingsDoFormulario = nullptr);

    // The start: tables and first user, the login, the rights. A failure of the first part is
    // shown at once and, after the login, thrown on to the caller.
    void Execute();
    void StartLogin();
    void Logoff();
    void ShowChangePassword();
    // True once the login was cancelled or the attempt limit reached: the program must end.
    bool Terminado() const { return m_terminado; }

    // The name of the user logged in to this machine (empty when the system cannot tell), and
    // the machine's name.
    static QString GetLocalUserName();
    QString GetLocalComputerName();
    // The letter case of every password box, and a password as those boxes give it.
    TEditCharCase CasoSenha() const;
    QString NormalizaSenha(const QString &senha) const;

    // 0 logged in, 1 wrong login, password or key, 2 inactive.
    int VerificaLogin(QString user, QString password, bool soVerificarUsuarioAdmin = false,
                      bool desconsiderarInativo = false);

    // --- tables and users ---
    void CheckBD();
    void VerificaColunasExpiracao();
    // With CheckValidationKey: the key columns an older installation's tables lack are added, and
    // rows without a key get theirs (users from their stored password, rights of this application
    // from user and object). A key already there is left as it is: a row whose key does not match
    // stays refused.
    void VerificaColunasChave();
    int AddUser(QString login, QString password, const QString &name, const QString &mail, int profile,
                int userExpired, int daysExpired, bool privuser, const QString &image = {});
    void ChangeUser(int idUser, const QString &login, const QString &name, const QString &mail, int profile,
                    int userExpired, int userDaysSun, int status, bool privuser, const QString &image = {});
    void ChangePassword(int idUser, QString newPassword);
    bool ExisteUsuario(const QString &login);
    QStringList GetAllUsers(bool names);

    // --- rights ---
    void AddRight(int idUser, const QString &itemRight);
    void AddRight(int idUser, const QObject *itemRight, bool fullPath);
    void AddRightEX(int idUser, const QString &module, const QString &formName, const QString &objName);
    // Deletes the id's rows of both rights tables: this application's only, or every one.
    void RemoveRights(int idUser, bool soDestaAplicacao);
    void ApplyRights();
    // The rights of the groups of ControlRight.ActionMainMenuBar that lead to the action: the
    // item and each item above it, by their group names.
    void AddRightsGrupoMenu(int idUser, const QAction *acao);
    // The name a rights row gives a menu-bar group: character 1, "G", the caption.
    static QString NomeGrupoMenu(const QString &caption);
    // The name a rights row gives a menu item: the action's, or its submenu's for a submenu's
    // own action (Qt leaves that one unnamed).
    static QString NomeItemMenu(const QAction *item);
    // The display handler of a denied field: "(Campo Bloqueado)".
    static void HideField(Field &sender, QString &text, bool displayText);
    // Control groups: applied after each login, locked at logoff.
    void RegistraControles(TUCControls *grupo);
    void RemoveControles(TUCControls *grupo);
    // The EX rows of a user or profile for one form (UserID, ObjName, UCKey).
    UCDataset LeDireitosControles(int id, const QString &formName);

    // --- log and logged-in users ---
    void Log(const QString &msg, int level = 0);
    void CriaTableUserLogado();
    void DelCurrentUser();
    bool UsuarioJaLogado(int id);

    // --- administration ---
    // Whether the logged-in user holds the right to the item, by the rows read at login (the
    // user's own, then the profile's), keys checked.
    bool TemDireito(const QString &objName) const;
    // The administration's gate: throws unless the logged-in user holds the users entry's right.
    void ExigeAdministrador() const;
    // The installation's first user, protected against deletion and lockout; by its login.
    bool EhLoginProtegido(const QString &login) const;

    // Message components shown after each login.
    void RegistraMensagens(TUCApplicationMessage *mensagens);
    void RemoveMensagens(TUCApplicationMessage *mensagens);

    // The login window's "forgot password": mails a one-time password (see TMailUserControl).
    void EsqueciSenha(const QString &login);

    // --- supervisor approval of the payment screen ---
    struct Supervisor {
        int id;
        QString login;
    };
    // Active users of the supervisor profile (id 2), in table order.
    QList<Supervisor> ListaSupervisores();
    // Whether the password is that of the active supervisor-profile user with this id.
    bool VerificaSupervisor(int idUsuario, const QString &senha);

    // A password as UCPASSWORD keeps it, the form the whole suite reads: scrambled (cPadrao)
    // or its digest (cMD5).
    QString CodificaSenha(const QString &senha) const;
    // The key stored with a user row, from the stored password: over the clear password inside
    // the scramble (cPadrao) or over the digest (cMD5); for a row an earlier version stored as a
    // salted hash, over that hash, so that the row still converts at its next login.
    QString ChaveUsuario(int id, const QString &login, const QString &senhaArmazenada) const;
    QString ChaveDireito(int id, const QString &objeto) const;
    // The rights row `linha` of `direitos` (-1: none) grants `objeto`: its key is the one of its user.
    bool DireitoConfere(const UCDataset &direitos, int linha, const QString &objeto) const;

    // The window's check (the login window's confirm button).
    void ConfirmaLogin(TfrmLoginWindow *janela);
    void CancelaLogin();

private:
    QString tabelaUsuarios() const;
    QString tabelaDireitos() const;
    QString tabelaLogados() const;
    void mostraLogin();
    bool senhaConfere(const QString &senha, const QString &armazenada) const;
    // Rewrites the row's password and key in the suite's form.
    void gravaSenhaDaSuite(int id, const QString &login, const QString &senha);
    void registraUsuario(const UCDataset &linhas, int linha, const QString &senhaDigitada);
    UCDataset leDireitos(int id);
    void aplicaPasse(const UCDataset &direitos, bool passePerfil);
    bool ehItemMenu(const QObject *objeto) const;
    void aplicaItensMenu(const UCDataset &direitos, bool passePerfil);
    void aplicaBarraMenu(const UCDataset &direitos, bool passePerfil);
    void ligaEntrada(QAction *acao, QAction *itemMenu, const std::function<void()> &trabalho);
    void gravaLogon();
    void salvaSenhaTrocada(class TTrocaSenha *dialogo);
    QString dataExpiracao(int dias) const;
    void CriaSupervisorInicial();
    void mensagemInicial(const QString &login);
    void trocaSenhaObrigatoria();
    int verificaSenhaUnica(const UCDataset &linhas, const QString &senha);

    UCHost &host();

    QList<QPointer<TUCApplicationMessage>> m_mensagens;
    QList<QPointer<TUCControls>> m_controles;
    QPointer<TUCExecuteThread> m_threadInicio;
    bool m_senhaUnicaUsada = false;
    int m_tentativas = 0;
    bool m_terminado = false;
    bool m_iniciado = false;
};

}  // namespace kivo
