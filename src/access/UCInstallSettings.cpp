#include "access/UCInstallSettings.h"

#include "access/TUserControl.h"
#include "access/UCPasswordHash.h"
#include "platform/ini/IniFile.h"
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
    s.IteracoesSenha = ini.readInteger(kSecao, QStringLiteral("ITERACOES_SENHA"), UCPasswordHash::IteracoesPadrao);
    if (s.IteracoesSenha < 1)
        s.IteracoesSenha = UCPasswordHash::IteracoesPadrao;
    return s;
}

void UCInstallSettings::aplica(TUserControl &userControl) const
{
    userControl.Login.InitialLogin.Password = SenhaInicial;
    userControl.Login.InitialLogin.Email = EmailInicial;
    userControl.IteracoesSenha = IteracoesSenha;
}

}  // namespace kivo
