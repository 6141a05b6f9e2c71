#pragma once

#include "customers/registro/ConfiguracaoConsultas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kivo::test {

// tools/registro-server with its own test CA and port, the settings that point the look-ups at
// it, the answers a test sets and the requests it received. Starting it costs a Python start, so
// a suite shares one (compartilhado()) and each test begins with reinicia().
class ServidorRegistro {
public:
    ServidorRegistro();
    ~ServidorRegistro();
    ServidorRegistro(const ServidorRegistro &) = delete;
    ServidorRegistro &operator=(const ServidorRegistro &) = delete;

    QString falha;  // why it did not start; empty when it runs
    int porta = 0;

    QString base() const;
    QString ca() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    // Every service on this server, key "CHAVE-TESTE" for the registry and "CEP-TESTE" for the postal codes.
    ConfiguracaoConsultas configuracao() const;

    // An answer for a path ("/office/<cnpj>") or a postal code ("cep:<digits>"); a body that is
    // a JSON value is sent as JSON, a string as plain text.
    void responde(const QString &chave, int status, const QJsonValue &corpo);
    // The requests received so far: {"linha", "cabecalhos"}.
    QJsonArray pedidos() const;
    // The demo answers back, no request received.
    void reinicia();

    // The server of the running suite, started on first use; encerra() from TearDownTestSuite.
    static ServidorRegistro &compartilhado();
    static void encerra();

private:
    QTemporaryDir m_dir;
    QProcess m_processo;
};

}  // namespace kivo::test
