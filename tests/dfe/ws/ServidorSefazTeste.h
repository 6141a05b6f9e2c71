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
    // Makes the certificates and starts the server; Pronto() tells whether it worked. With `estado`
    // (a file) the server keeps what it authorised, cancelled and inutilised across a restart.
    explicit ServidorSefazTeste(bool clienteOpcional = false, const QString &estado = QString());
    ~ServidorSefazTeste();
    ServidorSefazTeste(const ServidorSefazTeste &) = delete;
    ServidorSefazTeste &operator=(const ServidorSefazTeste &) = delete;

    bool Pronto() const { return m_porta != 0; }
    QString Falha() const { return m_falha; }
    int Porta() const { return m_porta; }
    QString Url(const QString &caminho) const;
    // A file of the certificate folder: ca.pem, cliente.pfx, vencido.pfx, outro.pfx, estranho.pfx...
    QString Arquivo(const QString &nome) const;
    static QString Senha() { return QStringLiteral("1234"); }

    // Stops the server: its port refuses connections until Iniciar() starts it again on that port.
    void Parar();
    bool Iniciar();
    bool Rodando() const;

    void Roteiro(const QString &servico, const QString &passosJson);
    // Random faults per request (POST /_falhas); "{}" turns them off.
    void Falhas(const QString &configJson);
    // What the authority holds: {"autorizadas": [...], "inutilizadas": [...]} (GET /_notas).
    QJsonObject Notas();
    void Limpar();
    // Documents the distribution service hands out: a JSON list of {"NSU", "schema", "xml"|"docZip"}.
    void Documentos(const QString &documentosJson);
    QJsonArray Pedidos();

private:
    bool iniciar();
    QByteArray controle(const QString &metodo, const QString &caminho, const QByteArray &corpo);

    QTemporaryDir *m_pasta = nullptr;
    QProcess *m_processo = nullptr;
    int m_porta = 0;
    QString m_falha;
    bool m_clienteOpcional = false;
    QString m_estado;
};

}  // namespace kivo::teste
