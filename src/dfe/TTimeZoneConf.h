#pragma once

#include <QDateTime>
#include <QString>

namespace kivo {

// How the UTC offset of document date-times is found.
enum class TTimeZoneModoDeteccao : quint8 { tzSistema, tzUF, tzManual };

// Time-zone setting of the fiscal date-times: the machine's own offset, the legal offset of the
// issuer's state, or a fixed offset text. The web-service settings keep one; before a document is
// written it is copied into the process-wide instance (Global) that the writers read.
class TTimeZoneConf {
public:
    TTimeZoneModoDeteccao ModoDeteccao = TTimeZoneModoDeteccao::tzSistema;
    QString TimeZoneStr;  // "-03:00"; used in the manual mode only

    void Assign(const TTimeZoneConf &Source);

    // The offset ("-03:00") of a wall-clock moment under this setting: tzSistema the offset of the
    // program's zone (Clock) at that moment, tzUF the state's legal offset (OffsetDaUF), tzManual the
    // configured text as it stands.
    QString GetUTC(const QString &UF, const QDateTime &dataHora) const;

    // The process-wide setting; used from the caller's thread only, like the writers that read it.
    static TTimeZoneConf &Global();
};

// The legal offset of a state abbreviation at a date: AC "-05:00"; AM, RR, RO, MT and MS "-04:00";
// every other state, and any other text, "-03:00". MT, MS, GO, MG, ES, RJ, SP, PR, SC, RS and DF are one
// hour less behind during the former summer time.
QString OffsetDaUF(const QString &UF, const QDate &data);
// The state abbreviation whose clock an IBGE state code keeps: the 27 states, 90 and 91 as DF, empty
// for any other code (read as "-03:00").
QString SiglaUFParaFuso(int cUF);
// The former Brazilian summer time: from the third Sunday of October (the first Sunday of November in
// 2018) to the third Sunday of February, a week later when that Sunday is Carnival. None from the
// 2019 season on.
bool HorarioDeVeraoBrasil(const QDate &data);

// "YYYY-MM-DDThh:mm:ss" of the wall-clock value followed by the offset text (25 characters with a
// "±hh:mm" offset); the value itself is not converted.
QString DataHoraComOffset(const QDateTime &dataHora, const QString &offset);
// "YYYY-MM-DDThh:mm:ss" without offset (19 characters), for the layouts before 3.00.
QString DataHoraSemOffset(const QDateTime &dataHora);

// Now (Clock) as the wall clock of the configured zone: the machine's time with tzSistema, otherwise
// moved from the machine's offset to the offset of the setting for the state.
QDateTime DataHoraNoFusoConfigurado(const TTimeZoneConf &conf, const QString &UF);

}  // namespace kivo
