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
};

}  // namespace kivo
