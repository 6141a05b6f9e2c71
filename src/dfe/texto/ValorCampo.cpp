/*
 * Converts loosely typed field values to fiscal text and reads numbers back from such text. The
 * small readers (decimal, whole number, date, time) each accept several stored types and answer
 * with an empty result when the value does not fit. The formatter picks the reader that suits the
 * field type, then adds layout, padding and the emptiness flag. The methods keep no state between
 * calls, so they can be used in any order.
 */
#include "dfe/texto/ValorCampo.h"

#include "platform/money/Currency.h"

#include <QRegularExpression>

#include <climits>
#include <limits>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Bool is not in the list, so true is not read as 1: to decimal and inteiro it is no number.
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

// The direct comparison with '0' to '9' matters, because QChar::isDigit would also accept the
// digits of other scripts. An empty text does not count as digits.
bool somenteDigitos(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

QString ValorCampo::texto(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    if (valor.metaType() == QMetaType::fromType<Decimal>())
        return valor.value<Decimal>().toString();
    if (valor.metaType() == QMetaType::fromType<Currency>())
        return valor.value<Currency>().toString();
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
            const qulonglong sem = valor.toULongLong();
            // Above the signed 64-bit maximum toLongLong would wrap to a negative number, so the
            // value gives nothing instead.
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
    // Types that surely fit 64 signed bits take the direct way; the two that may not go through
    // decimal, which holds the range check.
    if (ehInteiro(valor) && valor.typeId() != QMetaType::ULongLong && valor.typeId() != QMetaType::ULong)
        return valor.toLongLong();
    const std::optional<Decimal> numero = decimal(valor);
    // Truncating must change nothing: 12.0 passes as 12, while 12.5 truncates to 12, differs and
    // gives nothing.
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
        return dataHora.isValid() ? dataHora.time() : QTime::fromString(texto, Qt::ISODate);
    }
    default: return {};
    }
}

QDateTime ValorCampo::comOffsetDoTexto(const QDateTime &lido, const QString &texto)
{
    if (!lido.isValid())
        return lido;
    // A time is required before the offset, so the "-05" at the end of a plain date such as
    // 2024-03-05 is not taken for one. A text ending in "Z" does not match either and leaves
    // `lido` as it is.
    static const QRegularExpression comOffset(uR"([T ]\d{2}:\d{2}:\d{2}(?:\.\d+)?([+-])(\d{2}):(\d{2})$)"_s);
    const QRegularExpressionMatch offset = comOffset.match(texto.trimmed());
    if (!offset.hasMatch())
        return lido;
    // For "-03:00" this is (3 * 60 + 0) * 60 = 10800 seconds, applied as -10800. The date and
    // clock time stay the same; only the offset they are read on changes.
    const int segundos = (offset.captured(2).toInt() * 60 + offset.captured(3).toInt()) * 60;
    return QDateTime(lido.date(), lido.time(), Qt::OffsetFromUTC, offset.captured(1) == u"-"_s ? -segundos : segundos);
}

QString ValorCampo::formatarDecimal(const Decimal &valor, int casas, bool suprimirDecimais, QChar separador)
{
    // With suprimirDecimais and two places, 3.00 gives "3" but 3.50 keeps "3.50": the places go
    // only when all of them are zero.
    QString texto = (suprimirDecimais && valor == valor.truncate(0)) ? valor.toString(0) : valor.toString(casas);
    if (separador != QLatin1Char('.'))
        texto.replace(QLatin1Char('.'), separador);
    return texto;
}

int ValorCampo::casasDecimais(TTipoCampo tipo)
{
    switch (tipo) {
    case TTipoCampo::tcDe1: return 1;
    case TTipoCampo::tcDe2: return 2;
    case TTipoCampo::tcDe3: return 3;
    case TTipoCampo::tcDe4: return 4;
    case TTipoCampo::tcDe5: return 5;
    case TTipoCampo::tcDe6: return 6;
    case TTipoCampo::tcDe7: return 7;
    case TTipoCampo::tcDe8: return 8;
    case TTipoCampo::tcDe10: return 10;
    default: return -1;
    }
}

