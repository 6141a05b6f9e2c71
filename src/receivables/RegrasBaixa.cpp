/*
 * Pure calculations on the values passed in, with no state or database access. Entry fields are
 * converted and checked before a save; balance and state are worked out from the totals.
 */
#include "receivables/RegrasBaixa.h"

using namespace Qt::StringLiterals;

namespace kivo {

Decimal RegrasBaixa::valorDoPercentual(const Decimal &percentual, const Decimal &base)
{
    // 2.5% of 199.90 is 4.9975, rounded to 5.00.
    return R2((percentual * base).divide(Decimal(100), 6));
}

Decimal RegrasBaixa::percentualDoValor(const Decimal &valor, const Decimal &base)
{
    if (base.isZero())
        return Decimal();
    return (valor * Decimal(100)).divide(base, 4);
}

std::optional<QString> RegrasBaixa::valida(const Recebimento &r)
{
    if (r.plano <= 0)
        return u"Digite PLANO DE CONTAS!"_s;
    if (r.conta <= 0)
        return u"Configure a conta caixa no cadastro de empresa!"_s;
    if (!r.data.isValid())
        return u"Digite DATA DE  PAGAMENTO!"_s;
    // The form lets these be typed below zero; a negative receipt would raise the balance.
    if (r.juros.sign() < 0 || r.percJuros.sign() < 0 || r.desconto.sign() < 0 || r.percDesconto.sign() < 0
        || r.valorRecebido.sign() < 0)
        return u"Juros, desconto e valor recebido não podem ser negativos!"_s;
    if (r.saldo() < R2(r.valorRecebido))
        return u"VALOR RECEBIDO não pode ser maior que valor da conta!"_s;
    // A receipt of zero passes when the discount alone clears the balance.
    if (r.saldo().sign() > 0 && r.valorRecebido.sign() <= 0)
        return u"Digite o valor Recebido!"_s;
    return std::nullopt;
}

Decimal RegrasBaixa::restante(const Decimal &valor, const Decimal &recebido, const Decimal &juros, const Decimal &desconto)
{
    // With 100 owed, 60 received, 5 interest and 2 discount, 57 leaves the balance and 43 remains.
    return valor - (recebido - juros + desconto);
}

QString RegrasBaixa::situacao(const Decimal &restante)
{
    // A rounded balance of 0.01 or below, negative included, gives 'T'; 0.02 gives 'P'.
    return R2(restante) <= Decimal::fromUnscaled(1, 2) ? u"T"_s : u"P"_s;
}

}  // namespace kivo
