/*
 * Looks a company up in the office service and copies the nested JSON answer into flat fields. The
 * number is checked before the client is asked, and the answer is read into a local object that
 * replaces this one as the last step.
 */
#include "customers/registro/TCnpj.h"

#include "customers/registro/ClienteConsultas.h"
#include "customers/registro/DocumentoConsulta.h"
#include "customers/registro/ErroConsulta.h"
#include "customers/registro/LeituraJson.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace kivo {

void TCnpj::BuscaCNPJ(const ClienteConsultas &cliente, const QString &cnpj, bool /*producao*/)
{
    // Cleared before the check, because a refused CNPJ or a failed request leaves by exception and
    // must not leave the previous company in the fields.
    limpa();
    const QString numero = DocumentoConsulta::cnpjParaConsulta(cnpj);
    const QJsonObject json = cliente.pedeJson(
        cliente.configuracao().baseEscritorio,
        u"office/"_s + numero + u"?simples=true&registrations=BR&strategy=CACHE_IF_ERROR"_s,
        cliente.configuracao().chaveApi);

    // Filled aside and taken whole: a member that cannot be read leaves nothing half set.
    TCnpj r;
    r.Cnpj = LeituraJson::texto(json, u"taxId"_s);
    r.RazaoSocial = LeituraJson::texto(json, u"company.name"_s);
    r.Fantasia = LeituraJson::texto(json, u"alias"_s);
    // Each pass overwrites IE, so numbers 111 and 222 leave 222; an absent list leaves it empty.
    for (const QJsonValue &registro : json.value(u"registrations"_s).toArray())
        r.IE = LeituraJson::texto(registro.toObject().value(u"number"_s));
    r.CNAE = LeituraJson::inteiro(json, u"mainActivity.id"_s);
    r.Endereco = LeituraJson::texto(json, u"address.street"_s);
    r.Numero = LeituraJson::texto(json, u"address.number"_s);
    r.Bairro = LeituraJson::texto(json, u"address.district"_s);
    r.Complemento = LeituraJson::texto(json, u"address.details"_s);
    r.Ibge = LeituraJson::inteiro(json, u"address.municipality"_s);
    r.Cidade = LeituraJson::texto(json, u"address.city"_s);
    r.UF = LeituraJson::texto(json, u"address.state"_s);
    r.CEP = LeituraJson::texto(json, u"address.zip"_s);
    for (const QJsonValue &email : json.value(u"emails"_s).toArray())
        r.Email = LeituraJson::texto(email.toObject().value(u"address"_s));
    for (const QJsonValue &fone : json.value(u"phones"_s).toArray()) {
        const QJsonObject f = fone.toObject();
        // Area 11 and number 30001000 give "(11)30001000"; the brackets are written whatever the
        // two members hold.
        r.Telefone = u"("_s + LeituraJson::texto(f.value(u"area"_s)) + u")"_s + LeituraJson::texto(f.value(u"number"_s));
    }
    *this = r;
}

}  // namespace kivo
