#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace kivo {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// An HTTP answer of any status.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;  // as received, names in the server's case
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    QByteArray header(const QByteArray &name) const;  // first match, case-insensitive
    // Throws HttpError (Kind::Status) unless the status is 2xx.
    const HttpResponse &requireSuccess(const QString &url) const;
};

// HTTP and HTTPS requests over libcurl. Only http:// and https:// addresses are taken; the
// server's certificate and host name are always verified (against the system's authorities,
// or the file given to setCaFile); redirects are not followed.
//
// A request that gets no answer throws HttpError (Connection, Timeout, Tls, Other); an answer
// of any status comes back as an HttpResponse, so the caller decides what it accepts.
class HttpClient {
public:
    HttpClient();

    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }  // the whole request; 0 = no limit
    // PEM file of the authorities to trust in place of the system's.
    void setCaFile(const QString &path) { m_caFile = path; }
    int connectTimeoutMs() const { return m_connectTimeoutMs; }
    int timeoutMs() const { return m_timeoutMs; }

    HttpResponse get(const QString &url, const HttpHeaders &headers = {}) const;
    HttpResponse post(const QString &url, const HttpHeaders &headers, const QByteArray &body) const;
    // Header names and values may not hold line breaks (std::invalid_argument).
    HttpResponse send(const QByteArray &method, const QString &url, const HttpHeaders &headers,
                      const QByteArray &body) const;

private:
    int m_connectTimeoutMs = 10000;
    int m_timeoutMs = 30000;
    QString m_caFile;
};

}  // namespace kivo
