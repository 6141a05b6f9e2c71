/*
 * Converts the companies answer from JSON to TRoot and back. The helpers at the top read
 * tolerantly: a missing member becomes empty text, an empty object or an empty list, so deJson can
 * walk nested members without testing for them. Both directions spell the member names themselves,
 * so a name changed in deJson must be changed in paraJson too.
 */
#include "customers/registro/TRoot.h"

#include "customers/registro/LeituraJson.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// A number is accepted where text is expected: city_ibge sent as 3550308 or as "3550308" reads the
// same.
QString t(const QJsonObject &o, const char *nome) { return LeituraJson::texto(o.value(QLatin1StringView(nome))); }
QJsonObject obj(const QJsonObject &o, const char *nome) { return o.value(QLatin1StringView(nome)).toObject(); }
QJsonArray lista(const QJsonObject &o, const char *nome) { return o.value(QLatin1StringView(nome)).toArray(); }

// A text that is no date with time is tried again as a plain date, taken at midnight. If that
// fails too the result is an invalid QDateTime, which textoData later writes as empty text.
QDateTime data(const QJsonObject &o, const char *nome)
{
    const QString texto = t(o, nome);
    QDateTime d = QDateTime::fromString(texto, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime(QDate::fromString(texto, Qt::ISODate), QTime(0, 0));
    return d.isValid() ? d : QDateTime();
}

// Qt::ISODate has no milliseconds, so a time read with .123 is written without them.
QString textoData(const QDateTime &d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

TRoot::TCodigoDescricao codigo(const QJsonObject &o)
{
    return {t(o, "code"), t(o, "description")};
}

QJsonObject codigoJson(const TRoot::TCodigoDescricao &c)
{
    return {{u"code"_s, c.Code}, {u"description"_s, c.Description}};
}

}  // namespace

TRoot TRoot::deJson(const QJsonObject &json)
{
    TRoot r;
    const QJsonObject a = obj(json, "address");
    // Filled by position, so the order must stay that of the fields in TAddress. They are all
    // QString: two swapped entries would still compile and put the state where the street belongs.
    r.Address = {t(a, "city"), t(a, "city_ibge"), t(a, "neighborhood"), t(a, "number"),
                 t(a, "state"), t(a, "state_ibge"), t(a, "street"), t(a, "zip")};
    r.Alias = t(json, "alias");
    r.Capital = qint64(json.value(u"capital"_s).toDouble());
    r.Email = t(json, "email");
    const QJsonObject f = obj(json, "files");
    r.Files = {t(f, "membership"), t(f, "registration")};
    r.Founded = data(json, "founded");
    r.LastUpdate = data(json, "last_update");
    r.LegalNature = codigo(obj(json, "legal_nature"));
    const QJsonObject m = obj(json, "maps");
    r.Maps = {t(m, "roads"), t(m, "satellite"), t(m, "street")};
    for (const QJsonValue &v : lista(json, "membership")) {
        const QJsonObject o = v.toObject();
        r.Membership.append({t(o, "name"), codigo(obj(o, "role")), t(o, "tax_id")});
    }
    r.Name = t(json, "name");
    // Only the number of entries is kept; a missing list counts as 0.
    r.Partnership = int(lista(json, "partnership").size());
    r.Phone = t(json, "phone");
    r.PrimaryActivity = codigo(obj(json, "primary_activity"));
    const QJsonObject reg = obj(json, "registration");
    r.Registration = {t(reg, "status"), data(reg, "status_date")};
    for (const QJsonValue &v : lista(json, "secondary_activities"))
        r.SecondaryActivities.append(codigo(v.toObject()));
    r.Size = t(json, "size");
    r.TaxId = t(json, "tax_id");
    r.Type = t(json, "type");
    const QJsonObject s = obj(json, "sintegra");
    r.Sintegra.HomeStateRegistration = t(s, "home_state_registration");
    r.Sintegra.LastUpdate = data(s, "last_update");
    for (const QJsonValue &v : lista(s, "registrations")) {
        const QJsonObject o = v.toObject();
        r.Sintegra.Registrations.append({o.value(u"enabled"_s).toBool(), t(o, "number"), t(o, "state")});
    }
    return r;
}

// Not an exact mirror of the answer read: members it lacked are written as empty text instead of
// being left out, and the lists are prepared first so that the object can be built in one
// expression.
QJsonObject TRoot::paraJson() const
{
    QJsonArray membros;
    for (const TMembership &m : Membership)
        membros.append(QJsonObject{{u"name"_s, m.Name}, {u"role"_s, codigoJson(m.Role)}, {u"tax_id"_s, m.TaxId}});
    QJsonArray secundarias;
    for (const TCodigoDescricao &c : SecondaryActivities)
        secundarias.append(codigoJson(c));
    QJsonArray registros;
    for (const TRegistrations &r : Sintegra.Registrations)
        registros.append(QJsonObject{{u"enabled"_s, r.Enabled}, {u"number"_s, r.Number}, {u"state"_s, r.State}});
    QJsonArray socios;
    // A count of 3 goes out as three empty objects, which deJson counts as 3 again.
    for (int i = 0; i < Partnership; ++i)
        socios.append(QJsonObject());
    return {
        {u"address"_s, QJsonObject{{u"city"_s, Address.City}, {u"city_ibge"_s, Address.CityIbge},
                                   {u"neighborhood"_s, Address.Neighborhood}, {u"number"_s, Address.Number},
                                   {u"state"_s, Address.State}, {u"state_ibge"_s, Address.StateIbge},
                                   {u"street"_s, Address.Street}, {u"zip"_s, Address.Zip}}},
        {u"alias"_s, Alias},
        {u"capital"_s, double(Capital)},
        {u"email"_s, Email},
        {u"files"_s, QJsonObject{{u"membership"_s, Files.Membership}, {u"registration"_s, Files.Registration}}},
        {u"founded"_s, textoData(Founded)},
        {u"last_update"_s, textoData(LastUpdate)},
        {u"legal_nature"_s, codigoJson(LegalNature)},
        {u"maps"_s, QJsonObject{{u"roads"_s, Maps.Roads}, {u"satellite"_s, Maps.Satellite}, {u"street"_s, Maps.Street}}},
        {u"membership"_s, membros},
        {u"name"_s, Name},
        {u"partnership"_s, socios},
        {u"phone"_s, Phone},
        {u"primary_activity"_s, codigoJson(PrimaryActivity)},
        {u"registration"_s, QJsonObject{{u"status"_s, Registration.Status}, {u"status_date"_s, textoData(Registration.StatusDate)}}},
        {u"secondary_activities"_s, secundarias},
        {u"simples_nacional"_s, QJsonObject()},
        {u"sintegra"_s, QJsonObject{{u"home_state_registration"_s, Sintegra.HomeStateRegistration},
                                    {u"last_update"_s, textoData(Sintegra.LastUpdate)},
                                    {u"registrations"_s, registros}}},
        {u"size"_s, Size},
        {u"tax_id"_s, TaxId},
        {u"type"_s, Type},
    };
}

}  // namespace kivo
