#pragma once

#include "dfe/ssl/DFeSSLTipos.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace kivo {

// One HTTP(S) request and its answer over libcurl. The client certificate and its key are handed to
// the TLS library from memory, never written to disk. The server is always verified (against
// ArquivoCA when set); TLS 1.2 is the floor whatever older version SSLType names. Failures keep the
// Windows Internet error numbers the callers test (12002 time-out, 12007 name, 12029 connection,
// 12030 connection closed, 12040 https redirected elsewhere, 12157 secure channel, 12175 server
// certificate).
class TNexoCurlReqResp {
public:
    QString Url;
    QString Method = QStringLiteral("POST");
    QString MimeType;
    QString Charsets = QStringLiteral("utf-8");
    QString SOAPAction;
    QStringList HeaderReq;
    QStringList HeaderResp;
    QByteArray Data;
    QString ProxyHost;
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPass;
    QString ArquivoCA;
    int TimeOut = 5000;  // milliseconds
    TSSLType SSLType = TSSLType::LT_TLSv1_2;
    X509 *Certificado = nullptr;   // not owned
    EVP_PKEY *ChavePrivada = nullptr;  // not owned

    // Set from another thread to stop a running request at its next progress step.
    std::atomic<bool> *Abortado = nullptr;

    int HttpResultCode = 0;
    int InternalErrorCode = 0;

    // Sends the request, following at most 10 redirections, and answers the body of the last answer.
    // From an https address a redirection is followed only to another https address; any other is
    // refused with 12040 before anything is sent there. Raises ENexoWinReqResp when no answer came.
    QByteArray Execute();

    static QString GetWinInetError(int codigo);

private:
    QByteArray executarUma(const QString &url, long &status, QString &location);
};

}  // namespace kivo
