#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

// The fiscal integrator client as the web services see it: named parameters of the command going
// out and the fields of the last answer. The exchange itself (the integrator's folders, session
// numbers, waiting) belongs to the client that derives from it.
class TNexoIntegrador {
public:
    virtual ~TNexoIntegrador();

    QStringList Parametros;  // "name=value" lines
    QStringList Respostas;   // the last answer split at "|"
    int NumeroSessao = 0;
    QString NomeMetodo;
    QString NomeComponente;

    // A new command: session 0, no method, component or parameters.
    virtual void Clear();
    // Sets the parameter, replacing a line of the same name.
    void setParametro(const QString &nome, const QString &valor);
    QString Parametro(const QString &nome) const;

    // Sends the command (with "numeroSessao=" first when asked) and answers the answer text,
    // leaving its fields in Respostas.
    virtual QString Enviar(bool AdicionarNumeroSessao) = 0;
};

}  // namespace kivo
