#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// A failure of the database or of a dataset operation. what() is the message in UTF-8;
// driverText() keeps the database's own text when there is one.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, const QString &driverText = {});

    QString message() const { return m_message; }
    QString driverText() const { return m_driverText; }

private:
    QString m_message;
    QString m_driverText;
};

}  // namespace kivo
