#pragma once

#include <QString>

namespace kivo {

class Connection;

// The two versions the sale screen's update offer compares: the one installed on this terminal
// (Config.ini [KIVO PDV] VERSAO, written after each update) and the one the back office
// publishes in the database, the program's VERSAO row (year, number and release notes).
struct VersaoSistema {
    bool publicada = false;  // the program has a VERSAO row
    QString ano;
    int versaoServidor = 0;
    QString mensagem;

    // "SELECT * FROM VERSAO WHERE NOME_SISTEMA ='KIVO PDV'".
    static VersaoSistema doBanco(Connection &conexao);
    // 0 when the terminal never recorded one.
    static int instalada(const QString &configIni);
    static void gravaInstalada(const QString &configIni, int versao);
};

}  // namespace kivo
