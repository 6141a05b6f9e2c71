/*
 * Builds the signed ZIP packages that the update tests put on their server. The constructor has
 * openssl write an Ed25519 key pair into the given folder, and ok() has to be checked before
 * anything is signed. monta() then stores each entry's bytes in a file there, lets a python3
 * script pack them, and signs the finished zip with the private key. The public key goes to the
 * updater under test, so a package from another instance fails its signature check.
 */
#pragma once

// Update packages made by a test: a ZIP with the entries asked for (any name, links included)
// and its detached signature, with a key pair made for the test (openssl).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <utility>

namespace kivo::test {

class PacoteTeste {
public:
    struct Entrada {
        QString nome;
        QByteArray conteudo;
        bool link = false;  // a symbolic link to `conteudo`
    };

    // The key pair goes into `pasta`.
    explicit PacoteTeste(const QString &pasta) : m_pasta(pasta)
    {
        m_openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (m_openssl.isEmpty())
            return;
        // The public key is derived from the private one, so the second command runs only if the
        // first succeeded.
        m_ok = QProcess::execute(m_openssl, {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"), QStringLiteral("-out"), privada()}) == 0
            && QProcess::execute(m_openssl, {QStringLiteral("pkey"), QStringLiteral("-in"), privada(), QStringLiteral("-pubout"), QStringLiteral("-out"), publicaArquivo()}) == 0;
    }

    bool ok() const { return m_ok; }
    QByteArray chavePublica() const
    {
        QFile f(publicaArquivo());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Writes `zip` with the entries (python3's zipfile writes any name) and signs it into zip + ".sig".
    bool monta(const QString &zip, const QList<Entrada> &entradas, bool assina = true) const
    {
        // Arguments after the zip come in threes: name, content file, link flag. create_system 3
        // marks the entry as made on Unix, where the upper 16 bits of external_attr hold the file
        // mode: 0o120777 is a symbolic link, 0o100755 an executable regular file.
        const char *script = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
args = sys.argv[2:]
for i in range(0, len(args), 3):
    nome, arquivo, link = args[i], args[i + 1], args[i + 2] == '1'
    info = zipfile.ZipInfo(nome)
    info.create_system = 3
    info.external_attr = ((0o120777 if link else 0o100755) << 16)
    z.writestr(info, open(arquivo, 'rb').read())
z.close()
)";
        QStringList args{QStringLiteral("-c"), QString::fromLatin1(script), zip};
        int i = 0;
        for (const Entrada &e : entradas) {
            // Contents travel through files because arguments cannot carry arbitrary bytes. The
            // numbering restarts at 0, so each call overwrites the files of the last.
            const QString conteudo = QDir(m_pasta).filePath(QStringLiteral("entrada-%1").arg(i++));
            QFile f(conteudo);
            if (!f.open(QIODevice::WriteOnly) || f.write(e.conteudo) != e.conteudo.size())
                return false;
            f.close();
            args << e.nome << conteudo << (e.link ? QStringLiteral("1") : QStringLiteral("0"));
        }
        if (QProcess::execute(QStringLiteral("python3"), args) != 0)
            return false;
        // Without assina an existing .sig is left in place, so the caller has to remove it.
        return !assina || assinaArquivo(zip, zip + QStringLiteral(".sig"));
    }

    bool assinaArquivo(const QString &arquivo, const QString &assinatura) const
    {
        // Ed25519 signs the message itself rather than a digest made beforehand, hence -rawin.
        return QProcess::execute(m_openssl, {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"), privada(),
                                             QStringLiteral("-in"), arquivo, QStringLiteral("-out"), assinatura})
            == 0;
    }

    static QByteArray versaoIni(const QString &numero) { return "[version]\nnumber=" + numero.toUtf8() + "\n"; }

private:
    QString privada() const { return QDir(m_pasta).filePath(QStringLiteral("privada.pem")); }
    QString publicaArquivo() const { return QDir(m_pasta).filePath(QStringLiteral("publica.pem")); }

    QString m_pasta;
    QString m_openssl;
    bool m_ok = false;
};

}  // namespace kivo::test
