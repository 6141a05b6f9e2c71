#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// The exception of the fiscal document core; its message is the Portuguese text shown to the user.
class ENexoDFeException : public std::runtime_error {
public:
    explicit ENexoDFeException(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
    {
    }

    const QString &mensagem() const noexcept { return m_mensagem; }

private:
    QString m_mensagem;
};

}  // namespace kivo
