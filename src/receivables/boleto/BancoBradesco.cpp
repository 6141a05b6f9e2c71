/*
 * Builds Bradesco's printed own number and the free field of its barcode. Both pad their parts
 * with CalculoBoleto::zeros, which throws on a part that is too long or not numeric, so the fixed
 * widths hold.
 */
#include "receivables/boleto/BancoBradesco.h"

#include "receivables/boleto/CalculoBoleto.h"
#include "receivables/boleto/Cedente.h"
#include "receivables/boleto/TituloBoleto.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString BancoBradesco::digitoNossoNumero(const QString &carteira2, const QString &nossoNumero11)
{
    // Wallet 09 with number 00000000001 sums to 9*7 + 1*2 = 65, remainder 10, digit 1. Remainders
    // 0 and 1 would give 11 and 10, two characters, hence their own cases.
    const int resto = CalculoBoleto::restoModulo11(carteira2 + nossoNumero11, 7);
    if (resto == 0)
        return u"0"_s;
    if (resto == 1)
        return u"P"_s;
    return QString::number(11 - resto);
}

QString BancoBradesco::nossoNumeroImpresso(const TituloBoleto &t, const Cedente &) const
{
    const QString carteira = CalculoBoleto::zeros(t.carteira, 2, u"carteira"_s);
    const QString nn = CalculoBoleto::zeros(t.nossoNumero, 11, u"nosso número"_s);
    return carteira + u'/' + nn + u'-' + digitoNossoNumero(carteira, nn);
}

QString BancoBradesco::campoLivre(const TituloBoleto &t, const Cedente &c) const
{
    return CalculoBoleto::zeros(c.agencia, 4, u"agência"_s) + CalculoBoleto::zeros(t.carteira, 2, u"carteira"_s)
        + CalculoBoleto::zeros(t.nossoNumero, 11, u"nosso número"_s) + CalculoBoleto::zeros(c.conta, 7, u"conta"_s)
        + u'0';
}

}  // namespace kivo
