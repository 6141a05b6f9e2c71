#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// A look-up that gave no result. Rede: no answer came (connection, time-out, TLS), and the
// operator is told so; the others are what the forms show as their own refusal.
class ErroConsulta : public std::runtime_error {
public:
    enum class Tipo {
        Rede,           // no HTTP answer at all
        NaoEncontrado,  // an answer other than 200
        Resposta,       // a 200 whose body is not the JSON expected
        Documento,      // the number asked for is no valid CNPJ or postal code
        Configuracao,   // the service has no base address
    };

    ErroConsulta(Tipo tipo, const QString &mensagem, int status = 0);

    Tipo tipo() const { return m_tipo; }
    QString mensagem() const { return m_mensagem; }
    int status() const { return m_status; }
    bool deRede() const { return m_tipo == Tipo::Rede; }

private:
    Tipo m_tipo;
    QString m_mensagem;
    int m_status;
};

}  // namespace kivo
