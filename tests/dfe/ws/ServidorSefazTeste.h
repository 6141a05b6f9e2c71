#pragma once

#include <QJsonArray>
#include <QString>

class QProcess;
class QTemporaryDir;

namespace kivo::teste {

// The local tax-authority server of tools/sefaz-server with test certificates made for the run
// (certificados.py): started once, asked for its record and given scripted answers over the same
// mutual TLS the program uses.
class ServidorSefazTeste {
public:
    // Makes the certificates and starts the server; Pronto() tells whether it worked.
    explicit ServidorSefazTeste(bool clienteOpcional = false);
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

    void Roteiro(const QString &servico, const QString &passosJson);
    void Limpar();
    // Documents the distribution service hands out: a JSON list of {"NSU", "schema", "xml"|"docZip"}.
    void Documentos(const QString &documentosJson);
    QJsonArray Pedidos();

private:
    QByteArray controle(const QString &metodo, const QString &caminho, const QByteArray &corpo);

    QTemporaryDir *m_pasta = nullptr;
    QProcess *m_processo = nullptr;
    int m_porta = 0;
    QString m_falha;
};

}  // namespace kivo::teste
