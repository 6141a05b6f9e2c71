#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// A message that could not be handed to the mail server (connection, TLS, login, refused address).
class MailError : public std::runtime_error {
public:
    explicit MailError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace kivo
