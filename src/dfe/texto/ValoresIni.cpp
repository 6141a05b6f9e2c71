#include "dfe/texto/ValoresIni.h"

#include "dfe/tabelas/Conversao.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QDate diaZero(1899, 12, 30);

}  // namespace

QString ValoresIni::TextoDecimal(const Decimal &valor)
{
    QString texto = valor.toString();
    texto.replace(u'.', u',');
    return texto;
}

QString ValoresIni::TextoData(const QDate &data)
{
    return (data.isValid() ? data : diaZero).toString(u"dd/MM/yyyy"_s);
}

QString ValoresIni::TextoDataHora(const QDateTime &dataHora)
{
    if (!dataHora.isValid())
        return TextoData(QDate());
    // Nothing is lost by leaving midnight out, since LerDataHora gives a date without a time
    // 00:00.
    if (dataHora.time() == QTime(0, 0))
        return TextoData(dataHora.date());
    return TextoDataHoraFixa(dataHora);
}

QString ValoresIni::TextoDataHoraFixa(const QDateTime &dataHora)
{
    if (!dataHora.isValid())
        return TextoData(QDate()) + u" 00:00:00"_s;
    return TextoData(dataHora.date()) + u' ' + dataHora.time().toString(u"HH:mm:ss"_s);
}

std::optional<Decimal> ValoresIni::LerDecimal(const QString &texto)
{
    QString numero = texto.trimmed();
    numero.replace(u',', u'.');
    while (numero.count(u'.') > 1)
        numero.remove(numero.indexOf(u'.'), 1);
    return Decimal::parse(numero);
}

std::optional<QDateTime> ValoresIni::LerDataHora(const QString &texto)
{
    QString valor = texto.trimmed();
    // The result has two empty forms: a null QDateTime means that no date was informed,
    // std::nullopt that the text could not be read.
    if (valor.isEmpty() || valor == u"0"_s)
        return QDateTime();
    static const QRegularExpression fuso(u"(Z|[+-]\\d\\d:\\d\\d)$"_s);
    static const QRegularExpression soHora(u"^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"_s);
    static const QRegularExpression dataHora(
        u"^(\\d{1,4})[./-](\\d{1,2})[./-](\\d{1,4})(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?$"_s);
    // The offset's own "-" would otherwise pass for a date separator.
    const QRegularExpressionMatch comFuso = fuso.match(valor);
    // The offset is dropped, not applied, so the clock time stays as written.
    if (comFuso.hasMatch() && valor.size() > comFuso.capturedLength())
        valor = valor.left(comFuso.capturedStart()).trimmed();

    const QRegularExpressionMatch hora = soHora.match(valor);
    if (hora.hasMatch()) {
        const QTime t(hora.captured(1).toInt(), hora.captured(2).toInt(), hora.captured(3).toInt());
        if (!t.isValid())
            return std::nullopt;
        return QDateTime(diaZero, t);
    }
    const QRegularExpressionMatch m = dataHora.match(valor);
    if (!m.hasMatch())
        return std::nullopt;
    int dia = m.captured(1).toInt();
    const int mes = m.captured(2).toInt();
    int ano = m.captured(3).toInt();
    int digitosAno = int(m.capturedLength(3));
    // "2024-03-05" arrives as day 2024 and year 5 and is swapped. The digit count is set to 4
    // because the third group had two digits, which would otherwise add 2000 to the year.
    if (m.capturedLength(1) == 4) {
        std::swap(dia, ano);
        digitosAno = 4;
    }
    // Short years belong to this century: 24 is 2024 and 99 is 2099. Three digits are refused.
    if (digitosAno <= 2)
        ano += 2000;
    else if (digitosAno != 4)
        return std::nullopt;
    const QDate data(ano, mes, dia);
    const QTime t = m.capturedLength(4) > 0 ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
                                            : QTime(0, 0);
    if (!data.isValid() || !t.isValid())
        return std::nullopt;
    if (data == diaZero && t == QTime(0, 0))
        return QDateTime();
    return QDateTime(data, t);
}

QString ValoresIni::Contador(int numero, int largura)
{
    return QString::number(numero).rightJustified(largura, u'0').left(largura);
}

int ValoresIni::CodigoUF(const QString &sigla)
{
    const QString procurada = sigla.trimmed().toUpper();
    if (procurada.size() != 2)
        return 0;
    // Searching through CodigoUFParaSigla keeps the two directions on the same table.
    for (int codigo = 11; codigo <= 53; ++codigo)
        if (CodigoUFParaSigla(codigo) == procurada)
            return codigo;
    return 0;
}

}  // namespace kivo
