#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// A refusal of the receivables screens and services, with the text the operator reads.
class ErroContasReceber : public std::runtime_error {
public:
    explicit ErroContasReceber(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
    {
    }
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

}  // namespace kivo
