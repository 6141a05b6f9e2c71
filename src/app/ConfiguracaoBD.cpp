#include "app/ConfiguracaoBD.h"

#include "platform/ini/IniFile.h"

#ifndef KIVO_BD_SENHA_PADRAO
#error "KIVO_BD_SENHA_PADRAO must be defined by the build"
#endif

namespace kivo {

namespace {

const QString secao = QStringLiteral("BD");

}  // namespace

QString ConfiguracaoBD::senhaPadrao() { return QStringLiteral(KIVO_BD_SENHA_PADRAO); }

QString ConfiguracaoBD::servidorPadrao() { return QStringLiteral("localhost"); }

ConnectionSettings ConfiguracaoBD::ler(const QString &configIni)
{
    const IniFile ini(configIni);
    ConnectionSettings settings;
    if (ini.readString(secao, QStringLiteral("TIPO CONEXAO"), QStringLiteral("Local")) == u"Local") {
        settings.protocol = ConnectionSettings::Protocol::Local;
    } else {
        settings.protocol = ConnectionSettings::Protocol::TCPIP;
        settings.server = ini.readString(secao, QStringLiteral("SERVIDOR"), servidorPadrao());
    }
    settings.database = ini.readString(secao, QStringLiteral("CONEXAO"), QString());
    settings.port = ini.readInteger(secao, QStringLiteral("PORTA"), 3050);
    settings.user = ini.readString(secao, QStringLiteral("USUARIO"), QStringLiteral("SYSDBA"));
    settings.password = ini.readString(secao, QStringLiteral("SENHA"), senhaPadrao());
    return settings;
}

}  // namespace kivo
