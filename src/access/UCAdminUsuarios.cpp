/*
 * Lists, adds, changes and deletes users and sets their passwords on behalf of an administrator. A
 * change runs its checks first and throws EUserControl on the first one that fails, so a refused
 * request writes nothing. The rows are then written, mostly by TUserControl, and a mail goes out
 * last if it is configured; a mail that fails is logged and does not undo the change. Protected
 * logins are recognised by the login stored under the id, not by what the caller passes in. Users
 * and profiles share one table, told apart by 'U' and 'P'.
 */
#include "access/UCAdminUsuarios.h"

#include "access/EUserControl.h"
#include "access/TMailUserControl.h"
#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"
#include "access/UCAdminDireitos.h"
#include "access/UCFormata.h"
#include "access/UCPasswordRules.h"
#include "access/UCTransacao.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString kLoginObrigatorio = u"Atenção, o campo login é obrigatório!"_s;
const QString kNomeObrigatorio = u"Atenção, o campo nome é obrigatório!"_s;
// exigeAlteravel fills %1 with the login.
const QString kProtegido = u"O usuário \"%1\" é protegido: não pode ser excluído, ter a senha definida, o login "
                           u"ou o status alterados por aqui."_s;
const QString kProprio = u"Ninguém altera os próprios direitos: peça a outro administrador."_s;

}  // namespace

// Blank filter fields add no condition; the filled ones must all match, as substrings and
// regardless of letter case.
UCDataset UCAdminUsuarios::listaUsuarios(const Filtro &filtro)
{
    m_uc.ExigeAdministrador();
    const auto &u = m_uc.TableUsers;
    QString onde = u"%1 = 'U'"_s.arg(u.FieldTypeRec);
    QVariantMap p;
    // Pairs each column with the filter field that searches it. Column names go into the SQL text,
    // while typed values are only ever bound.
    const std::pair<const QString *, const QString *> caixas[] = {
        {&u.FieldUserName, &filtro.nome}, {&u.FieldLogin, &filtro.login}, {&u.FieldEmail, &filtro.email}};
    int n = 0;
    for (const auto &[coluna, valor] : caixas) {
        if (valor->trimmed().isEmpty())
            continue;
        // Numbered by the fields in use, not by position: with only login and email filled, login
        // gets F0 and email F1.
        const QString nome = u"F%1"_s.arg(n++);
        onde += u" AND UPPER(%1) CONTAINING UPPER(:%2)"_s.arg(*coluna, nome);
        p.insert(nome, valor->trimmed());
    }
    // The first arg call fills %1 to %9 and the second the markers still left, %10 to %13, so the
    // order of the arguments in both must follow the numbers.
    return m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS IdUser, %2 AS Login, %3 AS Nome, %4 AS Email, %5 AS Perfil, %6 AS Privilegiado, %7 AS Tipo, "
        u"%8 AS UserNaoExpira, %9 AS DaysOfExpire, %10 AS UserInative, %11 AS Image FROM %12 WHERE %13 ORDER BY %2"_s
            .arg(u.FieldUserID, u.FieldLogin, u.FieldUserName, u.FieldEmail, u.FieldProfile, u.FieldPrivileged,
                 u.FieldTypeRec, u.FieldUserExpired, u.FieldUserDaysSun)
            .arg(u.FieldUserInative, u.FieldImage, u.TableName, onde),
        p);
}

UCDataset UCAdminUsuarios::listaPerfis()
{
    const auto &u = m_uc.TableUsers;
    return m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS IdUser, %2 AS Login, %3 AS Nome, %4 AS Tipo FROM %5 WHERE %4 = 'P' ORDER BY %3"_s.arg(
            u.FieldUserID, u.FieldLogin, u.FieldUserName, u.FieldTypeRec, u.TableName));
}