ValorCampo::CampoFormatado ValorCampo::formatar(TTipoCampo tipo, const QVariant &valor, int min, int max,
                                                int ocorrencias, bool suprimirDecimais, QChar separador)
{
    CampoFormatado campo;
    QString &conteudo = campo.conteudo;
    bool &vazio = campo.vazio;
    // There is no default case: a type added to TTipoCampo without a case here would come out with
    // empty text and vazio still false.
    switch (tipo) {
    case TTipoCampo::tcStr:
        conteudo = texto(valor).trimmed();
        vazio = conteudo.isEmpty();
        break;
    case TTipoCampo::tcStrOrig:
        conteudo = texto(valor);
        vazio = conteudo.isEmpty();
        break;
    case TTipoCampo::tcEsp:
        conteudo = texto(valor).trimmed();
        vazio = conteudo.isEmpty();
        // An empty text sets this flag too, so vazio has to be looked at first to tell a missing
        // value from a malformed one.
        campo.digitosInvalidos = !somenteDigitos(conteudo);
        break;
    case TTipoCampo::tcNumStr:
        conteudo = texto(valor).trimmed();
        // Taken before the padding, which turns an empty text into min zeros.
        vazio = conteudo.isEmpty();
        conteudo = conteudo.rightJustified(min, u'0');
        break;
    case TTipoCampo::tcInt:
    case TTipoCampo::tcInt64: {
        std::optional<qint64> numero = inteiro(valor);
        // tcInt is held to 32 bits: a number beyond them is treated like a value that is no number
        // and is written as 0.
        if (numero && tipo == TTipoCampo::tcInt && (*numero < INT_MIN || *numero > INT_MAX))
            numero.reset();
        conteudo = QString::number(numero.value_or(0));
        // Compared before the padding, since "0" with min 3 becomes "000". When ocorrencias is not
        // 0, a zero is a value to be written.
        vazio = conteudo == u"0"_s && ocorrencias == 0;
        conteudo = conteudo.rightJustified(min, u'0');
        break;
    }
    case TTipoCampo::tcDe1:
    case TTipoCampo::tcDe2:
    case TTipoCampo::tcDe3:
    case TTipoCampo::tcDe4:
    case TTipoCampo::tcDe5:
    case TTipoCampo::tcDe6:
    case TTipoCampo::tcDe7:
    case TTipoCampo::tcDe8:
    case TTipoCampo::tcDe10: {
        // A value that is no number counts as zero.
        const Decimal numero = decimal(valor).value_or(Decimal());
        conteudo = formatarDecimal(numero, casasDecimais(tipo), suprimirDecimais, separador);
        // The sizes arrive without the separator, which takes one place more. For 1.5 as tcDe2
        // with min 4, the text is "1.50", min becomes 5 and the padding gives "01.50".
        if (!suprimirDecimais) {
            ++min;
            ++max;
        }
        // The exact value decides, not the rounded text: 0.001 as tcDe2 is written "0.00" and
        // still does not count as empty.
        vazio = numero.isZero() && ocorrencias == 0;
        conteudo = conteudo.rightJustified(min, u'0');
        break;
    }
    case TTipoCampo::tcDat:
    case TTipoCampo::tcDatCFe:
    case TTipoCampo::tcDatVcto:
    case TTipoCampo::tcDatBol:
    case TTipoCampo::tcDatHor:
    case TTipoCampo::tcDatHorCFe: {
        const QDate dia = data(valor);
        // A plain date holds no time of day, so midnight stands in and the date-time layouts still
        // get all their parts.
        const QTime momento = hora(valor).isValid() ? hora(valor) : QTime(0, 0);
        vazio = dia.isNull();
        if (!vazio) {
            switch (tipo) {
            case TTipoCampo::tcDat: conteudo = dia.toString(u"yyyy-MM-dd"_s); break;
            case TTipoCampo::tcDatCFe: conteudo = dia.toString(u"yyyyMMdd"_s); break;
            case TTipoCampo::tcDatVcto: conteudo = dia.toString(u"dd/MM/yyyy"_s); break;
            case TTipoCampo::tcDatBol: conteudo = dia.toString(u"ddMMyyyy"_s); break;
            case TTipoCampo::tcDatHor:
                conteudo = dia.toString(u"yyyy-MM-dd"_s) + u'T' + momento.toString(u"HH:mm:ss"_s);
                break;
            default: conteudo = dia.toString(u"yyyyMMdd"_s) + momento.toString(u"HHmmss"_s); break;
            }
        }
        break;
    }
    case TTipoCampo::tcHor:
    case TTipoCampo::tcHorCFe: {
        const QTime momento = hora(valor);
        // Midnight counts as not informed whatever ocorrencias says; milliseconds are not looked
        // at.
        vazio = !momento.isValid() || (momento.hour() == 0 && momento.minute() == 0 && momento.second() == 0);
        if (!vazio)
            conteudo = momento.toString(tipo == TTipoCampo::tcHor ? u"HH:mm:ss"_s : u"HHmmss"_s);
        break;
    }
    case TTipoCampo::tcBoolStr:
        // False is a value and is written; only an invalid or null variant leaves the text empty.
        if (valor.isValid() && !valor.isNull())
            conteudo = valor.toBool() ? u"true"_s : u"false"_s;
        vazio = conteudo.isEmpty();
        break;
    }
    campo.min = min;
    campo.max = max;
    return campo;
}

