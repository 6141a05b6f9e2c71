/*
 * Builds the rights trees of a user or profile, changes their marks and stores the result. monta
 * makes three flat lists (menu, actions, controls) in which each node names its parent by index,
 * then marks the nodes from the stored rights; alterna, alternaMenu and marcaTodos work on those
 * lists in memory, and grava replaces the stored rights with them. A parent comes before its
 * children in each list, and in the menu list everything below a node follows it directly, which
 * alternaMenu depends on. PeloPerfil marks a right that comes from the user's profile: it is not
 * toggled and not stored for the user.
 */
#include "access/UCAdminDireitos.h"

#include "access/EUserControl.h"
#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"
#include "access/UCAdminUsuarios.h"
#include "access/UCTransacao.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Stands in as the name of heading nodes. They are told apart by their grupo flag, not by this
// text, and marking and saving skip them.
const QString kGrupo = QStringLiteral("Grupo");

// Drops every ampersand, which marks the shortcut letter in Qt texts: "&Arquivo" becomes
// "Arquivo". It works on a copy because remove() changes the string in place.
QString semAtalho(const QString &texto)
{
    return QString(texto).remove(u'&');
}

// An action whose submenu is empty counts as a plain item.
bool temItens(const QAction *a)
{
    return a->menu() && !a->menu()->actions().isEmpty();
}

bool separador(const QAction *a)
{
    return a->isSeparator() || a->text() == u"-"_s;
}

// Whether node `j` lies below node `i`.
bool descende(const QList<UCAdminDireitos::No> &nos, int j, int i)
{
    // Climbs the parent indexes until it meets i or passes a root, whose parent is -1. With
    // parents -1, 0, 1, 0, node 2 climbs to 1 and then 0, so it lies below 0; node 3 goes straight
    // to 0, so it does not lie below 1.
    for (int p = nos[j].pai; p >= 0; p = nos[p].pai) {
        if (p == i)
            return true;
    }
    return false;
}

}  // namespace

// Reads the rights stored for one id in this application: names from the rights table, form and
// component pairs from the table of the same name with EX added. An id of 0 or less gives an empty
// set without a query, which lets monta pass on the profile of a user who has none. Table and
// column names are put into the text because SQL parameters can only stand for values; the id and
// the module are bound.
UCAdminDireitos::Direitos UCAdminDireitos::direitosDe(int id)
{
    Direitos d;
    if (id <= 0)
        return d;
    const auto &r = m_uc.TableRights;
    const QVariantMap p{{u"ID"_s, id}, {u"MODULO"_s, m_uc.ApplicationID}};
    const UCDataset linhas = m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS ObjName FROM %2 WHERE %3 = :ID AND %4 = :MODULO"_s.arg(r.FieldComponentName, r.TableName,
                                                                            r.FieldUserID, r.FieldModule),
        p);
    for (int i = 0; i < linhas.count(); ++i)
        d.nomes << linhas.texto(i, u"ObjName"_s);
    const UCDataset ex = m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS ObjName, %2 AS FormName FROM %3EX WHERE %4 = :ID AND %5 = :MODULO"_s.arg(
            r.FieldComponentName, r.FieldFormName, r.TableName, r.FieldUserID, r.FieldModule),
        p);
    for (int i = 0; i < ex.count(); ++i)
        d.controles.append({ex.texto(i, u"FormName"_s), ex.texto(i, u"ObjName"_s)});
    return d;
}

int UCAdminDireitos::perfilDe(int id)
{
    const auto &u = m_uc.TableUsers;
    return m_uc.DataConnector
        ->UCGetSQLDataset(u"SELECT %1 AS Perfil FROM %2 WHERE %3 = :ID"_s.arg(u.FieldProfile, u.TableName, u.FieldUserID),
                          {{u"ID"_s, id}})
        .inteiro(0, u"Perfil"_s);
}