// Throws when the id is unknown and also when it belongs to a profile, because of the 'U'
// condition. Callers can therefore rely on getting a real user's data.
UCAdminUsuarios::Dados UCAdminUsuarios::leUsuario(int id)
{
    const auto &u = m_uc.TableUsers;
    const UCDataset d = m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS Login, %2 AS Nome, %3 AS Email, %4 AS Perfil, %5 AS Privilegiado, %6 AS UserNaoExpira, "
        u"%7 AS DaysOfExpire, %8 AS UserInative, %9 AS Image FROM %10 WHERE %11 = :ID AND %12 = 'U'"_s
            .arg(u.FieldLogin, u.FieldUserName, u.FieldEmail, u.FieldProfile, u.FieldPrivileged, u.FieldUserExpired,
                 u.FieldUserDaysSun, u.FieldUserInative, u.FieldImage)
            .arg(u.TableName, u.FieldUserID, u.FieldTypeRec),
        {{u"ID"_s, id}});
    if (d.isEmpty())
        throw EUserControl(u"Usuário não encontrado."_s);
    Dados r;
    r.login = d.texto(0, u"Login"_s);
    r.nome = d.texto(0, u"Nome"_s);
    r.email = d.texto(0, u"Email"_s);
    r.perfil = d.inteiro(0, u"Perfil"_s);
    r.privilegiado = d.inteiro(0, u"Privilegiado"_s) != 0;
    // Only -1 means that the user does not expire; 0 or 1 both read as expiring. adiciona and
    // altera write the same -1 and 0.
    r.naoExpira = d.inteiro(0, u"UserNaoExpira"_s) == -1;
    r.diasExpira = d.inteiro(0, u"DaysOfExpire"_s);
    // Any value other than 0 is reduced to 1, so altera hands back 0 or 1 when it keeps a
    // protected user's status.
    r.status = d.inteiro(0, u"UserInative"_s) != 0 ? 1 : 0;
    r.imagem = d.texto(0, u"Image"_s);
    return r;
}

// Reads by id alone, without the 'U' condition that leUsuario has.
QString UCAdminUsuarios::loginDe(int id)
{
    const auto &u = m_uc.TableUsers;
    return m_uc.DataConnector
        ->UCGetSQLDataset(u"SELECT %1 AS Login FROM %2 WHERE %3 = :ID"_s.arg(u.FieldLogin, u.TableName, u.FieldUserID),
                          {{u"ID"_s, id}})
        .texto(0, u"Login"_s);
}

// An id of 0 or less stands for no profile and gives an empty name without a query. The id of a
// user finds no row, because of the 'P' condition.
QString UCAdminUsuarios::nomePerfil(int id)
{
    if (id <= 0)
        return {};
    const auto &u = m_uc.TableUsers;
    return m_uc.DataConnector
        ->UCGetSQLDataset(u"SELECT %1 AS Nome FROM %2 WHERE %3 = :ID AND %4 = 'P'"_s.arg(u.FieldUserName, u.TableName,
                                                                                       u.FieldUserID, u.FieldTypeRec),
                          {{u"ID"_s, id}})
        .texto(0, u"Nome"_s);
}

// Returns the text of the first refusal, or an empty text when the user can be added. It does not
// throw; adiciona turns the text into an exception.
QString UCAdminUsuarios::verificaInclusao(const Dados &dados)
{
    const auto &msgs = m_uc.UserSettings.CommonMessages;
    // A profile is demanded only when profiles are in use and at least one exists; otherwise no
    // user could be added before the first profile.
    if (m_uc.UserProfile.Active && dados.perfil <= 0 && !listaPerfis().isEmpty())
        return msgs.InvalidProfile;
    if (dados.login.trimmed().isEmpty())
        return kLoginObrigatorio;
    if (dados.nome.trimmed().isEmpty())
        return kNomeObrigatorio;
    if (m_uc.ExisteUsuario(dados.login.trimmed()))
        return UCFormata(msgs.UsuarioExiste, dados.login.trimmed());
    return {};
}

