#pragma once

#include "access/UCDataset.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kivo {

class TUserControl;

// The log and logged-in users pages' data. A user who is neither privileged nor the first user
// sees only their own log rows; nobody deletes their own rows, nor their own logon.
class UCAdminLog {
public:
    struct Usuario {
        int id = 0;  // 0: "Todos"
        QString nome;
    };
    struct Filtro {
        QDateTime de, ate;
        int nivel = 0;  // at least this level
        int idUsuario = 0;  // 0: every user the page may see
        QString mensagem;  // contained in the text (listing only)
    };

    explicit UCAdminLog(TUserControl &uc) : m_uc(uc) {}

    bool restrito() const;
    QList<Usuario> usuarios();
    // NIVEL, MSG, NOME, DATA, IDUSER, newest first; rows of deleted users have an empty NOME.
    UCDataset lista(const Filtro &filtro);
    // Deletes the filtered rows (the message text plays no part) except the logged-in user's
    // own, then logs the deletion; the rows deleted.
    int exclui(const Filtro &filtro, const QString &textoUsuario, const QString &textoNivel);

    // LogonID, UserName, id, Login, MachineName, DATA of this application's logons.
    UCDataset logados();
    // Both leave the logged-in user's own logon; the rows deleted.
    int excluiLogon(const QString &logonId);
    int excluiOutrosLogons();

private:
    QString condicao(const Filtro &filtro, QVariantMap &p, bool comMensagem) const;

    TUserControl &m_uc;
};

}  // namespace kivo
