#pragma once

#include "dfe/texto/TTipoCampo.h"
#include "platform/money/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace kivo {

// How the fiscal writers read the loosely typed value of a field.
class ValorCampo {
public:
    // The value as text ("" for a null value; decimals in their shortest exact form).
    static QString texto(const QVariant &valor);
    // The exact decimal of a number (Decimal, Currency, integer, double) or of a C-locale number text;
    // nothing for anything else.
    static std::optional<Decimal> decimal(const QVariant &valor);
    // The value when it is a whole number (integers, integral decimals, whole-number texts).
    static std::optional<qint64> inteiro(const QVariant &valor);
    // The date of a QDateTime, QDate or ISO text; null for anything else and for the zero date
    // 30/12/1899, which stands for "not informed".
    static QDate data(const QVariant &valor);
    // The time of day of a QDateTime, QTime or ISO text, on the value's own clock; null otherwise.
    static QTime hora(const QVariant &valor);
    // `lido`, the date and time as written in `texto`, on the zone offset written after its time
    // ("...T18:02:05-03:00"), so the value is the instant the text names; unchanged when the text
    // names no offset.
    static QDateTime comOffsetDoTexto(const QDateTime &lido, const QString &texto);
    // Exactly `casas` places, rounded half away from zero, `separador` as decimal separator; with
    // `suprimirDecimais` a whole number is written without decimals.
    static QString formatarDecimal(const Decimal &valor, int casas, bool suprimirDecimais, QChar separador);

    // A field value written by type, as the fiscal writers put it into an element.
    struct CampoFormatado {
        QString conteudo;  // the formatted text ("" when the value counts as empty)
        bool vazio = false;  // the value counts as not informed
        bool digitosInvalidos = false;  // tcEsp: the text is not made of decimal digits only
        int min = 0;  // the sizes to check the text against (decimal types count the separator)
        int max = 0;
    };
    // Formats by type: texts trimmed (tcStrOrig unchanged), integers and digit texts zero-padded to
    // min, decimals with the type's places, dates and times in their layout forms; the emptiness
    // rule of each type applies (integers and decimals are empty only as an optional zero).
    static CampoFormatado formatar(TTipoCampo tipo, const QVariant &valor, int min, int max, int ocorrencias,
                                   bool suprimirDecimais, QChar separador);
    // Decimal places of the decimal field types; -1 for the others.
    static int casasDecimais(TTipoCampo tipo);

    // A number as fiscal texts hold it: a point and a comma both separate the decimals, the earlier
    // separators being thousands separators ("1.234,5"); with `inteiroComCasas` the text is digits
    // with `casas` implied places ("12345" with 2 is 123.45). 0 when empty or not a number.
    static Decimal lerDecimal(const QString &conteudo, int casas, bool inteiroComCasas);
    // The digits of the text as a whole number, a leading minus sign kept; 0 when there are none or
    // the number does not fit 32 bits (64 with `de64Bits`).
    static qint64 lerInteiro(const QString &conteudo, bool de64Bits);
};

}  // namespace kivo