// Throws when the password breaks the configured rules. The name and login go along as part of
// what the rules are given.
void UCAdminUsuarios::verificaSenha(const QString &senha, const Dados &dados)
{
    UCPasswordRules::Opcoes opcoes;
    opcoes.forcePassword = m_uc.UserPasswordChange.ForcePassword;
    opcoes.minPasswordLength = m_uc.UserPasswordChange.MinPasswordLength;
    opcoes.nomeUsuario = dados.nome;
    opcoes.loginUsuario = dados.login;
    // The rules see the normalized password, while adiciona and definirSenha pass the text as
    // received on to TUserControl.
    const QString normalizada = m_uc.NormalizaSenha(senha);
    // The same text goes in twice, as there is no separate confirmation here to compare it with.
    const auto r = UCPasswordRules::verificaDefinicao(normalizada, normalizada, opcoes,
                                                      m_uc.UserSettings.CommonMessages.ChangePasswordError);
    if (!r.ok())
        throw EUserControl(r.mensagem);
}

int UCAdminUsuarios::adiciona(const Dados &dados, const QString &senha)
{
    m_uc.ExigeAdministrador();
    const QString recusa = verificaInclusao(dados);
    if (!recusa.isEmpty())
        throw EUserControl(recusa);
    verificaSenha(senha, dados);
    // New users start active.
    const int id = m_uc.AddUser(dados.login.trimmed(), senha, dados.nome.trimmed(), dados.email.trimmed(),
                                dados.perfil, dados.naoExpira ? -1 : 0, dados.diasExpira, dados.privilegiado,
                                dados.imagem);
    // Reached only once AddUser has returned, so no mail announces a user whose creation threw an
    // exception.
    notifica(true, dados);
    return id;
}

// dados is taken by value because the fields of a protected user are overwritten below, before the
// checks; the caller's copy stays as it was.
void UCAdminUsuarios::altera(int id, Dados dados)
{
    m_uc.ExigeAdministrador();
    const Dados atual = leUsuario(id);
    // Judged by the stored login. Testing the new one would let a protected user lose the
    // protection by being renamed in the same call.
    if (m_uc.EhLoginProtegido(atual.login)) {
        // Its login and status stay as they are.
        dados.login = atual.login;
        dados.status = atual.status;
    }
    if (dados.login.trimmed().isEmpty())
        throw EUserControl(kLoginObrigatorio);
    if (dados.nome.trimmed().isEmpty())
        throw EUserControl(kNomeObrigatorio);
    // The search runs only when the login changes, and <> :ID leaves out the user's own row.
    // Changing "caixa" to "Caixa" counts as a change, but cannot collide with the user itself.
    if (dados.login.trimmed() != atual.login) {
        const auto &u = m_uc.TableUsers;
        const bool repetido = !m_uc.DataConnector
                                   ->UCGetSQLDataset(u"SELECT 1 FROM %1 WHERE %2 = :LOGIN AND %3 <> :ID"_s.arg(
                                                         u.TableName, u.FieldLogin, u.FieldUserID),
                                                     {{u"LOGIN"_s, dados.login.trimmed()}, {u"ID"_s, id}})
                                   .isEmpty();
        if (repetido)
            throw EUserControl(UCFormata(m_uc.UserSettings.CommonMessages.UsuarioExiste, dados.login.trimmed()));
    }
    // The logged-in user's own profile and privilege are what their rights come from.
    if (id == m_uc.CurrentUser.UserID && (dados.perfil != atual.perfil || dados.privilegiado != atual.privilegiado))
        throw EUserControl(kProprio);
    m_uc.ChangeUser(id, dados.login.trimmed(), dados.nome.trimmed(), dados.email.trimmed(), dados.perfil,
                    dados.naoExpira ? -1 : 0, dados.diasExpira, dados.status, dados.privilegiado, dados.imagem);
    // Uses dados after the corrections above, so the mail carries the login that was really kept.
    notifica(false, dados);
}

// Does nothing when there is no mail component, the message is switched off or the user has no
// address. These cases are normal and are not logged.
void UCAdminUsuarios::notifica(bool inclusao, const Dados &dados)
{
    TMailUserControl *mail = m_uc.MailUserControl;
    const TUCMailMessage *mensagem = mail ? (inclusao ? &mail->AdicionaUsuario : &mail->AlteraUsuario) : nullptr;
    if (!mensagem || !mensagem->Ativo || dados.email.trimmed().isEmpty())
        return;
    // mail cannot be null here: without it mensagem would be null too, and the method would have
    // returned above.
    if (!mail->EnviaMensagem(*mensagem, dados.nome, dados.login, dados.email, nomePerfil(dados.perfil)))
        m_uc.Log(u"Falha no envio do e-mail do usuário \"%1\""_s.arg(dados.login), inclusao ? 0 : 2);
}

