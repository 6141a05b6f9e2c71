#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace kivo {

// The answer of the registry's "companies" service, member by member (JSON names in the
// comments where they differ from the lower-cased property). Dates read from ISO 8601 texts;
// members the answer lacks stay empty.
struct TRoot {
    struct TAddress {
        QString City, CityIbge, Neighborhood, Number, State, StateIbge, Street, Zip;  // city_ibge, state_ibge
    };
    struct TFiles {
        QString Membership, Registration;
    };
    struct TCodigoDescricao {  // TLegalNature, TPrimaryActivity, TSecondaryActivities, TRole
        QString Code, Description;
    };
    struct TMaps {
        QString Roads, Satellite, Street;
    };
    struct TMembership {
        QString Name;
        TCodigoDescricao Role;
        QString TaxId;  // tax_id
    };
    struct TRegistration {
        QString Status;
        QDateTime StatusDate;  // status_date
    };
    struct TRegistrations {
        bool Enabled = false;
        QString Number, State;
    };
    struct TSintegra {
        QString HomeStateRegistration;  // home_state_registration
        QDateTime LastUpdate;           // last_update
        QList<TRegistrations> Registrations;
    };

    TAddress Address;
    QString Alias;
    qint64 Capital = 0;
    QString Email;
    TFiles Files;
    QDateTime Founded;
    QDateTime LastUpdate;  // last_update
    TCodigoDescricao LegalNature;  // legal_nature
    TMaps Maps;
    QList<TMembership> Membership;
    QString Name;
    int Partnership = 0;  // partnership: the entries have no members; their count
    QString Phone;
    TCodigoDescricao PrimaryActivity;  // primary_activity
    TRegistration Registration;
    QList<TCodigoDescricao> SecondaryActivities;  // secondary_activities
    QString Size;
    QString TaxId;  // tax_id
    QString Type;
    TSintegra Sintegra;

    static TRoot deJson(const QJsonObject &json);
    QJsonObject paraJson() const;
};

}  // namespace kivo
