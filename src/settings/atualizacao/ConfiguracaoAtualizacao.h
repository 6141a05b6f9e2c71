#pragma once

#include <QString>

namespace kivo {

class IniFile;

// Where this installation takes its updates from: Config.ini, section [ATUALIZACAO] (SERVIDOR,
// PORTA, USUARIO, SENHA, CA). Nothing is built in: without a server no update is offered. The
// password goes to the server only; a package is installed only when its signature verifies,
// whoever serves it.
struct ConfiguracaoAtualizacao {
    QString servidor;
    int porta = 21;
    QString usuario;
    QString senha;
    QString arquivoCA;  // PEM of the authorities trusted for FTPS instead of the system's

    bool configurada() const { return !servidor.trimmed().isEmpty(); }

    // A relative CA file is in the program folder.
    static ConfiguracaoAtualizacao deIni(const IniFile &ini, const QString &pastaPrograma);
};

}  // namespace kivo
