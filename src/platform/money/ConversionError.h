#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// The conversion error of the platform: text that should hold a number (or another typed value)
// and does not. The message names the text as the user typed or stored it.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message);

    QString message() const { return m_message; }

    static ConversionError invalidInteger(QStringView text);  // "'abc' is not a valid integer value"
    static ConversionError invalidNumber(QStringView text);  // "'abc' is not a valid floating point value"

private:
    QString m_message;
};

}  // namespace kivo
