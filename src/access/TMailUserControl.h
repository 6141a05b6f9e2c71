#pragma once

#include "access/UCMailMessage.h"

#include <QObject>
#include <QString>

namespace kivo {

class TUserControl;

// The user-access mails: a user added or changed, a password set by an administrator or by
// the user, and the forgotten-password mail. They say that a password was set or changed,
// never which: passwords are kept as hashes only. The forgotten-password mail carries a
// one-time password and goes over TLS only.
class TMailUserControl : public QObject {
    Q_OBJECT
public:
    explicit TMailUserControl(TUserControl &userControl, QObject *parent = nullptr);

    // The SMTP account (an installation setting; its password is never logged).
    QString ServidorSMTP;
    int Porta = 25;
    QString Usuario;
    QString Senha;
    bool SSL = false;  // TLS from the start (smtps)
    bool TLS = false;  // STARTTLS, required
    QString ArquivoCA;  // PEM of the authorities to trust in place of the system's
    QString NomeRemetente, EmailRemetente;

    TUCMailMessage AdicionaUsuario, AlteraUsuario, SenhaForcada, SenhaTrocada, EsqueceuSenha;

    bool EnviaEmailAdicionaUsuario(const QString &nome, const QString &login, const QString &perfil, const QString &email);
    bool EnviaEmailAlteraUsuario(const QString &nome, const QString &login, const QString &perfil, const QString &email);
    bool EnviaEmailSenhaTrocada(const QString &nome, const QString &login, const QString &perfil, const QString &email);
    bool EnviaEmailSenhaForcada(const QString &nome, const QString &login, const QString &perfil, const QString &email);
    // Mails a one-time password to the user's registered address; the password is kept (as a
    // hash) only once the mail went out.
    void EnviaEsqueceuSenha(const QString &login);

    // Sends one message; false when the address is empty or the server refused it (the error
    // is shown). `senha` fills ":senha" and is given only for the one-time password.
    bool EnviaMensagem(const TUCMailMessage &mensagem, const QString &nome, const QString &login,
                       const QString &email, const QString &perfil, const QString &senha = QString());

    static QString CorpoMensagem(const TUCMailMessage &mensagem, const QString &nome, const QString &login,
                                 const QString &email, const QString &perfil, const QString &senha);

private:
    TUserControl &m_uc;
};

}  // namespace kivo
