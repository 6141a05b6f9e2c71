/*
 * Keeps the profiles, which are rows of the users table marked 'P', and the rights tied to them.
 * Adding and renaming pass the name through verificaNome and store the text it returns, not the
 * one typed. Changes that take several statements run inside a UCTransacao that is confirmed last,
 * so an exception on the way leaves the earlier state. Ids come from one sequence shared with
 * users and can come up again after a deletion, which is why removing a profile also clears its
 * rights and the users' references to it.
 */
#include "access/UCAdminPerfis.h"

#include "access/EUserControl.h"
#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"
#include "access/UCTransacao.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Longer names are cut to this many characters before the comparison, so two names that differ
// only beyond it count as the same.
constexpr int kTamanhoNome = 30;

}  // namespace

UCDataset UCAdminPerfis::lista()
{
    const auto &u = m_uc.TableUsers;
    return m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS IdUser, %2 AS Nome FROM %3 WHERE %4 = 'P' ORDER BY %2"_s.arg(u.FieldUserID, u.FieldUserName,
                                                                                  u.TableName, u.FieldTypeRec));
}

// Returns the trimmed and shortened name, or throws when it is empty or taken. idAtual is the
// profile being renamed: leaving it out of the comparison lets a profile keep its name or change
// only its letter case.
QString UCAdminPerfis::verificaNome(const QString &nome, int idAtual)
{
    const QString limpo = nome.trimmed().left(kTamanhoNome);
    if (limpo.isEmpty())
        throw EUserControl(u"Atenção, informe a descrição do perfil!"_s);
    const UCDataset perfis = lista();
    for (int i = 0; i < perfis.count(); ++i) {
        if (perfis.inteiro(i, u"IdUser"_s) != idAtual
            && perfis.texto(i, u"Nome"_s).trimmed().compare(limpo, Qt::CaseInsensitive) == 0)
            throw EUserControl(u"Já existe um perfil com o nome \"%1\"!"_s.arg(limpo));
    }
    return limpo;
}

// A Profile of 0 or less means the user has none, and nothing is refused. With Profile 4, only id
// 4 is refused.
void UCAdminPerfis::exigeNaoProprio(int id)
{
    if (m_uc.CurrentUser.Profile > 0 && id == m_uc.CurrentUser.Profile)
        throw EUserControl(u"Ninguém altera os direitos do próprio perfil: peça a outro administrador."_s);
}

int UCAdminPerfis::adiciona(const QString &nome)
{
    m_uc.ExigeAdministrador();
    QString escolhido = nome;
    if (m_uc.OnAddProfile)
        m_uc.OnAddProfile(escolhido);
    // Checked after the event, which may have replaced the name. Passing 0 means no existing
    // profile is being edited, so the name is compared with those of the others.
    const QString limpo = verificaNome(escolhido, 0);
    const auto &u = m_uc.TableUsers;
    TUCDataConnector &c = *m_uc.DataConnector;
    UCTransacao transacao(c);
    // The maximum is taken over users and profiles together, as both live in this table: if the
    // largest id is a user's 12, the new profile gets 13.
    const int id = c.UCGetSQLDataset(u"SELECT MAX(%1) AS N FROM %2"_s.arg(u.FieldUserID, u.TableName)).inteiro(0, u"N"_s) + 1;
    c.UCExecSQL(u"INSERT INTO %1 (%2, %3, %4) VALUES (:ID, :NOME, 'P')"_s.arg(u.TableName, u.FieldUserID,
                                                                            u.FieldUserName, u.FieldTypeRec),
                {{u"ID"_s, id}, {u"NOME"_s, limpo}});
    transacao.confirma();
    return id;
}

// The 'P' condition makes the update a no-op when the id belongs to a user. OnAddProfile is not
// called here.
void UCAdminPerfis::renomeia(int id, const QString &nome)
{
    m_uc.ExigeAdministrador();
    const QString limpo = verificaNome(nome, id);
    const auto &u = m_uc.TableUsers;
    m_uc.DataConnector->UCExecSQL(
        u"UPDATE %1 SET %2 = :NOME WHERE %3 = :ID AND %4 = 'P'"_s.arg(u.TableName, u.FieldUserName, u.FieldUserID,
                                                                     u.FieldTypeRec),
        {{u"NOME"_s, limpo}, {u"ID"_s, id}});
}

