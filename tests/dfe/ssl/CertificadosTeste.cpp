/*
 * Makes the test certificates on demand and runs the outside programs that the certificate,
 * signature and TLS tests lean on. certificado() first sees to it that the set exists, then pairs
 * the PFX path with the password listed in senhas.txt. A set that cannot be made or read is thrown
 * as std::runtime_error, while the process helpers answer by return value, so the calling test
 * chooses between failing and skipping.
 */
#include "CertificadosTeste.h"

#include "dfe/ENexoDFeException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

namespace kivo::teste {

namespace {

const QString kPastaCertificados = QStringLiteral(KIVO_BINARY_DIR "/test-certs");

// Made beside the final folder and renamed into place, so a test never reads a half-made set.
void gerarCertificados()
{
    // The password list stands for the whole set: the folder arrives by one rename, so when the
    // list is there the rest is too.
    if (QFileInfo::exists(kPastaCertificados + QStringLiteral("/senhas.txt")))
        return;
    QTemporaryDir nova(kPastaCertificados + QStringLiteral(".novo-XXXXXX"));
    QProcess gerador;
    gerador.start(QStringLiteral("python3"),
                  {QStringLiteral(KIVO_SOURCE_DIR "/tests/dfe/ssl/certificados_teste.py"), nova.path()});
    // A python3 that cannot be started also ends here, because waitForFinished() is then false.
    if (!gerador.waitForFinished(180000) || gerador.exitCode() != 0)
        throw std::runtime_error("certificados_teste.py failed: " + gerador.readAllStandardError().toStdString());
    // The rename fails when another test process has put its set there first; that set is then
    // used and this one is removed with its temporary folder.
    if (QDir().rename(nova.path(), kPastaCertificados))
        nova.setAutoRemove(false);
    else if (!QFileInfo::exists(kPastaCertificados + QStringLiteral("/senhas.txt")))
        throw std::runtime_error("test certificates could not be put in " + kPastaCertificados.toStdString());
}

}  // namespace

ArquivoCertificado certificado(Certificado qual)
{
    gerarCertificados();
    // Indexed by the value of Certificado, so the order must follow the enum.
    static const char *const nomes[] = {"a1", "a1-legado", "cnpj", "cpf", "vencido"};
    const QString nome = QString::fromLatin1(nomes[static_cast<int>(qual)]);
    QFile senhas(kPastaCertificados + QStringLiteral("/senhas.txt"));
    if (!senhas.open(QIODevice::ReadOnly))
        throw std::runtime_error("no senhas.txt in " + kPastaCertificados.toStdString());
    while (!senhas.atEnd()) {
        const QStringList campos = QString::fromUtf8(senhas.readLine()).trimmed().split(u' ');
        // A line counts only as name, one space, password; a password holding a space would give
        // three fields and be passed over.
        if (campos.size() == 2 && campos[0] == nome)
            return {kPastaCertificados + u'/' + nome + QStringLiteral(".pfx"), campos[1]};
    }
    throw std::runtime_error("no password for " + nome.toStdString() + " in senhas.txt");
}

bool rodar(const QString &programa, const QStringList &args, const QString &pasta)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(programa, args);
    // False also when the program cannot start or runs for more than 60 seconds.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

int iniciarServidorTls(QProcess &processo, const QStringList &args)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return 0;
    processo.start(python, QStringList{QStringLiteral(KIVO_SOURCE_DIR "/tests/dfe/ssl/servidor_tls.py")} + args);
    // The peer's first output line must be its port; text that is no number gives 0 as well.
    return processo.waitForReadyRead(20000) ? processo.readLine().trimmed().toInt() : 0;
}

QString mensagemDe(const std::function<void()> &acao)
{
    try {
        // Only ENexoDFeException is turned into text; another exception goes on to the test and
        // fails it.
        acao();
    } catch (const ENexoDFeException &e) {
        return e.mensagem();
    }
    return QStringLiteral("(sem falha)");
}

}  // namespace kivo::teste
