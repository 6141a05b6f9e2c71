#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace kivo {

// A request that did not get the answer it needed. Connection, Timeout and Tls mean no HTTP
// answer came at all; Status means the server answered with a status the caller does not
// accept (status() and body() hold the answer).
class HttpError : public std::runtime_error {
public:
    enum class Kind { Connection, Timeout, Tls, Status, Other };

    HttpError(Kind kind, const QString &message, int status = 0, const QByteArray &body = {});

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    bool isTransport() const { return m_kind != Kind::Status; }

private:
    Kind m_kind;
    QString m_message;
    int m_status;
    QByteArray m_body;
};

}  // namespace kivo