// Lists the menu depth first. Each node is appended before its submenu is walked, and its index,
// size - 1, is taken at that moment as the parent of what follows: a group at 0 with two plain
// items at 1 and 2 puts the next group at 3. Menu groups are ordinary nodes here, with grupo
// false, so they can be released and stored like items.
QList<UCAdminDireitos::No> UCAdminDireitos::montaMenu()
{
    QList<No> nos;
    // A menu bar's groups take the place of the main menu's items.
    if (const QMenuBar *barra = m_uc.ControlRight.ActionMainMenuBar) {
        // Held in a std::function because the lambda calls itself for submenus.
        std::function<void(const QMenu *, int)> abaixo = [&](const QMenu *menu, int pai) {
            for (const QAction *a : menu->actions()) {
                if (separador(a))
                    continue;
                const bool grupo = temItens(a);
                nos.append({false, Bloqueado, grupo ? TUserControl::NomeGrupoMenu(a->text()) : a->objectName(),
                            semAtalho(a->text()), pai, {}});
                if (grupo)
                    abaixo(a->menu(), int(nos.size()) - 1);
            }
        };
        // An entry of the bar without items below it is left out.
        for (const QAction *topo : barra->actions()) {
            if (!temItens(topo))
                continue;
            nos.append({false, Bloqueado, TUserControl::NomeGrupoMenu(topo->text()), semAtalho(topo->text()), -1, {}});
            abaixo(topo->menu(), int(nos.size()) - 1);
        }
        return nos;
    }
    if (const QWidget *menu = m_uc.ControlRight.MainMenu) {
        std::function<void(const QWidget *, int)> abaixo = [&](const QWidget *m, int pai) {
            for (const QAction *a : m->actions()) {
                if (separador(a))
                    continue;
                nos.append({false, Bloqueado, TUserControl::NomeItemMenu(a), semAtalho(a->text()), pai, {}});
                if (temItens(a))
                    abaixo(a->menu(), int(nos.size()) - 1);
            }
        };
        abaixo(menu, -1);
    }
    return nos;
}

// Sorts the actions by category and then name, and puts a heading before each run of one category.
// Actions x and y of category A and z of B give A, x, y, B, z, with parents -1, 0, 0, -1, 3.
// Actions without a category have an empty one, which sorts first under a heading of its own.
QList<UCAdminDireitos::No> UCAdminDireitos::ordenaAcoes()
{
    struct Acao {
        QString categoria, nome, titulo;
    };
    QList<Acao> acoes;
    for (const QPointer<QAction> &a : m_uc.ControlRight.ActionList) {
        // The list holds QPointers, which turn null when an action is destroyed; those are
        // skipped.
        if (a)
            acoes.append({a->property("category").toString(), a->objectName(), semAtalho(a->text())});
    }
    std::stable_sort(acoes.begin(), acoes.end(), [](const Acao &x, const Acao &y) {
        return x.categoria != y.categoria ? x.categoria < y.categoria : x.nome < y.nome;
    });
    QList<No> nos;
    int categoria = -1;
    for (int i = 0; i < acoes.size(); ++i) {
        if (i == 0 || acoes[i].categoria != acoes[i - 1].categoria) {
            nos.append({true, PeloPerfil, kGrupo, semAtalho(acoes[i].categoria), -1, {}});
            categoria = int(nos.size()) - 1;
        }
        nos.append({false, Bloqueado, acoes[i].nome, acoes[i].titulo, categoria, {}});
    }
    return nos;
}

QList<UCAdminDireitos::No> UCAdminDireitos::montaControles()
{
    // Ordered as the text "group \1 caption \2 form \3 component" sorts.
    struct Controle {
        QString chave;
        const TUCExtraRightsItem *item;
    };
    QList<Controle> controles;
    const TUCExtraRights &extras = m_uc.ExtraRights;
    for (int i = 0; i < extras.Count(); ++i) {
        const TUCExtraRightsItem &c = extras.Items(i);
        // The separators sort below any printable character, so a shorter text comes before a
        // longer one that begins with it: group "A" stays wholly ahead of group "AB", whatever the
        // captions are.
        controles.append({c.GroupName + QChar(1) + c.Caption + QChar(2) + c.FormName + QChar(3) + c.CompName, &c});
    }
    std::stable_sort(controles.begin(), controles.end(),
                     [](const Controle &x, const Controle &y) { return x.chave < y.chave; });
    QList<No> nos;
    int grupo = -1;
    for (int i = 0; i < controles.size(); ++i) {
        const TUCExtraRightsItem &c = *controles[i].item;
        if (i == 0 || c.GroupName != controles[i - 1].item->GroupName) {
            nos.append({true, PeloPerfil, kGrupo, semAtalho(c.GroupName), -1, kGrupo});
            grupo = int(nos.size()) - 1;
        }
        nos.append({false, Bloqueado, c.CompName, c.Caption, grupo, c.FormName});
    }
    return nos;
}