Decimal ValorCampo::lerDecimal(const QString &conteudo, int casas, bool inteiroComCasas)
{
    if (conteudo.isEmpty())
        return Decimal();
    if (inteiroComCasas) {
        // Digits with implied places: "1050" with 2 places is 10.50.
        QString digitos = conteudo;
        // The sign is set aside so that the padding and the place count see digits only: "-1050"
        // with 2 places splits into 10 and 50 and reads -10.50.
        const bool negativo = digitos.startsWith(u'-');
        if (negativo)
            digitos.remove(0, 1);
        if (!somenteDigitos(digitos))
            return Decimal();
        digitos = digitos.rightJustified(casas, u'0');
        const QString numero = (negativo ? u"-"_s : QString()) + digitos.left(digitos.size() - casas) + u'.'
                             + digitos.right(casas);
        return Decimal::parse(numero).value_or(Decimal());
    }
    // A point and a comma both separate the decimals; the earlier ones separate thousands.
    QString numero = conteudo;
    // In "1.234.567,89" the comma comes last; the points before it are removed and 1234567.89 is
    // parsed. A single separator counts as the decimal one, so "1.234" is a little over one.
    const qsizetype ultimo = qMax(numero.lastIndexOf(u'.'), numero.lastIndexOf(u','));
    if (ultimo >= 0) {
        QString antes = numero.left(ultimo);
        antes.remove(u'.');
        antes.remove(u',');
        numero = antes + u'.' + numero.mid(ultimo + 1);
    }
    return Decimal::parse(numero).value_or(Decimal());
}

qint64 ValorCampo::lerInteiro(const QString &conteudo, bool de64Bits)
{
    // The digits count, other characters are dropped; a leading minus sign is kept.
    QString digitos;
    for (QChar c : conteudo) {
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    }
    // Only a minus sign that is the very first character counts: "-12/3" gives -123 and "12-3"
    // gives 123.
    if (conteudo.startsWith(u'-'))
        digitos.prepend(u'-');
    // A text without digits and a number out of range both fail the conversion and give 0, so the
    // result does not tell them from a written zero.
    bool ok = false;
    if (de64Bits) {
        const qint64 valor = digitos.toLongLong(&ok);
        return ok ? valor : 0;
    }
    const int valor = digitos.toInt(&ok);
    return ok ? valor : 0;
}

}  // namespace kivo
