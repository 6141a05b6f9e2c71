/*
 * Queries and trims the access log and the table of current logons. The log listing and the log
 * deletion build their WHERE text and its bound values in one shared place, condicao, so both read
 * period, level and user alike and a restricted user is held to their own rows in either. The
 * logon methods work on another table and keep to the logons of this application. Listing and
 * deleting call ExigeAdministrador before touching the database, and a deletion counts its rows
 * first, because the count is what it returns.
 */
#include "access/UCAdminLog.h"

#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"
#include "access/UCFormata.h"


using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Fixed width, zero padded and largest unit first, so comparing the texts compares the times:
// minute 7 is written 07 and sorts before 12. The bounds in condicao rely on this and must use the
// form in which DATA is stored.
const QString kFormatoLog = u"yyyyMMddHHmmss"_s;

}  // namespace

// True only when both tests fail: no privilege, and a login other than the initial one, letter
// case aside.
bool UCAdminLog::restrito() const
{
    return !m_uc.CurrentUser.Privileged
           && m_uc.CurrentUser.UserLogin.compare(m_uc.Login.InitialLogin.User, Qt::CaseInsensitive) != 0;
}

// A restricted user gets a list of one, themselves, without the "all" entry. For the others that
// entry has id 0, which condicao reads as no user condition. The 'U' test keeps out profiles,
// which share the table with users.
QList<UCAdminLog::Usuario> UCAdminLog::usuarios()
{
    QList<Usuario> lista;
    if (restrito()) {
        lista.append({m_uc.CurrentUser.UserID, m_uc.CurrentUser.UserName});
        return lista;
    }
    lista.append({0, m_uc.UserSettings.Log.OptionUserAll});
    const auto &u = m_uc.TableUsers;
    const UCDataset d = m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS IdUser, %2 AS Nome FROM %3 WHERE %4 = 'U' ORDER BY %2"_s.arg(u.FieldUserID, u.FieldUserName,
                                                                                  u.TableName, u.FieldTypeRec));
    for (int i = 0; i < d.count(); ++i)
        lista.append({d.inteiro(i, u"IdUser"_s), d.texto(i, u"Nome"_s)});
    return lista;
}

// Returns the condition and fills p with the values it names, so the two must go to the same
// query. It expects the log table under the alias L. Both ends of the period are included.
QString UCAdminLog::condicao(const Filtro &f, QVariantMap &p, bool comMensagem) const
{
    QString onde = u"L.DATA >= :DE AND L.DATA <= :ATE AND L.NIVEL >= :NIVEL"_s;
    p.insert(u"DE"_s, f.de.toString(kFormatoLog));
    p.insert(u"ATE"_s, f.ate.toString(kFormatoLog));
    p.insert(u"NIVEL"_s, f.nivel);
    // The filter's choice is ignored for a restricted user, so passing another id does not widen
    // what they see.
    const int usuario = restrito() ? m_uc.CurrentUser.UserID : f.idUsuario;
    if (usuario != 0) {
        onde += u" AND L.IDUSER = :USUARIO"_s;
        p.insert(u"USUARIO"_s, usuario);
    }
    if (comMensagem && !f.mensagem.trimmed().isEmpty()) {
        // CONTAINING is Firebird's substring test: it ignores letter case and takes % and _ as
        // ordinary characters.
        onde += u" AND L.MSG CONTAINING :MSG"_s;
        p.insert(u"MSG"_s, f.mensagem.trimmed());
    }
    return onde;
}

UCDataset UCAdminLog::lista(const Filtro &filtro)
{
    m_uc.ExigeAdministrador();
    const auto &u = m_uc.TableUsers;
    QVariantMap p;
    const QString onde = condicao(filtro, p, true);
    return m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT L.NIVEL, L.MSG, U.%1 AS NOME, L.DATA, L.IDUSER FROM %2 L LEFT OUTER JOIN %3 U ON U.%4 = L.IDUSER "
        u"WHERE %5 ORDER BY L.DATA DESC"_s.arg(u.FieldUserName, m_uc.LogControl.TableLog, u.TableName, u.FieldUserID, onde),
        p);
}

