#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace kivo {

class TUserControl;

// The rights of one user or profile over what the user-access component guards, as the rights
// editor shows them (the menu items, the actions, the controls of other forms), and their
// saving. Nobody edits their own rights (nor their own profile's); a save replaces this
// application's rows in one transaction.
class UCAdminDireitos {
public:
    enum Marca { Bloqueado = 0, Liberado = 1, PeloPerfil = 2 };
    struct No {
        bool grupo = false;
        int marca = Bloqueado;
        QString nome;    // the name its rights row takes; "Grupo" for a category or group
        QString titulo;  // the caption without '&' (a control's caption as it is)
        int pai = -1;    // index of the node above it, -1 at the top
        QString formulario;  // a control's form; "Grupo" for a group
    };
    // The three trees of the editor, each node after the node above it.
    struct Arvores {
        QList<No> menu, acoes, controles;
    };

    explicit UCAdminDireitos(TUserControl &uc) : m_uc(uc) {}

    // The trees of the id, marked from the stored rows: released by the id's own rows, released
    // through the profile (a user's) when the profile holds it.
    Arvores monta(int id, bool ehPerfil);
    // Categories and their actions sorted by category, then name.
    QList<No> montaAcoes(int id, bool ehPerfil);

    // Click or space on an action or a control: blocked becomes released and back; categories,
    // groups and what is released through the profile do not change.
    static void alterna(QList<No> &nos, int indice);
    // Click or space on a menu item: a released item is blocked with everything below it; a
    // blocked one is released with the items above it, up to one released through the profile.
    static void alternaMenu(QList<No> &nos, int indice);
    // Liberar and Bloquear: every node not released through the profile; categories stay.
    static void marcaTodos(QList<No> &nos, int marca);

    bool podeEditar(int id) const;
    void grava(int id, const Arvores &arvores);
    void grava(int id, const QList<No> &acoes);

private:
    struct Direitos {
        QStringList nomes;
        QList<std::pair<QString, QString>> controles;  // form, component
    };
    Direitos direitosDe(int id);
    int perfilDe(int id);
    QList<No> montaMenu();
    QList<No> montaControles();
    QList<No> ordenaAcoes();

    TUserControl &m_uc;
};

}  // namespace kivo
