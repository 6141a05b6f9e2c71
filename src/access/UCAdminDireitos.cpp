#include "access/UCAdminDireitos.h"

#include "access/EUserControl.h"
#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"
#include "access/UCAdminUsuarios.h"
#include "access/UCTransacao.h"

#include <QAction>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kivo {

QStringList UCAdminDireitos::direitosDe(int id)
{
    QStringList nomes;
    if (id <= 0)
        return nomes;
    const auto &r = m_uc.TableRights;
    const UCDataset d = m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS ObjName FROM %2 WHERE %3 = :ID AND %4 = :MODULO"_s.arg(r.FieldComponentName, r.TableName,
                                                                            r.FieldUserID, r.FieldModule),
        {{u"ID"_s, id}, {u"MODULO"_s, m_uc.ApplicationID}});
    for (int i = 0; i < d.count(); ++i)
        nomes << d.texto(i, u"ObjName"_s);
    return nomes;
}

QList<UCAdminDireitos::No> UCAdminDireitos::montaAcoes(int id, bool ehPerfil)
{
    const QStringList proprios = direitosDe(id);
    QStringList doPerfil;
    if (!ehPerfil) {
        const auto &u = m_uc.TableUsers;
        const int perfil = m_uc.DataConnector
                               ->UCGetSQLDataset(u"SELECT %1 AS Perfil FROM %2 WHERE %3 = :ID"_s.arg(
                                                     u.FieldProfile, u.TableName, u.FieldUserID),
                                                 {{u"ID"_s, id}})
                               .inteiro(0, u"Perfil"_s);
        doPerfil = direitosDe(perfil);
    }
    struct Acao {
        QString categoria, nome, titulo;
    };
    QList<Acao> acoes;
    for (const QPointer<QAction> &a : m_uc.ControlRight.ActionList) {
        if (a)
            acoes.append({a->property("category").toString(), a->objectName(), a->text().remove(u'&')});
    }
    std::stable_sort(acoes.begin(), acoes.end(), [](const Acao &x, const Acao &y) {
        return x.categoria != y.categoria ? x.categoria < y.categoria : x.nome < y.nome;
    });
    QList<No> nos;
    for (int i = 0; i < acoes.size(); ++i) {
        if (i == 0 || acoes[i].categoria != acoes[i - 1].categoria)
            nos.append({true, PeloPerfil, u"Grupo"_s, QString(acoes[i].categoria).remove(u'&')});
        int marca = proprios.contains(acoes[i].nome) ? Liberado : Bloqueado;
        if (doPerfil.contains(acoes[i].nome))
            marca = PeloPerfil;
        nos.append({false, marca, acoes[i].nome, acoes[i].titulo});
    }
    return nos;
}

void UCAdminDireitos::alterna(QList<No> &nos, int indice)
{
    if (indice < 0 || indice >= nos.size() || nos[indice].grupo || nos[indice].marca == PeloPerfil)
        return;
    nos[indice].marca = nos[indice].marca == Liberado ? Bloqueado : Liberado;
}

void UCAdminDireitos::marcaTodos(QList<No> &nos, int marca)
{
    for (No &n : nos) {
        if (!n.grupo && n.marca != PeloPerfil)
            n.marca = marca;
    }
}

bool UCAdminDireitos::podeEditar(int id) const
{
    const auto &u = m_uc.CurrentUser;
    if (id <= 0)
        return false;
    // The installation's first login has its rights changed by itself only; anybody else has
    // another administrator change theirs.
    if (m_uc.EhLoginProtegido(UCAdminUsuarios(m_uc).loginDe(id)))
        return id == u.UserID && m_uc.EhLoginProtegido(u.UserLogin);
    return id != u.UserID && !(u.Profile > 0 && id == u.Profile);
}

void UCAdminDireitos::grava(int id, const QList<No> &nos)
{
    m_uc.ExigeAdministrador();
    if (!podeEditar(id))
        throw EUserControl(u"Ninguém altera os próprios direitos nem os do próprio perfil: peça a outro administrador."_s);
    UCTransacao transacao(*m_uc.DataConnector);
    m_uc.RemoveRights(id, true);
    for (const No &n : nos) {
        if (!n.grupo && n.marca == Liberado)
            m_uc.AddRight(id, n.nome);
    }
    transacao.confirma();
}

}  // namespace kivo
