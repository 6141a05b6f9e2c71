#pragma once

#include "customers/registro/ConfiguracaoConsultas.h"

#include <QJsonObject>
#include <QString>

namespace kivo {

// The one way the look-ups reach their services: an HTTPS GET over the platform's client with
// the key in the Authorization header, sent as it is, and "Accept: application/json"; the body
// of a 200 answer read as a JSON object. Failures are ErroConsulta: Rede when no answer came,
// NaoEncontrado for any other status, Resposta for a body that is no JSON object. The key is in
// no message.
class ClienteConsultas {
public:
    explicit ClienteConsultas(ConfiguracaoConsultas configuracao);

    const ConfiguracaoConsultas &configuracao() const { return m_configuracao; }

    // base + "/" + caminho (one slash between them), caminho holding its query already.
    QJsonObject pedeJson(const QString &base, const QString &caminho, const QString &chave) const;
    // The same for a whole address; an empty base means the service is not configured.
    QJsonObject pedeJsonEm(const QString &base, const QString &url, const QString &chave) const;

    static QString junta(const QString &base, const QString &caminho);

private:
    ConfiguracaoConsultas m_configuracao;
};

}  // namespace kivo
