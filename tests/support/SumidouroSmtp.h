/*
 * Runs a Python mail sink as a child process for a test and reads back the messages it stored. The
 * constructor makes a certificate, starts the script and takes the port from the first line it
 * prints. Problems are not thrown: they are left as text in falha, with porta still 0, so a test
 * must look at falha before it connects. The files, the log and the mail live in one temporary
 * folder, which goes away after the child has ended.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace kivo::teste {

using namespace Qt::StringLiterals;

// The SMTP sink of tools/ over TLS, with a certificate made for the run.
class SumidouroSmtp {
public:
    explicit SumidouroSmtp(bool starttls)
    {
        const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
        const QString python = QStandardPaths::findExecutable(u"python3"_s);
        if (openssl.isEmpty() || python.isEmpty()) {
            falha = u"openssl and python3 are needed for the SMTP sink"_s;
            return;
        }
        certificado = m_dir.filePath(u"cert.pem"_s);
        const QString chave = m_dir.filePath(u"key.pem"_s);
        // The certificate is self-signed and names the IP address in subjectAltName, because
        // clients that check the host look there.
        if (QProcess::execute(openssl, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                                        u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, chave, u"-out"_s,
                                        certificado, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                                        u"subjectAltName=IP:127.0.0.1"_s})
            != 0) {
            falha = u"openssl could not make the certificate"_s;
            return;
        }
        QDir(m_dir.path()).mkdir(u"caixa"_s);
        QStringList args{QStringLiteral(KIVO_SMTP_SINK_SCRIPT), u"--cert"_s, certificado,
                         u"--key"_s, chave, u"--out"_s, pasta(), u"--mode"_s,
                         starttls ? u"starttls"_s : u"ssl"_s};
        // Must be set before start(). Errors go to a log, so the script's standard output carries
        // the port line alone.
        m_processo.setStandardErrorFile(m_dir.filePath(u"sink.log"_s));
        m_processo.start(python, args);
        // The port is the text after the first space: "ready 2525" gives 2525. Text that is not a
        // number gives 0, which counts as a failed start below.
        if (m_processo.waitForReadyRead(20000))
            porta = QString::fromUtf8(m_processo.readLine()).trimmed().section(u' ', 1).toInt();
        if (porta == 0)
            falha = u"the SMTP sink did not start"_s;
    }
    ~SumidouroSmtp()
    {
        // Closing the child's input comes first, and kill() follows if it is still running after 5
        // seconds. The last wait lets a killed child end before its QProcess is destroyed. If it
        // never started, the waits return at once.
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(5000))
            m_processo.kill();
        m_processo.waitForFinished(5000);
    }
    QString pasta() const { return m_dir.filePath(u"caixa"_s); }
    // The messages received, in order, with their Base64 parts decoded.
    QStringList mensagens() const
    {
        QStringList r;
        QDir d(pasta());
        QStringList arquivos = d.entryList({u"*.eml"_s}, QDir::Files);
        // Compared as numbers, since as text 10.eml would come before 2.eml.
        std::sort(arquivos.begin(), arquivos.end(), [](const QString &a, const QString &b) {
            return a.section(u'.', 0, 0).toInt() < b.section(u'.', 0, 0).toInt();
        });
        for (const QString &nome : arquivos) {
            QFile f(d.filePath(nome));
            f.open(QIODevice::ReadOnly);
            const QString bruto = QString::fromUtf8(f.readAll());
            // The envelope is kept beside the message, as JSON.
            QFile envelope(d.filePath(nome.section(u'.', 0, 0) + u".json"_s));
            envelope.open(QIODevice::ReadOnly);
            // Envelope, raw message and decoded parts end up in one string, so a test can search
            // for any of them.
            QString texto = QString::fromUtf8(envelope.readAll()) + u"\r\n"_s + bruto;
            // Matches a part whose encoding header is the last one before the blank line. The
            // search runs over the raw message, so decoded text added to texto is not scanned
            // again.
            static const QRegularExpression parte(u"Content-Transfer-Encoding: base64\r\n\r\n([A-Za-z0-9+/=\r\n]+)"_s);
            for (auto it = parte.globalMatch(bruto); it.hasNext();)
                texto += QString::fromUtf8(QByteArray::fromBase64(it.next().captured(1).toLatin1()));
            r << texto;
        }
        return r;
    }

    QString falha, certificado;
    int porta = 0;

private:
    // Declared before the process, so it is destroyed after it and the folder outlives the child.
    QTemporaryDir m_dir;
    QProcess m_processo;
};

}  // namespace kivo::teste
