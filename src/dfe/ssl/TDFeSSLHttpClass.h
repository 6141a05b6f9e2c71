#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kivo {

class TDFeSSL;

// Base of the HTTP transports of the certificate facade. Sends nothing by itself: both codes stay 0.
class TDFeSSLHttpClass {
public:
    explicit TDFeSSLHttpClass(TDFeSSL *dfeSSL) : FpDFeSSL(dfeSSL) {}
    virtual ~TDFeSSLHttpClass() = default;
    TDFeSSLHttpClass(const TDFeSSLHttpClass &) = delete;
    TDFeSSLHttpClass &operator=(const TDFeSSLHttpClass &) = delete;

    QByteArray DataReq;
    QByteArray DataResp;
    QStringList HeaderReq;  // "Name: value"
    QStringList HeaderResp;
    QString URL;
    QString Method;
    QString MimeType;
    QString SoapAction;
    int HTTPResultCode = 0;
    int InternalErrorCode = 0;

    virtual QString LastErrorDesc() const { return {}; }
    virtual void Execute() { PrepararConexao(); }
    virtual void Abortar() {}
    void Clear();

    void HTTPMethod(const QString &metodo, const QString &url);
    // Sends ConteudoXML (GET when empty) and answers the body; a failure, or a status other than
    // 200, 201 or 202 when validated, raises the composite text with both codes, the URL, the
    // transport's description and the answer.
    QByteArray Enviar(const QByteArray &ConteudoXML, const QString &url, bool AValidateReturnCode,
                      const QString &AAuthorizationHeader, const QString &AMimeType, const QString &ASoapAction);

    // Adds the header, replacing a line of the same name.
    void adicionarCabecalho(const QString &nome, const QString &valor);

protected:
    virtual void PrepararConexao();

    TDFeSSL *FpDFeSSL;
};

}  // namespace kivo
