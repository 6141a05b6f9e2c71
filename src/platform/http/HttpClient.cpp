/*
 * Sends one HTTP request per call through a fresh libcurl handle and turns the outcome into an
 * HttpResponse or an exception. get and post only fix the method and hand over to send, which
 * checks the address, method and headers before it sets any option. While curl_easy_perform runs,
 * the two callbacks fill one Received local to send, which is then moved into the response. A
 * failed transfer is sorted by kindOf and worded by describe; a status such as 404 is no failure
 * here, and only requireSuccess turns it into an HttpError.
 */
#include "platform/http/HttpClient.h"

#include "platform/http/CurlGlobal.h"
#include "platform/http/HttpError.h"

#include <curl/curl.h>

#include <QUrl>

#include <memory>
#include <stdexcept>

namespace kivo {

namespace {

struct Received {
    QByteArray body;
    HttpHeaders headers;
};

// Called once per chunk, so the body grows by appending. Returning anything but size * count makes
// libcurl abort the transfer.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    static_cast<Received *>(user)->body.append(data, qsizetype(size * count));
    return size * count;
}

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *received = static_cast<Received *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/"))  // a new answer (after 100 Continue): its own headers only
        received->headers.clear();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        received->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return size * count;
}

bool hasLineBreak(const QByteArray &text) { return text.contains('\r') || text.contains('\n'); }

HttpError::Kind kindOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return HttpError::Kind::Connection;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Kind::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return HttpError::Kind::Tls;
    default:
        return HttpError::Kind::Other;
    }
}

// The two-argument arg() fills both markers in one pass, so a `%1` or `%2` inside the address is
// not taken for a marker.
QString describe(HttpError::Kind kind, const QString &url, const char *detail)
{
    const QString why = QString::fromUtf8(detail);
    switch (kind) {
    case HttpError::Kind::Connection:
        return QStringLiteral("Não foi possível comunicar com %1: %2").arg(url, why);
    case HttpError::Kind::Timeout:
        return QStringLiteral("Tempo esgotado aguardando a resposta de %1: %2").arg(url, why);
    case HttpError::Kind::Tls:
        return QStringLiteral("Conexão segura com %1 recusada: %2").arg(url, why);
    default:
        return QStringLiteral("Falha na requisição a %1: %2").arg(url, why);
    }
}

// Only the scheme and authority of an address go into messages: a query can carry keys.
QString shown(const QString &url)
{
    const QUrl u(url);
    return u.isValid() && !u.host().isEmpty() ? u.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString() : url;
}

}  // namespace

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Returns this same object so that calls can be chained; on a temporary response the reference
// dies with the full expression.
const HttpResponse &HttpResponse::requireSuccess(const QString &url) const
{
    if (!isSuccess())
        throw HttpError(HttpError::Kind::Status,
                        QStringLiteral("%1 respondeu com o status HTTP %2").arg(shown(url)).arg(status), status, body);
    return *this;
}

// The global set-up has to come before the first curl_easy_init; doing it here covers every send,
// which needs a constructed client.
HttpClient::HttpClient() { CurlGlobal::init(); }

HttpResponse HttpClient::get(const QString &url, const HttpHeaders &headers) const
{
    return send("GET", url, headers, {});
}

HttpResponse HttpClient::post(const QString &url, const HttpHeaders &headers, const QByteArray &body) const
{
    return send("POST", url, headers, body);
}

HttpResponse HttpClient::send(const QByteArray &method, const QString &url, const HttpHeaders &headers,
                              const QByteArray &body) const
{
    // Strict parsing marks an address with illegal characters, such as a bare blank, as invalid
    // instead of repairing it.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw HttpError(HttpError::Kind::Other, QStringLiteral("Endereço inválido para HTTP: %1").arg(shown(url)));
    // A custom method is copied into the request line as it stands, where a blank or line break
    // would change the line's structure.
    if (method.isEmpty() || hasLineBreak(method) || method.contains(' '))
        throw std::invalid_argument("HttpClient: invalid method");

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw HttpError(HttpError::Kind::Other, QStringLiteral("Falha ao iniciar o cliente HTTP"));
    CURL *h = curl.get();

    curl_slist *list = nullptr;
    bool expectGiven = false;
    for (const auto &[name, value] : headers) {
        if (name.isEmpty() || hasLineBreak(name) || name.contains(':') || hasLineBreak(value)) {
            // The list has no owner until headerList takes it after the loop, so it is freed by
            // hand before the throw.
            curl_slist_free_all(list);
            throw std::invalid_argument("HttpClient: a header name or value holds a line break");
        }
        expectGiven = expectGiven || name.compare("Expect", Qt::CaseInsensitive) == 0;
        list = curl_slist_append(list, (name + ": " + value).constData());
    }
    // The body goes at once: no waiting for a "100 Continue" some servers never send.
    if (!expectGiven)
        list = curl_slist_append(list, "Expect:");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(list, &curl_slist_free_all);

    const QByteArray address = parsed.toEncoded();
    // libcurl keeps only pointers to this, errorText, the header list and the body, so they must
    // all live until curl_easy_perform returns.
    Received received;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    // An https transfer stays https, even if following is ever turned on.
    const char *protocols = scheme == u"https" ? "https" : "http,https";
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = m_caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    // The casts matter: libcurl reads a variadic long, not an int. A connect limit of 0 means
    // libcurl's own default, not unlimited.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &received);
    if (method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        // CURLOPT_CUSTOMREQUEST changes only the method word; the POST options below still carry
        // the body, so a PUT is a POST renamed.
        if (method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // Without an explicit size libcurl would measure the body with strlen and cut it at the
        // first zero byte.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    }

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        const HttpError::Kind kind = kindOf(code);
        // libcurl does not fill the buffer on every failure; while it is empty, the general text
        // for the code is used.
        throw HttpError(kind, describe(kind, shown(url), errorText[0] ? errorText : curl_easy_strerror(code)));
    }
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    response.headers = std::move(received.headers);
    response.body = std::move(received.body);
    return response;
}

}  // namespace kivo
