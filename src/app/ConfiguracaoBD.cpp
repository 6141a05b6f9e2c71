/*
 * Turns the [BD] section of Config.ini into connection settings and, when opening the database
 * fails, words the reason. ler() fills each missing key with a default; causaFalha() takes the
 * settings that were read and tests the possible causes from the file outward: Config.ini itself,
 * then the local database file, then the engine's own error.
 */
#include "app/ConfiguracaoBD.h"

#include "platform/ini/IniFile.h"

#include <QFileInfo>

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
    // A missing key also means Local. In that case the server member keeps the value
    // ConnectionSettings gives it.
    if (ini.readString(secao, QStringLiteral("TIPO CONEXAO"), QStringLiteral("Local")) == u"Local") {
        settings.protocol = ConnectionSettings::Protocol::Local;
    } else {
        settings.protocol = ConnectionSettings::Protocol::TCPIP;
        settings.server = ini.readString(secao, QStringLiteral("SERVIDOR"), servidorPadrao());
    }
    settings.database = ini.readString(secao, QStringLiteral("CONEXAO"), QString());
    // Read for local connections too, so a PORTA that is not a number stops those as well.
    settings.port = ini.readInteger(secao, QStringLiteral("PORTA"), 3050);
    settings.user = ini.readString(secao, QStringLiteral("USUARIO"), QStringLiteral("SYSDBA"));
    settings.password = ini.readString(secao, QStringLiteral("SENHA"), senhaPadrao());
    return settings;
}

QString ConfiguracaoBD::causaFalha(const QString &configIni, const ConnectionSettings &settings, bool lidas,
                                  const QString &erro)
{
    const QString ini = QFileInfo(configIni).absoluteFilePath();
    if (!QFileInfo(configIni).isFile())
        return QStringLiteral("Config.ini não encontrado (procurado em %1)").arg(ini);
    // Both values go in with one arg() call, so a "%2" inside the path is not taken for the place
    // of the error text.
    if (!lidas)
        return QStringLiteral("Config.ini %1 não pôde ser lido: %2").arg(ini, erro);
    if (settings.protocol == ConnectionSettings::Protocol::Local) {
        const QFileInfo banco(settings.database);
        // Tested first, because an empty path would otherwise be reported as a missing file with
        // no name.
        if (settings.database.trimmed().isEmpty())
            return QStringLiteral("Config.ini %1: [BD] CONEXAO não informa o arquivo do banco de dados").arg(ini);
        // A folder also passes exists(), so it has to be caught before that test.
        if (banco.isDir())
            return QStringLiteral("o banco de dados %1 é uma pasta, não um arquivo (Config.ini %2)").arg(settings.database, ini);
        if (!banco.exists())
            return QStringLiteral("o arquivo do banco de dados %1 não existe (Config.ini %2)").arg(settings.database, ini);
        return QStringLiteral("o banco de dados %1 não abriu: %2").arg(settings.database, erro);
    }
    // Through a server the database path belongs to the server's machine, so it is not looked for
    // on this one.
    return QStringLiteral("o servidor %1:%2 (banco %3) não atendeu: %4")
        .arg(settings.server)
        .arg(settings.port)
        .arg(settings.database, erro);
}

}  // namespace kivo
