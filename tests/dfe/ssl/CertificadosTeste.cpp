#include "CertificadosTeste.h"

#include "dfe/ENexoDFeException.h"

#include <QFileInfo>
#include <QProcess>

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
