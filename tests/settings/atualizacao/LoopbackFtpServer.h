#pragma once

// An FTP server on 127.0.0.1 for tests (python3-pyftpdlib), serving a folder of the test with
// one login. available() is false when python3 with pyftpdlib is not installed.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kivo::test {

class LoopbackFtpServer {
public:
    static constexpr const char *usuario = "kivo";
    static constexpr const char *senha = "pacote-teste";

    explicit LoopbackFtpServer(const QString &pasta)
    {
        const char *script = R"(
import sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.disable(logging.CRITICAL)
a = DummyAuthorizer()
a.add_user(sys.argv[2], sys.argv[3], sys.argv[1], perm='elr')
h = FTPHandler
h.authorizer = a
h.passive_ports = None
s = FTPServer(('127.0.0.1', 0), h)
print(s.address[1], flush=True)
sys.stdin.close()
s.serve_forever(timeout=0.2)
)";
        const QString python = interpretador();
        if (python.isEmpty())
            return;
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), pasta, QString::fromLatin1(usuario),
                                  QString::fromLatin1(senha)});
        if (!m_processo.waitForStarted(5000) || !m_processo.waitForReadyRead(10000))
            return;
        m_porta = m_processo.readLine().trimmed().toInt();
    }
    ~LoopbackFtpServer()
    {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }

    bool available() const { return m_porta > 0; }
    int porta() const { return m_porta; }

    // A python3 that has pyftpdlib (the system's, when another python3 comes first in PATH).
    static QString interpretador()
    {
        for (const QString candidato : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            if (QProcess::execute(candidato, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")}) == 0)
                return candidato;
        }
        return {};
    }

private:
    QProcess m_processo;
    int m_porta = 0;
};

}  // namespace kivo::test
