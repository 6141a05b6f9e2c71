#pragma once

#include "access/UCLetterCase.h"
#include "access/UCTextHolders.h"

#include <QString>

namespace kivo {

// The rules a new password must pass, shared by the administrator's password dialog and the
// change-own-password dialog, and the one letter-case and length rule of every password box.
class UCPasswordRules {
public:
    // The login box takes at most this many characters, in upper case unless the component
    // sets lower; every box that sets or checks a password applies the same, so nobody can set a
    // password the login cannot accept.
    static constexpr int TamanhoMaximo = 10;
    static QString normaliza(const QString &senha, TEditCharCase caso = TEditCharCase::ecUpperCase);

    // The new password is a piece of a well-known sequence or of the user's own name or login.
    static bool obvia(const QString &senha, const QString &nome, const QString &login);

    enum class Campo { Nenhum, SenhaAtual, NovaSenha, Confirmacao };
    struct Resultado {
        QString mensagem;  // empty: the password passes
        Campo campo = Campo::Nenhum;
        bool ok() const { return mensagem.isEmpty(); }
    };
    struct Opcoes {
        bool forcePassword = false;
        int minPasswordLength = 0;
        QString nomeUsuario;   // the logged-in user's name
        QString loginUsuario;  // and login
    };

    // Order of the administrator's dialog: required, minimum length, obvious, confirmation.
    static Resultado verificaDefinicao(const QString &senha, const QString &confirmacao,
                                       const Opcoes &opcoes, const TUCChangePassError &textos);
    // Order of the change-own-password dialog: current password, confirmation, same as current,
    // required, minimum length, obvious.
    static Resultado verificaTroca(bool atualConfere, const QString &atual, const QString &nova,
                                   const QString &confirmacao, const Opcoes &opcoes,
                                   const TUCChangePassError &textos);
};

}  // namespace kivo
