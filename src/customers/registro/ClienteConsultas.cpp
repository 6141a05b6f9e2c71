/*
 * Sends one GET to a look-up service and returns the JSON object of its answer. pedeJson() joins
 * base and path and hands over to pedeJsonEm(), which checks the settings, sends the request and
 * turns each kind of failure into an ErroConsulta. A new HttpClient is made for each request, so
 * calls share only the configuration.
 */
#include "customers/registro/ClienteConsultas.h"

#include "customers/registro/ErroConsulta.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace kivo {

ClienteConsultas::ClienteConsultas(ConfiguracaoConsultas configuracao) : m_configuracao(std::move(configuracao)) {}

QString ClienteConsultas::junta(const QString &base, const QString &caminho)
{
    // Slashes are stripped from both sides before one is put back: "base//" and "/companies" give
    // "base/companies".
    QString inicio = base;
    while (inicio.endsWith(u'/'))
        inicio.chop(1);
    QString resto = caminho;
    while (resto.startsWith(u'/'))
        resto.remove(0, 1);
    return inicio + u'/' + resto;
}

QJsonObject ClienteConsultas::pedeJson(const QString &base, const QString &caminho, const QString &chave) const
{
    return pedeJsonEm(base, junta(base, caminho), chave);
}

QJsonObject ClienteConsultas::pedeJsonEm(const QString &base, const QString &url, const QString &chave) const
{
    // The base is tested, not the address: junta() makes "/companies" out of an empty base, which
    // would not look empty.
    if (base.trimmed().isEmpty())
        throw ErroConsulta(ErroConsulta::Tipo::Configuracao,
                           u"SERVIÇO DE CONSULTA NÃO CONFIGURADO (Config.ini, seção CONSULTAS)."_s);
    HttpClient http;
    http.setTimeoutMs(m_configuracao.tempoLimiteMs);
    // Connecting gets at most 10 seconds and never more than the whole request: a limit of 15000
    // gives 10000, one of 5000 gives 5000.
    http.setConnectTimeoutMs(qMin(m_configuracao.tempoLimiteMs, 10000));
    if (!m_configuracao.arquivoCA.isEmpty())
        http.setCaFile(m_configuracao.arquivoCA);
    HttpHeaders cabecalhos{{"Accept", "application/json"}};
    // Without a key the Authorization header is left out, not sent empty.
    if (!chave.isEmpty())
        cabecalhos.prepend({"Authorization", chave.toUtf8()});

    HttpResponse resposta;
    try {
        resposta = http.get(url, cabecalhos);
    } catch (const HttpError &e) {
        throw ErroConsulta(ErroConsulta::Tipo::Rede, u"FALHA DE COMUNICAÇÃO COM O SERVIÇO DE CONSULTA: "_s + e.message());
    } catch (const std::invalid_argument &) {
        // A key with a line break cannot go into a header.
        throw ErroConsulta(ErroConsulta::Tipo::Configuracao, u"CHAVE DO SERVIÇO DE CONSULTA INVÁLIDA."_s);
    }
    if (resposta.status != 200)
        throw ErroConsulta(ErroConsulta::Tipo::NaoEncontrado,
                           u"O SERVIÇO DE CONSULTA RESPONDEU %1."_s.arg(resposta.status), resposta.status);

    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(resposta.body, &erro);
    // Valid JSON with an array at the top is refused too, since callers read named fields.
    if (erro.error != QJsonParseError::NoError || !documento.isObject())
        throw ErroConsulta(ErroConsulta::Tipo::Resposta, u"RESPOSTA DO SERVIÇO DE CONSULTA NÃO É JSON."_s);
    return documento.object();
}

}  // namespace kivo
