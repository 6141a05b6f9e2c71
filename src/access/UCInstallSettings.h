#pragma once

#include <QString>

namespace kivo {

class TUserControl;

// The installation's own access settings, kept apart from Config.ini so that the file can be
// readable by the program's user only: "Acesso.ini" in the program folder, section [ACESSO]:
//   SENHA_INICIAL    password of the first user (SUPORTE), used once, when it is created
//   EMAIL_INICIAL    its e-mail
//   ITERACOES_SENHA  PBKDF2 iterations of the one-time passwords of the forgotten-password mail
class UCInstallSettings {
public:
    QString SenhaInicial;
    QString EmailInicial;
    int IteracoesSenha;

    UCInstallSettings();
    static QString caminhoPadrao();
    // A missing file or key keeps the default; ITERACOES_SENHA that is not a whole number
    // throws ConversionError.
    static UCInstallSettings carrega(const QString &caminho);
    void aplica(TUserControl &userControl) const;
};

}  // namespace kivo
