#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kivo {

// Numbers, dates and counters as the INI forms of the fiscal documents (NF-e, CF-e) write and read
// them. The regional forms are fixed (Brazilian: "," before the decimals, day/month/year, 24-hour
// time), never taken from the process locale, so that a form reads alike on every machine.
class ValoresIni {
public:
    // Exact decimal text with "," and no exponent, no trailing zeros: 10.50 -> "10,5", 3 -> "3".
    static QString TextoDecimal(const Decimal &valor);
    // "DD/MM/YYYY"; no date is written as 30/12/1899, which reads back as no date.
    static QString TextoData(const QDate &data);
    // "DD/MM/YYYY hh:nn:ss", the time left out when it is exactly midnight.
    static QString TextoDataHora(const QDateTime &dataHora);
    // Always "DD/MM/YYYY hh:nn:ss".
    static QString TextoDataHoraFixa(const QDateTime &dataHora);

    // Blanks around are dropped, "." and "," both separate the decimals, and while more than one
    // separator remains the first one goes: "1.234,56" and "1,234.56" read 1234.56. Anything
    // else unreadable gives nothing.
    static std::optional<Decimal> LerDecimal(const QString &texto);
    // "0" or empty: no date (a null value). Otherwise blanks around and a trailing "Z" or "+hh:mm"
    // are dropped, ".", "-" and "/" all separate the date parts, read day/month/year (year/month/day
    // when the first part has four digits), with an optional time hh:nn[:ss]; a time alone gives
    // that time on 30/12/1899. Anything else gives std::nullopt.
    static std::optional<QDateTime> LerDataHora(const QString &texto);

    // The number zero-padded to the width, or cut to its leading digits when longer (1000 in three
    // digits is "100").
    static QString Contador(int numero, int largura);
    // The IBGE code of a state's abbreviation; 0 when unknown.
    static int CodigoUF(const QString &sigla);
};

}  // namespace kivo
