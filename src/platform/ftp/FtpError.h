#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// A file transfer that did not complete. Connection: the server could not be reached or logged
// into; Closed: the server ended the connection in the middle of a transfer; Refused: the
// client would not send the login in clear to a host off this machine; Other: anything else
// (missing file, local file not writable, time-out).
class FtpError : public std::runtime_error {
public:
    enum class Kind { Connection, Closed, Refused, Other };

    FtpError(Kind kind, const QString &message);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

}  // namespace kivo
