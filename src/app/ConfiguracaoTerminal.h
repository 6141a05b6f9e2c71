#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kivo {

class Connection;

// What the terminal settings form edits: this workstation's VENDAS_TERMINAIS row, the
// installation's PIX account (the first CONFIGURA_PIX row) and the sale screen's layout keys
// of Config.ini [PDV]. Values go in and out as column -> value maps; only the columns named by
// the caller are written, each through a bound parameter.
class ConfiguracaoTerminal {
public:
    struct Layout {
        int painelEsquerdo = 680;
        int painelDireito = 680;
        int alturaItens = 9;
        int tamanhoBotoes = 255;
    };
    // The [PDV] keys to write: those the operator changed. A key left alone keeps what the file
    // holds, or stays out of it, where the sale screen has defaults of its own.
    struct LayoutEditado {
        std::optional<int> painelEsquerdo;
        std::optional<int> painelDireito;
        std::optional<int> alturaItens;
        std::optional<int> tamanhoBotoes;
    };

    ConfiguracaoTerminal(Connection &conexao, const QString &nomeTerminal, const QString &configIni);

    QVariantMap terminal() const;  // empty when the workstation has no row
    QVariantMap pix() const;       // empty when there is no PIX account
    // [PDV] with its defaults; a value that is not a whole number throws ConversionError.
    Layout layout() const;

    // Writes both rows in one transaction (a new terminal row starts with TIPOIMPRESSORA "1" and
    // VERSAO 2023), then the layout keys given. Throws when anything fails.
    void grava(const QVariantMap &terminal, const QVariantMap &pix, const LayoutEditado &layout) const;
    void exclui() const;

    // The path of the TEF log: TEF_LOG as it is when it names a folder, else beside the program.
    static QString caminhoLogTef(const QString &tefLog, const QString &pastaPrograma);

private:
    Connection &m_conexao;
    QString m_nome;
    QString m_ini;
};

}  // namespace kivo
