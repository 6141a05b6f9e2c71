#include "CertificadosTeste.h"

#include "dfe/ENexoDFeException.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kivo::teste {

QString arquivoCertificado(const QString &nome)
{
    QString raiz = qEnvironmentVariable("KIVO_SHARED_DIR");
    if (raiz.isEmpty())
        raiz = QStringLiteral(KIVO_SHARED_DEFAULT_DIR);
    const QString arquivo = raiz + QStringLiteral("/fixtures/certs/") + nome;
    return QFileInfo(arquivo).isFile() ? arquivo : QString();
}

bool rodar(const QString &programa, const QStringList &args, const QString &pasta)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(programa, args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

int iniciarServidorTls(QProcess &processo, const QStringList &args)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return 0;
    processo.start(python, QStringList{QStringLiteral(KIVO_SOURCE_DIR "/tests/dfe/ssl/servidor_tls.py")} + args);
    return processo.waitForReadyRead(20000) ? processo.readLine().trimmed().toInt() : 0;
}

QString mensagemDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const ENexoDFeException &e) {
        return e.mensagem();
    }
    return QStringLiteral("(sem falha)");
}

}  // namespace kivo::teste
