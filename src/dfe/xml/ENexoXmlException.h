#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// The failures of the XML object model itself (a bad name, a parse or save that failed); the message
// is the Portuguese text or libxml2's own.
class ENexoXmlException : public std::runtime_error {
public:
    explicit ENexoXmlException(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
    {
    }

    const QString &mensagem() const noexcept { return m_mensagem; }

private:
    QString m_mensagem;
};

}  // namespace kivo
