#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

class TUserControl;

// The rights of one user or profile over the actions the user-access component guards, as the
// rights editor shows them, and their saving. Nobody edits their own rights (nor their own
// profile's); a save replaces this application's rows in one transaction.
class UCAdminDireitos {
public:
    enum Marca { Bloqueado = 0, Liberado = 1, PeloPerfil = 2 };
    struct No {
        bool grupo = false;
        int marca = Bloqueado;
        QString nome;    // the action's name; "Grupo" for a category
        QString titulo;  // the caption without '&'
    };

    explicit UCAdminDireitos(TUserControl &uc) : m_uc(uc) {}

    // Categories and their actions sorted by category, then name, marked from the stored rows:
    // released by the id's own rows, released through the profile (a user's) when it holds it.
    QList<No> montaAcoes(int id, bool ehPerfil);

    // Click or space on a node: a blocked action becomes released and back; categories and
    // actions released through the profile do not change.
    static void alterna(QList<No> &nos, int indice);
    // Liberar and Bloquear: every action not released through the profile; categories stay.
    static void marcaTodos(QList<No> &nos, int marca);

    bool podeEditar(int id) const;
    void grava(int id, const QList<No> &nos);

private:
    QStringList direitosDe(int id);

    TUserControl &m_uc;
};

}  // namespace kivo
