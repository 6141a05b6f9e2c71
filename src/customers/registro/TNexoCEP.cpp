/*
 * Asks the postal-code service for one CEP and maps its flat JSON answer to a list of at most one
 * address. The number is checked first, so a malformed CEP throws before the settings are read.
 */
#include "customers/registro/TNexoCEP.h"

#include "customers/registro/ClienteConsultas.h"
#include "customers/registro/DocumentoConsulta.h"
#include "customers/registro/LeituraJson.h"

using namespace Qt::StringLiterals;

namespace kivo {

QList<TNexoCEP::Endereco> TNexoCEP::BuscarPorCEP(const ClienteConsultas &cliente, const QString &cep)
{
    const QString digitos = DocumentoConsulta::cepParaConsulta(cep);
    // The setting is the service's whole endpoint; the query goes after it.
    const QString base = cliente.configuracao().baseCep.trimmed();
    // A base that already holds a query, such as "x?v=1", continues with "&cep="; otherwise "?"
    // starts the query.
    const QString url = base + (base.contains(u'?') ? u"&"_s : u"?"_s) + u"cep="_s + digitos + u"&formato=json"_s;
    const QJsonObject json = cliente.pedeJsonEm(base, url, cliente.configuracao().chaveCep);

    const QString resultado = LeituraJson::texto(json, u"resultado"_s);
    // An answer without resultado counts as an unknown CEP, just like "0".
    if (resultado.isEmpty() || resultado == u"0"_s)
        return {};
    Endereco e;
    e.tipoLogradouro = LeituraJson::texto(json, u"tipo_logradouro"_s);
    e.logradouro = LeituraJson::texto(json, u"logradouro"_s);
    e.complemento = LeituraJson::texto(json, u"complemento"_s);
    e.bairro = LeituraJson::texto(json, u"bairro"_s);
    e.municipio = LeituraJson::texto(json, u"cidade"_s);
    e.uf = LeituraJson::texto(json, u"uf"_s);
    return {e};
}

}  // namespace kivo
