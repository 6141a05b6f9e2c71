/*
 * Reads the addresses, keys and time limit of the look-up services from an INI file into a plain
 * struct; daPasta() finds the file and deIni() reads it.
 */
#include "customers/registro/ConfiguracaoConsultas.h"

#include "platform/ini/IniFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kivo {

ConfiguracaoConsultas ConfiguracaoConsultas::deIni(const IniFile &ini)
{
    const QString secao = u"CONSULTAS"_s;
    ConfiguracaoConsultas c;
    c.baseEscritorio = ini.readString(secao, u"URL_CNPJ"_s, {});
    c.baseEmpresas = ini.readString(secao, u"URL_EMPRESAS"_s, {});
    c.baseCep = ini.readString(secao, u"URL_CEP"_s, {});
    c.chaveApi = ini.readString(secao, u"CHAVE_API"_s, {});
    c.chaveCep = ini.readString(secao, u"CHAVE_CEP"_s, {});
    c.arquivoCA = ini.readString(secao, u"CA"_s, {});
    bool ok = false;
    const int limite = ini.readString(secao, u"TEMPO_LIMITE"_s, {}).toInt(&ok);
    // A limit that is missing, not a number, zero or negative keeps the default: "20000" gives
    // 20000, while "abc" or "0" leaves 15000.
    if (ok && limite > 0)
        c.tempoLimiteMs = limite;
    return c;
}

ConfiguracaoConsultas ConfiguracaoConsultas::daPasta(const QString &pastaPrograma)
{
    return deIni(IniFile(QDir(pastaPrograma).filePath(u"Config.ini"_s)));
}

}  // namespace kivo