int UCAdminPerfis::usuariosComPerfil(int id)
{
    const auto &u = m_uc.TableUsers;
    return m_uc.DataConnector
        ->UCGetSQLDataset(u"SELECT COUNT(*) AS N FROM %1 WHERE %2 = 'U' AND %3 = :ID"_s.arg(u.TableName, u.FieldTypeRec,
                                                                                          u.FieldProfile),
                          {{u"ID"_s, id}})
        .inteiro(0, u"N"_s);
}

void UCAdminPerfis::exclui(int id)
{
    m_uc.ExigeAdministrador();
    if (m_uc.OnDeleteProfile) {
        // Starts as true, so a handler that leaves it alone allows the deletion. The event runs
        // before the transaction opens, and a refusal changes nothing.
        bool pode = true;
        QString erro;
        m_uc.OnDeleteProfile(id, pode, erro);
        if (!pode)
            throw EUserControl(erro);
    }
    const auto &u = m_uc.TableUsers;
    TUCDataConnector &c = *m_uc.DataConnector;
    UCTransacao transacao(c);
    c.UCExecSQL(u"DELETE FROM %1 WHERE %2 = :ID AND %3 = 'P'"_s.arg(u.TableName, u.FieldUserID, u.FieldTypeRec),
                {{u"ID"_s, id}});
    m_uc.RemoveRights(id, false);
    // Without this, users would keep pointing at a free id. If profile 12 had the largest id, the
    // next record added could get 12 again, and a new profile would hand its rights to the old
    // one's users.
    c.UCExecSQL(u"UPDATE %1 SET %2 = NULL WHERE %2 = :ID AND %3 = 'U'"_s.arg(u.TableName, u.FieldProfile, u.FieldTypeRec),
                {{u"ID"_s, id}});
    transacao.confirma();
}

// Both lists of rights are read before the target's are removed, so a failing read leaves the
// target as it was.
void UCAdminPerfis::copia(int idDestino, const QString &nomeOrigem)
{
    m_uc.ExigeAdministrador();
    exigeNaoProprio(idDestino);
    const UCDataset perfis = lista();
    int origem = 0;
    int iguais = 0;
    for (int i = 0; i < perfis.count(); ++i) {
        const int id = perfis.inteiro(i, u"IdUser"_s);
        // The target cannot be its own source, and a blank name matches nothing, which leaves
        // iguais at 0 and ends in the refusal below.
        if (id != idDestino && !nomeOrigem.trimmed().isEmpty()
            && perfis.texto(i, u"Nome"_s).trimmed().compare(nomeOrigem.trimmed(), Qt::CaseInsensitive) == 0) {
            origem = id;
            ++iguais;
        }
    }
    // origem holds the last match, so it is only meaningful when there was exactly one. Two
    // profiles whose names differ only in letter case give 2 and are refused.
    if (iguais != 1)
        throw EUserControl(NomesIguais);
    const auto &r = m_uc.TableRights;
    TUCDataConnector &c = *m_uc.DataConnector;
    const QVariantMap origemApp{{u"ID"_s, origem}, {u"MODULO"_s, m_uc.ApplicationID}};
    const UCDataset direitos = c.UCGetSQLDataset(
        u"SELECT %1 AS ObjName FROM %2 WHERE %3 = :ID AND %4 = :MODULO"_s.arg(r.FieldComponentName, r.TableName,
                                                                            r.FieldUserID, r.FieldModule),
        origemApp);
    // %3EX is the rights table's name with EX appended: a second table, whose rows name a form as
    // well as a component.
    const UCDataset controles = c.UCGetSQLDataset(
        u"SELECT %1 AS ObjName, %2 AS FormName FROM %3EX WHERE %4 = :ID AND %5 = :MODULO"_s.arg(
            r.FieldComponentName, r.FieldFormName, r.TableName, r.FieldUserID, r.FieldModule),
        origemApp);
    UCTransacao transacao(c);
    // The old rights go first, so the target ends with the source's rights and not with a mixture
    // of both.
    m_uc.RemoveRights(idDestino, true);
    for (int i = 0; i < direitos.count(); ++i)
        m_uc.AddRight(idDestino, direitos.texto(i, u"ObjName"_s));
    for (int i = 0; i < controles.count(); ++i)
        m_uc.AddRightEX(idDestino, m_uc.ApplicationID, controles.texto(i, u"FormName"_s), controles.texto(i, u"ObjName"_s));
    transacao.confirma();
}

}  // namespace kivo
