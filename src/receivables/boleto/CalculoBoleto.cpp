/*
 * Turns a title's bank, due date, value and free field into the barcode, and the barcode into the
 * line a payer types. codigoBarras assembles 43 digits and inserts the general check digit;
 * linhaDigitavel rearranges the finished 44 without recomputing that digit. Malformed input throws
 * ErroContasReceber, except in somenteDigitos, which drops other characters silently.
 */
#include "receivables/boleto/CalculoBoleto.h"

#include "receivables/ErroContasReceber.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

void exigeDigitos(const QString &texto)
{
    // isDigit also accepts digits of other scripts, so the upper bound restricts the text to 0 to
    // 9. Empty text passes.
    for (QChar c : texto)
        if (!c.isDigit() || c.unicode() > u'9')
            throw ErroContasReceber(u"Boleto: valor não numérico: "_s + texto);
}

}  // namespace

int CalculoBoleto::modulo10(const QString &digitos)
{
    exigeDigitos(digitos);
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int produto = digitos.at(i).digitValue() * peso;
        // A product of 18 counts as 1 + 8 = 9. For 12345 the sum is 1 + 4 + 6 + 2 + 2 = 15, giving
        // digit 5; the outer % 10 below turns 10 into 0.
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

int CalculoBoleto::restoModulo11(const QString &digitos, int pesoMaximo)
{
    exigeDigitos(digitos);
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma % 11;
}

int CalculoBoleto::digitoCodigoBarras(const QString &digitos43)
{
    const int dv = 11 - restoModulo11(digitos43, 9);
    return (dv == 0 || dv == 10 || dv == 11) ? 1 : dv;
}

int CalculoBoleto::fatorVencimento(const QDate &vencimento)
{
    static const QDate base(1997, 10, 7);
    if (!vencimento.isValid() || vencimento < base)
        throw ErroContasReceber(u"Boleto: data de vencimento inválida para o fator de vencimento."_s);
    const qint64 dias = base.daysTo(vencimento);
    if (dias < 1000)
        return int(dias);
    // Keeps the factor within four digits: 21/02/2025 is day 9999 and stays 9999, while the next
    // day is 10000 and becomes 1000.
    return int(1000 + (dias - 1000) % 9000);
}

QString CalculoBoleto::zeros(const QString &texto, int tamanho, const QString &campo)
{
    const QString d = texto.trimmed();
    exigeDigitos(d);
    if (d.size() > tamanho)
        throw ErroContasReceber(u"Boleto: %1 maior que %2 dígitos: %3"_s.arg(campo).arg(tamanho).arg(d));
    // Empty text comes out as all zeros, so a blank field is not reported.
    return d.rightJustified(tamanho, u'0');
}

QString CalculoBoleto::codigoBarras(const QString &banco, const QDate &vencimento, const Decimal &valor,
                                    const QString &campoLivre)
{
    if (campoLivre.size() != 25)
        throw ErroContasReceber(u"Boleto: campo livre com %1 dígitos em vez de 25."_s.arg(campoLivre.size()));
    if (valor.sign() < 0)
        throw ErroContasReceber(u"Boleto: valor negativo."_s);
    // Rounding precedes the conversion to cents: 12.345 becomes 12.35, then 1235. More than ten
    // digits of cents is refused by zeros below.
    const qint64 centavos = (valor.roundHalfAwayFromZero(2) * Decimal(100)).toInt64();
    const QString semDigito = zeros(banco, 3, u"banco"_s) + u'9'
        + QString::number(fatorVencimento(vencimento)).rightJustified(4, u'0')
        + zeros(QString::number(centavos), 10, u"valor"_s) + campoLivre;
    exigeDigitos(semDigito);
    // The check digit covers all 43 digits and goes in fifth place, after bank and currency.
    return semDigito.left(4) + QString::number(digitoCodigoBarras(semDigito)) + semDigito.mid(4);
}

QString CalculoBoleto::linhaDigitavel(const QString &cb)
{
    if (cb.size() != 44)
        throw ErroContasReceber(u"Boleto: código de barras com %1 dígitos em vez de 44."_s.arg(cb.size()));
    exigeDigitos(cb);
    // The free field starts at index 19, after bank and currency (4), check digit (1), factor and
    // value (14).
    const QString livre = cb.mid(19, 25);
    const QString c1 = cb.left(4) + livre.left(5);
    const QString c2 = livre.mid(5, 10);
    const QString c3 = livre.mid(15, 10);
    // The first group has 9 digits plus its check digit, the next two 10 plus theirs; with the
    // general digit and the last 14 that makes 47.
    const QString g1 = c1 + QString::number(modulo10(c1));
    const QString g2 = c2 + QString::number(modulo10(c2));
    const QString g3 = c3 + QString::number(modulo10(c3));
    return g1.left(5) + u'.' + g1.mid(5) + u' ' + g2.left(5) + u'.' + g2.mid(5) + u' ' + g3.left(5) + u'.'
        + g3.mid(5) + u' ' + cb.at(4) + u' ' + cb.mid(5, 14);
}

QString CalculoBoleto::somenteDigitos(const QString &texto)
{
    QString d;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            d.append(c);
    return d;
}

}  // namespace kivo
