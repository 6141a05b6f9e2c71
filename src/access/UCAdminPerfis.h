#pragma once

#include "access/UCDataset.h"

#include <QString>

namespace kivo {

class TUserControl;

// The profiles of the administration window: add, rename, delete, and copy one profile's rights
// onto another. Names are required and unique (letter case aside); the copy and the deletion
// land whole or not at all.
class UCAdminPerfis {
public:
    static inline const QString NomesIguais = QStringLiteral("Existe Perfis com nomes iguais");

    explicit UCAdminPerfis(TUserControl &uc) : m_uc(uc) {}

    // IdUser, Nome of the profiles, by name.
    UCDataset lista();
    // The new profile's id: the largest id of users and profiles plus one. The name is the one
    // OnAddProfile leaves.
    int adiciona(const QString &nome);
    void renomeia(int id, const QString &nome);
    // How many users have this profile (deleting it leaves them without one).
    int usuariosComPerfil(int id);
    // OnDeleteProfile may forbid it: its text is the refusal's.
    void exclui(int id);
    // Replaces the target's rights of this application with those of the one profile named
    // exactly `nomeOrigem` (letter case aside); NomesIguais when no or several profiles match.
    void copia(int idDestino, const QString &nomeOrigem);

private:
    QString verificaNome(const QString &nome, int idAtual);
    void exigeNaoProprio(int id);

    TUserControl &m_uc;
};

}  // namespace kivo
