/*
 * Builds CECRED's 17-digit own number and embeds that same text in the free field, so what is
 * printed and what is scanned agree.
 */
#include "receivables/boleto/BancoCecred.h"

#include "receivables/boleto/CalculoBoleto.h"
#include "receivables/boleto/Cedente.h"
#include "receivables/boleto/TituloBoleto.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString BancoCecred::nossoNumeroImpresso(const TituloBoleto &t, const Cedente &c) const
{
    // Account and digit are joined before padding: 12345 with digit 6 becomes 00123456.
    return CalculoBoleto::zeros(c.conta + c.contaDigito.trimmed(), 8, u"conta"_s)
        + CalculoBoleto::zeros(t.nossoNumero, 9, u"nosso número"_s);
}

QString BancoCecred::campoLivre(const TituloBoleto &t, const Cedente &c) const
{
    return CalculoBoleto::zeros(c.convenio, 6, u"convênio"_s) + nossoNumeroImpresso(t, c)
        + CalculoBoleto::zeros(t.carteira, 2, u"carteira"_s);
}

}  // namespace kivo
