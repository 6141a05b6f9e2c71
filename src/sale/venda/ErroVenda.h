#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// A refusal or failure of the sale side, with the system's own text; at the screen it ends in
// the message box.
class ErroVenda : public std::runtime_error {
public:
    explicit ErroVenda(const QString &mensagem);

    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

}  // namespace kivo
