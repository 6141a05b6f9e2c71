/*
 * Logs in to an FTP server, asks for a file's size and downloads files through libcurl. Each
 * operation builds its own Transferencia, has prepara() fill in the address, login, encryption and
 * timeouts, adds its own options and then runs executa(), which turns a curl failure into an
 * FtpError. The operations share only m_settings, so each one connects and logs in anew. A
 * download goes through onData() into a QSaveFile, which replaces the local file only after the
 * whole transfer has succeeded.
 */
#include "platform/ftp/FtpClient.h"

#include "platform/ftp/FtpError.h"
#include "platform/http/CurlGlobal.h"

#include <curl/curl.h>

#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

struct Destino {
    QSaveFile *arquivo = nullptr;
    bool falhouEscrita = false;
};

size_t onData(char *data, size_t size, size_t count, void *user)
{
    auto *destino = static_cast<Destino *>(user);
    const qint64 n = qint64(size * count);
    if (destino->arquivo->write(data, n) != n) {
        destino->falhouEscrita = true;
        // Taking fewer bytes than were offered makes curl stop the transfer with a write error.
        return 0;
    }
    return size * count;
}

// Without a write function curl prints what it receives to standard output.
size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

int onProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    const auto *progress = static_cast<const FtpClient::Progress *>(user);
    // A non-zero return makes curl abort, so a progress function that gives false cancels the
    // download. The total is 0 as long as the size is unknown.
    return (*progress)(qint64(now), qint64(total)) ? 0 : 1;
}

FtpError::Kind ftpKindOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
        return FtpError::Kind::Connection;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return FtpError::Kind::Closed;
    // File not found, a timeout, a cancelled download and a local write error all end here.
    default:
        return FtpError::Kind::Other;
    }
}

}  // namespace

FtpClient::FtpClient() { CurlGlobal::init(); }

FtpClient::FtpClient(const Settings &settings) : m_settings(settings) { CurlGlobal::init(); }

bool FtpClient::isLoopback(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (host == u"::1"_s || host == u"[::1]"_s)
        return true;
    // 127.0.0.0/8, written as four decimal numbers.
    const QStringList partes = host.split(u'.');
    if (partes.size() != 4)
        return false;
    for (const QString &parte : partes) {
        bool ok = false;
        const int n = parte.toInt(&ok);
        if (!ok || n < 0 || n > 255 || parte.isEmpty() || parte.size() > 3)
            return false;
    }
    return partes.first() == u"127"_s;
}

QByteArray FtpClient::url(const QString &remotePath) const
{
    // Remote paths are taken from the login's folder; each part is encoded on its own, so a name
    // cannot carry a command or another host.
    QStringList partes;
    // Empty parts are dropped, so "/loja//a b.txt" gives "loja/a%20b.txt" and a leading slash
    // makes no difference.
    for (const QString &parte : remotePath.split(u'/', Qt::SkipEmptyParts))
        partes << QString::fromLatin1(QUrl::toPercentEncoding(parte));
    QUrl endereco;
    endereco.setScheme(u"ftp"_s);
    endereco.setHost(m_settings.host);
    endereco.setPort(m_settings.port);
    return endereco.toEncoded() + '/' + partes.join(u'/').toLatin1();
}

namespace {

struct Transferencia {
    Handle handle{curl_easy_init(), &curl_easy_cleanup};
    // curl keeps the address of this buffer, so the object must not be moved once prepara() has
    // run.
    char erro[CURL_ERROR_SIZE] = {};
    QByteArray endereco, usuario, senha, ca;
};

}  // namespace

static void prepara(Transferencia &t, const FtpClient::Settings &s, const QByteArray &endereco)
{
    // Checked before any connection is made, since without TLS the user and password travel as
    // plain text.
    if (!s.tls && !FtpClient::isLoopback(s.host))
        throw FtpError(FtpError::Kind::Refused,
                       u"FTP sem criptografia só é aceito neste computador (%1): use FTPS."_s.arg(s.host));
    if (!t.handle)
        throw FtpError(FtpError::Kind::Other, u"Falha ao iniciar o cliente FTP"_s);
    CURL *h = t.handle.get();
    t.endereco = endereco;
    t.usuario = s.user.toUtf8();
    t.senha = s.password.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, t.endereco.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.erro);
    if (!s.user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, t.usuario.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, t.senha.constData());
    }
    // CURLUSESSL_ALL makes the operation fail when the server refuses TLS, rather than go on in
    // plain text; ftpKindOf() reports that as Connection.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(s.tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    t.ca = s.caFile.toLocal8Bit();
    if (!t.ca.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, t.ca.constData());
    // Active mode: the server connects back, to the address curl picks by default for "-".
    if (!s.passive)
        curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, s.binary ? 0L : 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(s.connectTimeoutMs));
    // Limits the whole operation, not just a pause in it, so it has to leave time for the largest
    // file; 0 means no limit.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(s.timeoutMs));
}

static void executa(Transferencia &t, const QString &oQue)
{
    const CURLcode code = curl_easy_perform(t.handle.get());
    // The buffer holds the detail when curl wrote any; otherwise the general text for the code is
    // used.
    if (code != CURLE_OK)
        throw FtpError(ftpKindOf(code),
                       u"%1: %2"_s.arg(oQue, QString::fromUtf8(t.erro[0] ? t.erro : curl_easy_strerror(code))));
}

void FtpClient::connect() const
{
    Transferencia t;
    prepara(t, m_settings, url(QString()));
    // With the empty path this only logs in, without fetching the folder's listing.
    curl_easy_setopt(t.handle.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(t.handle.get(), CURLOPT_WRITEFUNCTION, &discard);
    executa(t, u"%1:%2"_s.arg(m_settings.host).arg(m_settings.port));
}

qint64 FtpClient::size(const QString &remotePath) const
{
    Transferencia t;
    prepara(t, m_settings, url(remotePath));
    curl_easy_setopt(t.handle.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(t.handle.get(), CURLOPT_WRITEFUNCTION, &discard);
    executa(t, remotePath);
    curl_off_t tamanho = -1;
    curl_easy_getinfo(t.handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho);
    // curl gives -1 when the size is unknown; 0 is the valid size of an empty file.
    if (tamanho < 0)
        throw FtpError(FtpError::Kind::Other, u"%1: o servidor não informou o tamanho"_s.arg(remotePath));
    return qint64(tamanho);
}

void FtpClient::download(const QString &remotePath, const QString &localFile, const Progress &progress) const
{
    // Opened before connecting, so a folder that cannot be written to fails without any network
    // traffic.
    QSaveFile arquivo(localFile);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw FtpError(FtpError::Kind::Other, u"%1: %2"_s.arg(localFile, arquivo.errorString()));
    Transferencia t;
    prepara(t, m_settings, url(remotePath));
    Destino destino{&arquivo};
    CURL *h = t.handle.get();
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &destino);
    if (progress) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    try {
        executa(t, remotePath);
    } catch (...) {
        // The partial data is thrown away, and a localFile from before stays as it was.
        arquivo.cancelWriting();
        if (destino.falhouEscrita)
            throw FtpError(FtpError::Kind::Other, u"%1: %2"_s.arg(localFile, arquivo.errorString()));
        throw;
    }
    if (!arquivo.commit())
        throw FtpError(FtpError::Kind::Other, u"%1: %2"_s.arg(localFile, arquivo.errorString()));
}

}  // namespace kivo