UCAdminDireitos::Arvores UCAdminDireitos::monta(int id, bool ehPerfil)
{
    Arvores a{montaMenu(), ordenaAcoes(), montaControles()};
    const Direitos proprios = direitosDe(id);
    // A profile has no profile above it, so this set stays empty and none of its nodes becomes
    // PeloPerfil.
    const Direitos doPerfil = ehPerfil ? Direitos() : direitosDe(perfilDe(id));
    for (QList<No> *arvore : {&a.menu, &a.acoes}) {
        for (No &n : *arvore) {
            if (n.grupo)
                continue;
            // The profile wins over the user's own right. If the user holds X and Y and the
            // profile holds X, then X is PeloPerfil, Y is Liberado and the rest is Bloqueado.
            n.marca = doPerfil.nomes.contains(n.nome) ? PeloPerfil : proprios.nomes.contains(n.nome) ? Liberado : Bloqueado;
        }
    }
    for (No &n : a.controles) {
        if (n.grupo)
            continue;
        // A control is known by form and component together, so equal component names on two forms
        // remain two rights.
        const std::pair<QString, QString> controle{n.formulario, n.nome};
        n.marca = doPerfil.controles.contains(controle) ? PeloPerfil
                  : proprios.controles.contains(controle) ? Liberado
                                                          : Bloqueado;
    }
    return a;
}

QList<UCAdminDireitos::No> UCAdminDireitos::montaAcoes(int id, bool ehPerfil)
{
    return monta(id, ehPerfil).acoes;
}

// Flips one node between Liberado and Bloqueado. An index outside the list, such as -1 for no
// node, does nothing, and neither do headings and rights held through the profile.
void UCAdminDireitos::alterna(QList<No> &nos, int indice)
{
    if (indice < 0 || indice >= nos.size() || nos[indice].grupo || nos[indice].marca == PeloPerfil)
        return;
    nos[indice].marca = nos[indice].marca == Liberado ? Bloqueado : Liberado;
}

// Flips a menu node and keeps its branch reachable. With parents -1, 0, 1, 0, releasing node 2
// also releases 1 and 0, while blocking node 1 also blocks 2 and stops at 3. The climb upwards
// ends at the first node released through the profile.
void UCAdminDireitos::alternaMenu(QList<No> &nos, int indice)
{
    if (indice < 0 || indice >= nos.size() || nos[indice].marca == PeloPerfil)
        return;
    if (nos[indice].marca == Liberado) {
        // What lies below a blocked item cannot be reached: blocked with it. The nodes below
        // one follow it in the list.
        nos[indice].marca = Bloqueado;
        // Stops at the first node outside the branch, which is correct only while the list stays
        // in depth-first order.
        for (int j = indice + 1; j < nos.size() && descende(nos, j, indice); ++j) {
            if (nos[j].marca != PeloPerfil)
                nos[j].marca = Bloqueado;
        }
        return;
    }
    // An item released is reached through the items above it.
    for (int j = indice; j >= 0 && nos[j].marca != PeloPerfil; j = nos[j].pai)
        nos[j].marca = Liberado;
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
    // A user 5 with profile 2 may edit neither 5 nor 2, but may edit 6. A Profile of 0 means none.
    return id != u.UserID && !(u.Profile > 0 && id == u.Profile);
}

// Replaces the rights of one id. Both permission checks come before the transaction, so a refusal
// changes nothing. The old rights are removed first and only Liberado nodes are added back, which
// is how a node turned to Bloqueado loses its right.
void UCAdminDireitos::grava(int id, const Arvores &arvores)
{
    m_uc.ExigeAdministrador();
    if (!podeEditar(id))
        throw EUserControl(u"Ninguém altera os próprios direitos nem os do próprio perfil: peça a outro administrador."_s);
    UCTransacao transacao(*m_uc.DataConnector);
    m_uc.RemoveRights(id, true);
    // An action shown in a menu is one right, whichever tree released it.
    QSet<QString> gravados;
    for (const QList<No> *arvore : {&arvores.menu, &arvores.acoes}) {
        for (const No &n : *arvore) {
            if (!n.grupo && n.marca == Liberado && !gravados.contains(n.nome)) {
                m_uc.AddRight(id, n.nome);
                gravados.insert(n.nome);
            }
        }
    }
    for (const No &n : arvores.controles) {
        if (!n.grupo && n.marca == Liberado)
            m_uc.AddRightEX(id, m_uc.ApplicationID, n.formulario, n.nome);
    }
    // Reached only after the last right has been added; an exception before this point leaves the
    // transaction unconfirmed.
    transacao.confirma();
}

// Counterpart of montaAcoes: the menu and control lists go in empty, so only rights marked in the
// action list are added.
void UCAdminDireitos::grava(int id, const QList<No> &acoes)
{
    grava(id, Arvores{{}, acoes, {}});
}

}  // namespace kivo
