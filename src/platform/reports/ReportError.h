#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// A failure of the report engine (a template that cannot be read, an unknown field, a file or
// printer that cannot be written). what() is the message in UTF-8.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message);

    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace kivo
