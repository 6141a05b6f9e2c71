#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// A stop of the fiscal issuing with the text the operator reads: bad data found before anything
// is written or sent, or a refusal of the tax authority.
class ErroEmissaoNFCe : public std::runtime_error {
public:
    explicit ErroEmissaoNFCe(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
    {
    }
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

}  // namespace kivo
