#pragma once

#include "dfe/ws/TComandoIntegrador.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kivo {

class TEnviarPagamento;
class TRespostaPagamento;
class TStatusPagamento;
class TRespostaStatusPagamento;
class TVerificarStatusValidador;
class TRespostaVerificarStatusValidador;
class TRespostaFiscal;
class TRetornoRespostaFiscal;

// The client of the state's fiscal integrator: a command (component, method, "name=value"
// parameters) goes out as a request file in the integrator's input folder and its answer comes back
// from the output folder; the answer text is split at "|" into Respostas. The MF-e driver, the
// payment validator messages and the web services (in the states that use the integrator) send
// through it.
//
// A QObject so that the components linked to it hear of its destruction and drop the link.
class TNexoIntegrador : public QObject {
public:
    TNexoIntegrador();
    virtual ~TNexoIntegrador();
    TNexoIntegrador(const TNexoIntegrador &) = delete;
    TNexoIntegrador &operator=(const TNexoIntegrador &) = delete;

    QStringList Parametros;  // "name=value" lines
    QStringList Respostas;   // the last answer split at "|"
    int NumeroSessao = 0;
    QString NomeMetodo;
    QString NomeComponente;
    // The request's parameters and the answer are left out of the log for this exchange: they carry
    // a secret inside an encoded envelope (a CSC). Cleared by Clear().
    bool OcultarDados = false;
    QString ArqLOG;
    std::function<void(const QString &linha, bool &tratado)> OnGravarLog;
    std::function<void(int &numeroSessao)> OnGetNumeroSessao;

    TComandoIntegrador &ComandoIntegrador() { return m_comando; }
    QString PastaInput() const { return m_comando.PastaInput(); }
    void setPastaInput(const QString &pasta) { m_comando.setPastaInput(pasta); }
    QString PastaOutput() const { return m_comando.PastaOutput(); }
    void setPastaOutput(const QString &pasta) { m_comando.setPastaOutput(pasta); }
    QString PastaBackup() const { return m_comando.PastaBackup; }
    void setPastaBackup(const QString &pasta) { m_comando.PastaBackup = pasta; }
    int Timeout() const { return m_comando.Timeout; }
    void setTimeout(int segundos) { m_comando.Timeout = segundos; }
    bool ErroTimeout() const { return m_comando.ErroTimeout; }
    const QString &ErroResposta() const { return m_comando.Erro; }
    const QString &UltimaResposta() const { return m_comando.Resposta; }

    // A new command: session 0, no method, component or parameters.
    virtual void Clear();
    // Sets the parameter, replacing a line of the same name.
    void setParametro(const QString &nome, const QString &valor);
    QString Parametro(const QString &nome) const;
    // "H" + the name in homologation.
    void SetNomeMetodo(const QString &nome, bool homologacao);

    // Sends the command (with "numeroSessao=" first when asked) and answers the answer text,
    // leaving its fields in Respostas.
    virtual QString Enviar(bool AdicionarNumeroSessao);
    QString ConsultarNumeroSessaoIntegrador(int numeroSessao);

    // The payment validator's commands: the request gets a new session as its Identificador and
    // the whole answer file goes to the answer (not split into Respostas).
    std::unique_ptr<TRespostaPagamento> EnviarPagamento(TEnviarPagamento &pagamento);
    std::unique_ptr<TRespostaStatusPagamento> EnviarStatusPagamento(TStatusPagamento &status);
    std::unique_ptr<TRespostaVerificarStatusValidador> VerificarStatusValidador(TVerificarStatusValidador &consulta);
    std::unique_ptr<TRetornoRespostaFiscal> RespostaFiscal(TRespostaFiscal &resposta);
    int GerarNumeroSessao();
    // The request for the prepared command, on one line.
    QString GerarXML() const;
    void DoLog(const QString &linha);

    // Parameters whose values never reach a log or a kept copy.
    static const QStringList &ParametrosSecretos();

private:
    template <class TResposta, class TPedido>
    std::unique_ptr<TResposta> enviarPagamento(const QString &metodo, TPedido &pedido);

    TComandoIntegrador m_comando;
};

}  // namespace kivo
