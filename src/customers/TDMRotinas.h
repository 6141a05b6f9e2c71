#pragma once

#include "customers/registro/ConfiguracaoConsultas.h"

#include <QObject>
#include <QString>

namespace kivo {

// The data module of routines: a company looked up by its CNPJ on the company registry the
// person form uses (the "office" service of ClienteConsultas, Config.ini [CONSULTAS]), its
// data kept in `Pessoa` until the next look-up.
class TDMRotinas : public QObject {
public:
    struct TPessoa {
        QString razao;
        QString fantasia;
        QString logradouro;
        QString numero;
        QString bairro;
        QString municipio;
        QString uf;
        QString cep;
        QString email;
        QString complemento;
    };

    // The services as Config.ini of the program's folder names them, read at each look-up.
    explicit TDMRotinas(QString pastaPrograma, QObject *parent = nullptr);
    // The services given (tests, or a caller that has them already).
    explicit TDMRotinas(ConfiguracaoConsultas consultas, QObject *parent = nullptr);

    // Fills Pessoa from the registry. Pessoa starts empty, so a failed look-up leaves nothing
    // of an earlier company; failures are ErroConsulta (a CNPJ refused before any request, no
    // answer, an answer other than 200, or no JSON object).
    void BuscaCNPJ(const QString &cnpj);

    TPessoa Pessoa;

private:
    ConfiguracaoConsultas configuracao() const;

    QString m_pastaPrograma;
    ConfiguracaoConsultas m_consultas;
    bool m_daPasta = false;
};

}  // namespace kivo
