#pragma once

#include "dfe/ws/TIntegradorResposta.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

namespace kivo {

class TNexoIntegrador;

// One exchange with the integrator through its folders: the request is written as ".tmp" and only
// then renamed to ".xml" (the integrator sees complete files only), and the answer is the ".xml" of
// the output folder whose Identificador is the session.
class TComandoIntegrador {
public:
    explicit TComandoIntegrador(TNexoIntegrador *dono);

    QString PastaInput() const { return m_pastaInput; }
    void setPastaInput(const QString &pasta);
    QString PastaOutput() const { return m_pastaOutput; }
    void setPastaOutput(const QString &pasta);
    QString PastaBackup;
    int Timeout = 30;
    bool ErroTimeout = false;
    QString Erro;
    QString Resposta;
    TIntegradorResposta IntegradorResposta;

    // "Now" and the pause between looks; tests put a virtual clock here.
    std::function<QDateTime()> Agora;
    std::function<void(int ms)> Dormir;

    // Sends the request and answers the result text (Resposta holds the whole answer file).
    QString EnviaComando(int numeroSessao, const QString &Nome, const QString &Comando, int TimeOutComando = 0);
    void CriarArquivoComando(const QString &base, const QString &comando);
    // The answer of the session, or empty when it is not there yet.
    QString AguardaArqResposta(int numeroSessao);

private:
    void limpar();
    void backup(const QString &nomeArquivo, const QString &texto);
    static QString comSeparador(const QString &pasta);
    static bool metodoQueEmite(const QString &nome);

    TNexoIntegrador *m_dono;
    QString m_pastaInput;
    QString m_pastaOutput;
    // Answer files of other sessions already read, by name and time of change: not read again.
    QHash<QString, QDateTime> m_alheias;
};

}  // namespace kivo
