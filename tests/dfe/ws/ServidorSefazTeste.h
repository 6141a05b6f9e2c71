#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QProcess;
class QTemporaryDir;

namespace kivo::teste {

// The local tax-authority server of tools/sefaz-server with test certificates made for the run
// (certificados.py): started once, asked for its record and given scripted answers over the same
// mutual TLS the program uses.
class ServidorSefazTeste {
public:
    struct Opcoes {
        bool clienteOpcional = false;  // the handshake goes on without a client certificate
        bool guardarEstado = false;    // what it knows is kept in ArquivoEstado() and outlives Parar()
        QString fuso;                  // TZ of the server process; empty: the test's own
    };

    // Makes the certificates and starts the server; Pronto() tells whether it worked.
    explicit ServidorSefazTeste(bool clienteOpcional = false);
    explicit ServidorSefazTeste(const Opcoes &opcoes);
    ~ServidorSefazTeste();
    ServidorSefazTeste(const ServidorSefazTeste &) = delete;
    ServidorSefazTeste &operator=(const ServidorSefazTeste &) = delete;

    // Stops the server at once, as a crash or a power cut would: what it did not write is lost.
    void Parar();
    // Starts it again, with the same certificates and state file: on `porta`, or on a port of the
    // system's choice when 0; the second form with other options.
    bool Iniciar(int porta = 0);
    bool Iniciar(const Opcoes &opcoes, int porta = 0);

    bool Pronto() const { return m_processo != nullptr && m_porta != 0; }
    QString Falha() const { return m_falha; }
    // The port it listens on, or listened on last when stopped.
    int Porta() const { return m_porta; }
    QString ArquivoEstado() const;
    QString Url(const QString &caminho) const;
    // A file of the certificate folder: ca.pem, cliente.pfx, vencido.pfx, outro.pfx, estranho.pfx...
    QString Arquivo(const QString &nome) const;
    static QString Senha() { return QStringLiteral("1234"); }

    void Roteiro(const QString &servico, const QString &passosJson);
    void Limpar();
    // The random fault mode ({"servicos", "semente", "atraso", "segundos", ...}; "{}" turns it off).
    // False when the server refused the settings.
    bool Falhas(const QString &configuracaoJson);
    // The notes it authorised and the ranges it voided: {"autorizadas": [...], "inutilizadas": [...]}.
    QJsonObject Notas();
    // Documents the distribution service hands out: a JSON list of {"NSU", "schema", "xml"|"docZip"}.
    void Documentos(const QString &documentosJson);
    QJsonArray Pedidos();

private:
    QByteArray controle(const QString &metodo, const QString &caminho, const QByteArray &corpo,
                        int *status = nullptr);

    Opcoes m_opcoes;
    QTemporaryDir *m_pasta = nullptr;
    QProcess *m_processo = nullptr;
    int m_porta = 0;
    QString m_falha;
};

}  // namespace kivo::teste
