/*
 * Reads the installation's access settings from an INI file and hands them to the user control.
 * carrega() builds a complete object or throws, and changes nothing else; the values take effect
 * only when aplica() copies them, so it has to run before the control uses them.
 */
#include "access/UCInstallSettings.h"

#include "access/TUserControl.h"
#include "access/UCPasswordHash.h"
#include "platform/ini/IniFile.h"
#include "platform/money/ConversionError.h"
#include "platform/system/SystemInfo.h"

#include <QDir>

namespace kivo {

namespace {

const QString kSecao = QStringLiteral("ACESSO");

}  // namespace

UCInstallSettings::UCInstallSettings()
    : IteracoesSenha(UCPasswordHash::IteracoesPadrao)
{
}

QString UCInstallSettings::caminhoPadrao()
{
    return QDir(SystemInfo::executableDir()).filePath(QStringLiteral("Acesso.ini"));
}

UCInstallSettings UCInstallSettings::carrega(const QString &caminho)
{
    const IniFile ini(caminho);
    UCInstallSettings s;
    s.SenhaInicial = ini.readString(kSecao, QStringLiteral("SENHA_INICIAL"), QString());
    s.EmailInicial = ini.readString(kSecao, QStringLiteral("EMAIL_INICIAL"), QString());
    // Blanks around the login are dropped, while the passwords are kept just as the INI reader
    // returns them.
    s.SupervisorInicial = ini.readString(kSecao, QStringLiteral("SUPERVISOR_INICIAL"), QString()).trimmed();
    s.SenhaSupervisor = ini.readString(kSecao, QStringLiteral("SENHA_SUPERVISOR"), QString());
    s.IteracoesSenha = ini.readInteger(kSecao, QStringLiteral("ITERACOES_SENHA"), UCPasswordHash::IteracoesPadrao);
    // Zero or a negative count cannot drive PBKDF2, so it falls back to the default: -5 becomes
    // 600000.
    if (s.IteracoesSenha < 1)
        s.IteracoesSenha = UCPasswordHash::IteracoesPadrao;
    const QString forma = ini.readString(kSecao, QStringLiteral("CRIPTOGRAFIA"), QString()).trimmed();
    // "md5" selects the digest; an empty value or "padrao" leaves the member's default. Another
    // word stops the load, since passing it off as the default would treat stored passwords in the
    // wrong form.
    if (forma.compare(QStringLiteral("MD5"), Qt::CaseInsensitive) == 0)
        s.Criptografia = TUCCriptografia::cMD5;
    else if (!forma.isEmpty() && forma.compare(QStringLiteral("PADRAO"), Qt::CaseInsensitive) != 0)
        throw ConversionError(QStringLiteral("'%1' não é uma forma de senha válida (PADRAO ou MD5)").arg(forma));
    return s;
}

void UCInstallSettings::aplica(TUserControl &userControl) const
{
    userControl.Login.InitialLogin.Password = SenhaInicial;
    userControl.Login.InitialLogin.Email = EmailInicial;
    userControl.Login.InitialSupervisor.User = SupervisorInicial;
    userControl.Login.InitialSupervisor.Password = SenhaSupervisor;
    userControl.IteracoesSenha = IteracoesSenha;
    userControl.Criptografia = Criptografia;
}

}  // namespace kivo