// The two texts only describe the filter in the log entry; the rows are chosen by the filter
// itself.
int UCAdminLog::exclui(const Filtro &filtro, const QString &textoUsuario, const QString &textoNivel)
{
    m_uc.ExigeAdministrador();
    QVariantMap p;
    QString onde = condicao(filtro, p, false);
    // The audit trail: nobody erases their own rows.
    onde += u" AND COALESCE(L.IDUSER, 0) <> :EU"_s;
    // COALESCE lets rows without a user be deleted, since a NULL compared with <> would never
    // match. For a restricted user with id 7 the condition asks for IDUSER = 7 and <> 7 at once,
    // so no row is deleted.
    p.insert(u"EU"_s, m_uc.CurrentUser.UserID);
    TUCDataConnector &c = *m_uc.DataConnector;
    const QString tabela = m_uc.LogControl.TableLog;
    const int n = c.UCGetSQLDataset(u"SELECT COUNT(*) AS N FROM %1 L WHERE %2"_s.arg(tabela, onde), p).inteiro(0, u"N"_s);
    c.UCExecSQL(u"DELETE FROM %1 L WHERE %2"_s.arg(tabela, onde), p);
    QString texto = UCFormata(m_uc.UserSettings.Log.DeletePerformed, textoUsuario);
    texto = UCFormata(texto, filtro.de.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    texto = UCFormata(texto, filtro.ate.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    texto = UCFormata(texto, textoNivel);
    // Logged after the DELETE, so this entry cannot be among the rows just removed.
    m_uc.Log(texto, 2);
    return n;
}

// The inner join drops logons whose user no longer exists, unlike lista, which keeps such rows.
UCDataset UCAdminLog::logados()
{
    m_uc.ExigeAdministrador();
    const auto &l = m_uc.TableUsersLogged;
    const auto &u = m_uc.TableUsers;
    return m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT L.%1 AS LogonID, U.%2 AS UserName, U.%3 AS id, U.%4 AS Login, L.%5 AS MachineName, L.%6 AS DATA "
        u"FROM %7 L INNER JOIN %8 U ON U.%3 = L.%9 LEFT OUTER JOIN %8 P ON P.%3 = U.%10 WHERE L.%11 = :APP"_s
            .arg(l.FieldLogonID, u.FieldUserName, u.FieldUserID, u.FieldLogin, l.FieldMachineName, l.FieldData,
                 l.TableName, u.TableName, l.FieldUserID)
            .arg(u.FieldProfile, l.FieldApplicationID),
        {{u"APP"_s, m_uc.ApplicationID}});
}

int UCAdminLog::excluiLogon(const QString &logonId)
{
    m_uc.ExigeAdministrador();
    // An empty id or the user's own logon ends here with 0, before any query.
    if (logonId.isEmpty() || logonId == m_uc.CurrentUser.IdLogon)
        return 0;
    const auto &l = m_uc.TableUsersLogged;
    const QVariantMap p{{u"LOGON"_s, logonId}, {u"APP"_s, m_uc.ApplicationID}};
    const QString onde = u"%1 = :LOGON AND %2 = :APP"_s.arg(l.FieldLogonID, l.FieldApplicationID);
    TUCDataConnector &c = *m_uc.DataConnector;
    const int n = c.UCGetSQLDataset(u"SELECT COUNT(*) AS N FROM %1 WHERE %2"_s.arg(l.TableName, onde), p).inteiro(0, u"N"_s);
    c.UCExecSQL(u"DELETE FROM %1 WHERE %2"_s.arg(l.TableName, onde), p);
    return n;
}

int UCAdminLog::excluiOutrosLogons()
{
    m_uc.ExigeAdministrador();
    const auto &l = m_uc.TableUsersLogged;
    const QVariantMap p{{u"LOGON"_s, m_uc.CurrentUser.IdLogon}, {u"APP"_s, m_uc.ApplicationID}};
    const QString onde = u"%1 <> :LOGON AND %2 = :APP"_s.arg(l.FieldLogonID, l.FieldApplicationID);
    TUCDataConnector &c = *m_uc.DataConnector;
    const int n = c.UCGetSQLDataset(u"SELECT COUNT(*) AS N FROM %1 WHERE %2"_s.arg(l.TableName, onde), p).inteiro(0, u"N"_s);
    c.UCExecSQL(u"DELETE FROM %1 WHERE %2"_s.arg(l.TableName, onde), p);
    return n;
}

}  // namespace kivo
