#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

// One notification mail: whether it is sent, its subject and its HTML body, whose ":nome",
// ":login", ":email" and ":perfil" take the user's values (":senha" only in the one-time
// password mail; in every other mail it stays empty, since no password is ever mailed).
class TUCMailMessage {
public:
    bool Ativo = true;
    QString Titulo;
    QStringList Mensagem;
    // The forgotten-password mail only: the login window's label and the confirmation.
    QString LabelLoginForm;
    QString MensagemEmailEnviado;

    void Assign(const TUCMailMessage &o)
    {
        Ativo = o.Ativo;
        Titulo = o.Titulo;
        Mensagem = o.Mensagem;
    }
};

}  // namespace kivo