// Answers without throwing and without asking for an administrator. exclui tests the protection
// again itself, so this answer is not what enforces it.
bool UCAdminUsuarios::podeExcluir(int id)
{
    return id != m_uc.CurrentUser.UserID && !m_uc.EhLoginProtegido(loginDe(id));
}

// Unlike podeExcluir, the logged-in user's own id is accepted.
bool UCAdminUsuarios::podeDefinirSenha(int id)
{
    return !m_uc.EhLoginProtegido(loginDe(id));
}

// The rule itself lives in UCAdminDireitos, so the users page and the rights editor cannot come to
// differ.
bool UCAdminUsuarios::podeEditarDireitos(int id)
{
    return UCAdminDireitos(m_uc).podeEditar(id);
}

// The throwing form of the protection test, run by exclui and definirSenha before they change
// anything.
void UCAdminUsuarios::exigeAlteravel(int id)
{
    const QString login = loginDe(id);
    if (m_uc.EhLoginProtegido(login))
        throw EUserControl(kProtegido.arg(login));
}

void UCAdminUsuarios::exclui(int id)
{
    m_uc.ExigeAdministrador();
    exigeAlteravel(id);
    if (m_uc.OnDeleteUser) {
        // Allowed unless the handler sets this to false; erro then becomes the text of the
        // refusal.
        bool pode = true;
        QString erro;
        m_uc.OnDeleteUser(id, pode, erro);
        if (!pode)
            throw EUserControl(erro);
    }
    // A user with an open logon is refused, even when the event has allowed the deletion.
    if (m_uc.UsuarioJaLogado(id))
        throw EUserControl(m_uc.UserSettings.CommonMessages.CanNotDeleteUserLogon);
    TUCDataConnector &c = *m_uc.DataConnector;
    const auto &u = m_uc.TableUsers;
    // Ids are reused (largest plus one): nothing of this user may pass on to the next one but
    // the log, which stays for the audit.
    UCTransacao transacao(c);
    m_uc.RemoveRights(id, false);
    // The messages table may be absent. Without this test the DELETE would fail there and no user
    // could be deleted.
    if (c.UCFindTable(u"UCTABMESSAGES"_s))
        c.UCExecSQL(u"DELETE FROM UCTABMESSAGES WHERE UsrTo = :ID"_s, {{u"ID"_s, id}});
    c.UCExecSQL(u"DELETE FROM %1 WHERE %2 = :ID AND %3 = 'U'"_s.arg(u.TableName, u.FieldUserID, u.FieldTypeRec),
                {{u"ID"_s, id}});
    // Must stay the last step: rights, messages and the user's row go together or not at all.
    transacao.confirma();
}

// The stored data is read before the password is checked, because the rules need the user's name
// and login and the mail needs the address. An unknown id ends in leUsuario's exception, before
// any change.
void UCAdminUsuarios::definirSenha(int id, const QString &senha)
{
    m_uc.ExigeAdministrador();
    exigeAlteravel(id);
    const Dados dados = leUsuario(id);
    verificaSenha(senha, dados);
    m_uc.ChangePassword(id, senha);
    TMailUserControl *mail = m_uc.MailUserControl;
    // The mail is sent by the last operand, so it goes out only when the three tests before it
    // hold, and only a failed sending reaches the log. The new password is not among the values
    // handed to it.
    if (mail && mail->SenhaForcada.Ativo && !dados.email.trimmed().isEmpty()
        && !mail->EnviaEmailSenhaForcada(dados.nome, dados.login, nomePerfil(dados.perfil), dados.email))
        m_uc.Log(u"Falha no envio do e-mail de senha do usuário \"%1\""_s.arg(dados.login), 2);
}

}  // namespace kivo
