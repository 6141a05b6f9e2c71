/*
 * Reads the update server settings from one INI section into a new struct, with port 21 when none
 * is set.
 */
#include "settings/atualizacao/ConfiguracaoAtualizacao.h"

#include "platform/ini/IniFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kivo {

ConfiguracaoAtualizacao ConfiguracaoAtualizacao::deIni(const IniFile &ini, const QString &pastaPrograma)
{
    const QString secao = u"ATUALIZACAO"_s;
    ConfiguracaoAtualizacao c;
    c.servidor = ini.readString(secao, u"SERVIDOR"_s, QString()).trimmed();
    c.porta = ini.readInteger(secao, u"PORTA"_s, 21);
    c.usuario = ini.readString(secao, u"USUARIO"_s, QString());
    c.senha = ini.readString(secao, u"SENHA"_s, QString());
    const QString ca = ini.readString(secao, u"CA"_s, QString()).trimmed();
    // An absolute name stays as it is; an empty one is kept empty, as it would otherwise become
    // the program folder.
    c.arquivoCA = ca.isEmpty() ? QString() : QDir(pastaPrograma).absoluteFilePath(ca);
    return c;
}

}  // namespace kivo
