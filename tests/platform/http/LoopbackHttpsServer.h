/*
 * Runs the server as a child process and learns its port from the first line it prints. The
 * constructor finds the tools, makes key and certificate, starts the script and reads the port,
 * and returns early when a step fails. The port then stays 0, so available() must be asked before
 * url() is used.
 */
#pragma once

// An HTTPS server on 127.0.0.1 for tests (python3's http.server) serving the files of a folder,
// with a certificate for 127.0.0.1 made for the run (openssl). available() is false when
// python3 or openssl is missing.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kivo::test {

class LoopbackHttpsServer {
public:
    explicit LoopbackHttpsServer(const QString &pasta)
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (openssl.isEmpty() || python.isEmpty() || !m_chaves.isValid())
            return;
        const QString chave = m_chaves.filePath(QStringLiteral("key.pem"));
        // Blocks until openssl ends; a tool that cannot start also gives a non-zero result. The
        // address is put in subjectAltName because clients match the host against that entry.
        if (QProcess::execute(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                                        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                                        QStringLiteral("-keyout"), chave, QStringLiteral("-out"), certificado(), QStringLiteral("-days"),
                                        QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                        QStringLiteral("subjectAltName=IP:127.0.0.1")})
            != 0)
            return;
        // With "-c" the script's own arguments begin at sys.argv[1]: certificate, key, folder. The
        // flush is needed because output to a pipe is buffered, and the constructor would wait in
        // vain for the port.
        const char *script = R"(
import functools, http.server, ssl, sys
class H(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *a):
        pass
s = http.server.HTTPServer(('127.0.0.1', 0), functools.partial(H, directory=sys.argv[3]))
c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
c.load_cert_chain(sys.argv[1], sys.argv[2])
s.socket = c.wrap_socket(s.socket, server_side=True)
print(s.server_address[1], flush=True)
s.serve_forever()
)";
        // Python's errors go to the test's own error output, which keeps standard output for the
        // port line.
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), certificado(), chave, pasta});
        if (!m_processo.waitForStarted(5000) || !m_processo.waitForReadyRead(10000))
            return;
        // Text that is not a number converts to 0, which counts as unavailable.
        m_porta = m_processo.readLine().trimmed().toInt();
    }
    ~LoopbackHttpsServer()
    {
        // The script serves forever, so it has to be killed; waiting then reaps it before QProcess
        // is destroyed.
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
    LoopbackHttpsServer(const LoopbackHttpsServer &) = delete;
    LoopbackHttpsServer &operator=(const LoopbackHttpsServer &) = delete;

    bool available() const { return m_porta > 0; }
    int porta() const { return m_porta; }
    QString url(const QString &caminho = QString()) const
    {
        // The slash is already there, so pass "ok.json" and not "/ok.json".
        return QStringLiteral("https://127.0.0.1:%1/").arg(m_porta) + caminho;
    }
    // The server's certificate, the one authority a client must trust to reach it.
    QString certificado() const { return m_chaves.filePath(QStringLiteral("cert.pem")); }

private:
    QTemporaryDir m_chaves;
    QProcess m_processo;
    int m_porta = 0;
};

}  // namespace kivo::test
