/*
 * Builds Banco do Brasil's own number and free field, whose shape depends on the length of the
 * agreement. nossoNumero joins agreement and sequence, and the other methods tell the two shapes
 * apart by its size, 17 or 11 digits.
 */
#include "receivables/boleto/BancoBrasil.h"

#include "receivables/ErroContasReceber.h"
#include "receivables/boleto/CalculoBoleto.h"
#include "receivables/boleto/Cedente.h"
#include "receivables/boleto/TituloBoleto.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Punctuation is removed before counting, so a masked agreement is accepted if its digits number
// 4, 6 or 7.
QString convenioDe(const Cedente &c)
{
    const QString convenio = CalculoBoleto::somenteDigitos(c.convenio);
    if (convenio.size() != 4 && convenio.size() != 6 && convenio.size() != 7)
        throw ErroContasReceber(u"Banco do Brasil: o convênio deve ter 4, 6 ou 7 dígitos."_s);
    return convenio;
}

}  // namespace

QString BancoBrasil::digitoModulo11(const QString &digitos)
{
    // The argument must hold digits alone, as nothing is checked here. For 12345678901 the sum is
    // 252, remainder 10, so the result is "X".
    int soma = 0;
    int peso = 9;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int resto = soma % 11;
    return resto == 10 ? u"X"_s : QString::number(resto);
}

QString BancoBrasil::nossoNumero(const TituloBoleto &t, const Cedente &c) const
{
    const QString convenio = convenioDe(c);
    // 7 digits: 17 in all; 4 or 6: 11 in all.
    const int sequencia = convenio.size() == 7 ? 10 : 11 - int(convenio.size());
    return convenio + CalculoBoleto::zeros(t.nossoNumero, sequencia, u"nosso número"_s);
}

QString BancoBrasil::nossoNumeroImpresso(const TituloBoleto &t, const Cedente &c) const
{
    const QString nn = nossoNumero(t, c);
    if (nn.size() == 17)
        return nn;
    return nn + u'-' + digitoModulo11(nn);
}

QString BancoBrasil::campoLivre(const TituloBoleto &t, const Cedente &c) const
{
    const QString nn = nossoNumero(t, c);
    const QString carteira = CalculoBoleto::zeros(t.carteira, 2, u"carteira"_s);
    // Both shapes fill 25 digits: 6 + 17 + 2 here, 11 + 4 + 8 + 2 below.
    if (nn.size() == 17)
        return u"000000"_s + nn + carteira;
    return nn + CalculoBoleto::zeros(c.agencia, 4, u"agência"_s) + CalculoBoleto::zeros(c.conta, 8, u"conta"_s) + carteira;
}

}  // namespace kivo
