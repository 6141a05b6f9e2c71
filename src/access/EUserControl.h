#pragma once

#include <QString>
#include <stdexcept>

namespace kivo {

// A set-up or start-up failure of the user-access component, with its Portuguese text.
class EUserControl : public std::runtime_error {
public:
    explicit EUserControl(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
    {
    }
    QString message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

}  // namespace kivo
