#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// Thrown by the scripted dialog service when a dialog appears that the test did not answer.
class UnexpectedDialog : public std::logic_error {
public:
    explicit UnexpectedDialog(const QString &description);
    QString description() const { return m_description; }

private:
    QString m_description;
};

}  // namespace kivo
