#pragma once

#include "access/UCDataset.h"

#include <QString>

namespace kivo {

class TUserControl;

// The users of the administration window: list, add, change, delete and set a password. Every
// change needs the administration right of the logged-in user; no query reads a password.
class UCAdminUsuarios {
public:
    struct Dados {
        QString nome, login, email;
        int perfil = 0;
        bool privilegiado = false;
        int status = 0;  // 0 active, 1 inactive
        int diasExpira = 10;
        bool naoExpira = false;
        QString imagem;  // UCImagemUsuario text
    };
    struct Filtro {
        QString nome, login, email;
    };

    explicit UCAdminUsuarios(TUserControl &uc) : m_uc(uc) {}

    // IdUser, Login, Nome, Email, Perfil, Privilegiado, Tipo, UserNaoExpira, DaysOfExpire,
    // UserInative, Image; users only, by login. A filter box matches what contains it.
    UCDataset listaUsuarios(const Filtro &filtro = {});
    // IdUser, Login, Nome, Tipo of the profiles, by name.
    UCDataset listaPerfis();
    Dados leUsuario(int id);

    // The refusal that keeps the add dialog open, or empty when the data may go on to the
    // password; the same checks adiciona() makes.
    QString verificaInclusao(const Dados &dados);
    // The new user's id. Throws EUserControl with the message on any refusal.
    int adiciona(const Dados &dados, const QString &senha);
    void altera(int id, Dados dados);
    // Deletes the user and its rights; log rows stay. OnDeleteUser may forbid it: its text is
    // the refusal's.
    void exclui(int id);
    void definirSenha(int id, const QString &senha);

    // What the page offers on a row (the buttons follow these; the service checks them again).
    bool podeExcluir(int id);
    bool podeDefinirSenha(int id);
    bool podeEditarDireitos(int id);

    // The login of a user row ("" for a profile or none).
    QString loginDe(int id);

private:
    void exigeAlteravel(int id);
    void verificaSenha(const QString &senha, const Dados &dados);
    void notifica(bool inclusao, const Dados &dados);
    QString nomePerfil(int id);

    TUserControl &m_uc;
};

}  // namespace kivo
