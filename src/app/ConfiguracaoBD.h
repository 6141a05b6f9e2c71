#pragma once

#include "platform/data/ConnectionSettings.h"

#include <QString>

namespace kivo {

// The [BD] section of Config.ini: where and as whom this checkout reaches the suite's database.
// The program only reads the file; the database settings form writes it.
class ConfiguracaoBD {
public:
    // "TIPO CONEXAO" equal to "Local" (case matters) opens the file named by CONEXAO with the
    // embedded engine and does not read SERVIDOR; any other text goes through the server at
    // SERVIDOR:PORTA. A missing file or key gives its default. A PORTA that is not a whole
    // number throws ConversionError.
    static ConnectionSettings ler(const QString &configIni);

    // The database server's factory administrator password, the default of "SENHA". It is a
    // build setting (KIVO_BD_SENHA_PADRAO); never log or show it.
    static QString senhaPadrao();
    static QString servidorPadrao();  // the local machine's loopback host name

    // Why the database could not be opened, for the log and standard error (the operator sees
    // the one connection message): a Config.ini that is missing (with the file looked for), a
    // local database file that is missing or is a folder, or else where the connection went
    // and the engine's own text `erro`. `settings` are those read; `lidas` is false when reading
    // Config.ini itself failed (its error is `erro`). Never the password.
    static QString causaFalha(const QString &configIni, const ConnectionSettings &settings, bool lidas,
                              const QString &erro);
};

}  // namespace kivo
