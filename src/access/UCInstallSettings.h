#pragma once

#include "access/TUCTableUsers.h"

#include <QString>

namespace kivo {

class TUserControl;

// The installation's own access settings, kept apart from Config.ini so that the file can be
// readable by the program's user only: "Acesso.ini" in the program folder, section [ACESSO]:
//   SENHA_INICIAL    password of the first user (SUPORTE), used once, when it is created
//   EMAIL_INICIAL    its e-mail
//   SUPERVISOR_INICIAL, SENHA_SUPERVISOR
//                    login and password of a supervisor made when that login is missing (optional)
//   ITERACOES_SENHA  PBKDF2 iterations of the one-time passwords of the forgotten-password mail
//   CRIPTOGRAFIA     how the suite's user tables keep passwords and keys: PADRAO (the scramble,
//                    the default) or MD5 (the digest); the checkout keeps the suite's form
class UCInstallSettings {
public:
    QString SenhaInicial;
    QString EmailInicial;
    QString SupervisorInicial;
    QString SenhaSupervisor;
    int IteracoesSenha;
    TUCCriptografia Criptografia = TUCCriptografia::cPadrao;

    UCInstallSettings();
    static QString caminhoPadrao();
    // A missing file or key keeps the default; ITERACOES_SENHA that is not a whole number, or a
    // CRIPTOGRAFIA other than PADRAO or MD5 (in any letter case),
    // throws ConversionError.
    static UCInstallSettings carrega(const QString &caminho);
    void aplica(TUserControl &userControl) const;
};

}  // namespace kivo
