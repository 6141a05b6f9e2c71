#pragma once

#include "dfe/conf/TTimeZoneConf.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The UTC offset of the fiscal date-times and their text forms.

// The process-wide time-zone setting the NF-e writers read; the callers copy the web-service
// settings' TimeZoneConf into it before they write. Used from the caller's thread only.
TTimeZoneConf &FusoHorarioDocumentos();

// The offset ("-03:00") of a wall-clock moment under a setting: tzSistema the offset of the program's
// zone (Clock) at that moment, tzUF the state's legal offset (OffsetDaUF), tzManual the configured text.
// A value with a fixed offset of its own (Qt::OffsetFromUTC, as a date-time read from a document) keeps
// that offset whatever the setting.
QString OffsetNoFuso(const TTimeZoneConf &conf, const QString &UF, const QDateTime &dataHora);

// The legal offset of a state abbreviation at a date: AC "-05:00"; AM, RR, RO, MT and MS "-04:00";
// every other state, and any other text, "-03:00". MT, MS, GO, MG, ES, RJ, SP, PR, SC, RS and DF are one
// hour less behind during the former summer time.
QString OffsetDaUF(const QString &UF, const QDate &data);
// The state abbreviation whose clock an IBGE state code keeps: the 27 states, 90 and 91 as DF, empty
// for any other code (which reads as "-03:00").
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

// A fiscal moment (dhEmi, dhCont, dhEvento): the instant `instante` (Clock's now by default) held with
// the offset the setting gives for the state at that instant, so that it is written with the shop's
// wall clock and still compares as the same instant, whatever the machine's zone.
QDateTime MomentoFiscal(const TTimeZoneConf &conf, const QString &UF);
QDateTime MomentoFiscal(const TTimeZoneConf &conf, const QString &UF, const QDateTime &instante);

// A moment of a note (its authorisation, an event) in the clock of its issue `emissao` when that
// was read with an offset (the authority answers in its own offset, which need not be the note's);
// otherwise the moment as it is. Printouts show both times in one clock.
QDateTime NoRelogioDaEmissao(const QDateTime &emissao, const QDateTime &momento);

// Now (Clock) as the wall clock of the configured zone: the machine's time with tzSistema, otherwise
// moved from the machine's offset to the offset of the setting for the state. The result is held as
// UTC so that no rule of the machine's zone moves its digits.
QDateTime DataHoraNoFusoConfigurado(const TTimeZoneConf &conf, const QString &UF);
// The same for a given machine moment instead of Clock's now.
QDateTime DataHoraNoFusoConfigurado(const TTimeZoneConf &conf, const QString &UF, const QDateTime &agora);

}  // namespace kivo
