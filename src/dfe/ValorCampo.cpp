/*
 * Turns the loosely typed QVariant of a field into text, an exact decimal, a whole number, a date
 * or a time, and writes a decimal out with a given number of places. The readers choose a branch
 * by the stored type and answer with an empty string, nullopt or a null date or time when the
 * value does not fit, so callers have to test the result. The whole-number reader falls back on
 * the decimal one, which keeps the rules for ranges and number texts in one place. Nothing is kept
 * between calls.
 */
#include "dfe/ValorCampo.h"

#include "platform/money/Currency.h"

#include <limits>

namespace kivo {

namespace {

// Bool is not in the list, so decimal() and inteiro() give nothing for it.
bool ehInteiro(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool ehDataZero(const QDate &data) { return data == QDate(1899, 12, 30); }

}  // namespace

QString ValorCampo::texto(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    if (valor.metaType() == QMetaType::fromType<Decimal>())
        return valor.value<Decimal>().toString();
    if (valor.metaType() == QMetaType::fromType<Currency>())
        return valor.value<Currency>().toString();
    // Shortest text that reads back as the same double, so a double 0.1 is written "0.1" without
    // binary noise.
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(Qt::ISODate);
    return valor.toString();
}

std::optional<Decimal> ValorCampo::decimal(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    if (valor.metaType() == QMetaType::fromType<Decimal>())
        return valor.value<Decimal>();
    if (valor.metaType() == QMetaType::fromType<Currency>())
        return valor.value<Currency>().toDecimal();
    if (ehInteiro(valor)) {
        if (valor.typeId() == QMetaType::ULongLong || valor.typeId() == QMetaType::ULong) {
            // toLongLong() below is signed: 9223372036854775808 would come out negative, so
            // anything above 9223372036854775807 is turned away first.
            const qulonglong sem = valor.toULongLong();
            if (sem > qulonglong(std::numeric_limits<qint64>::max()))
                return std::nullopt;
        }
        return Decimal(valor.toLongLong());
    }
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float) {
        try {
            return Decimal::fromDouble(valor.toDouble(), Decimal::MaxScale);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }
    if (valor.typeId() == QMetaType::QString)
        return Decimal::parse(valor.toString().trimmed());
    return std::nullopt;
}

std::optional<qint64> ValorCampo::inteiro(const QVariant &valor)
{
    // The two types that can exceed qint64 skip this shortcut and go through the range check in
    // decimal().
    if (ehInteiro(valor) && valor.typeId() != QMetaType::ULongLong && valor.typeId() != QMetaType::ULong)
        return valor.toLongLong();
    const std::optional<Decimal> numero = decimal(valor);
    // A number equal to its own truncation has no fraction: "12.00" gives 12, "12.5" gives
    // nothing.
    if (!numero || *numero != numero->truncate(0))
        return std::nullopt;
    try {
        return numero->toInt64();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QDate ValorCampo::data(const QVariant &valor)
{
    QDate resultado;
    switch (valor.typeId()) {
    case QMetaType::QDateTime: resultado = valor.toDateTime().date(); break;
    case QMetaType::QDate: resultado = valor.toDate(); break;
    case QMetaType::QString: {
        const QString texto = valor.toString().trimmed();
        resultado = QDateTime::fromString(texto, Qt::ISODate).date();
        // Text that gives no date as a date-time gets a second try as a plain ISO date.
        if (!resultado.isValid())
            resultado = QDate::fromString(texto, Qt::ISODate);
        break;
    }
    default: break;
    }
    if (!resultado.isValid() || ehDataZero(resultado))
        return {};
    return resultado;
}

QTime ValorCampo::hora(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDateTime: return valor.toDateTime().time();
    case QMetaType::QTime: return valor.toTime();
    case QMetaType::QString: {
        const QString texto = valor.toString().trimmed();
        const QDateTime dataHora = QDateTime::fromString(texto, Qt::ISODate);
        // Text such as "14:30:00" is not a date-time and is read as a bare time.
        return dataHora.isValid() ? dataHora.time() : QTime::fromString(texto, Qt::ISODate);
    }
    default: return {};
    }
}

QString ValorCampo::formatarDecimal(const Decimal &valor, int casas, bool suprimirDecimais, QChar separador)
{
    // With suprimirDecimais and two places, 5.00 becomes "5" but 5.10 stays "5.10": only a zero
    // fraction is dropped.
    QString texto = (suprimirDecimais && valor == valor.truncate(0)) ? valor.toString(0) : valor.toString(casas);
    if (separador != QLatin1Char('.'))
        texto.replace(QLatin1Char('.'), separador);
    return texto;
}

}  // namespace kivo
