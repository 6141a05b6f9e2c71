/*
 * Adds up a plan's instalments and derives its receivable type, both worked out afresh from the
 * public fields at each call.
 */
#include "app/PlanoParcelas.h"

namespace kivo {

Currency PlanoParcelas::total() const
{
    Currency soma;
    for (const Parcela &p : parcelas)
        soma += p.valor;
    return soma;
}

QString PlanoParcelas::tipo() const
{
    if (opcao == u"Q")
        return QStringLiteral("C");
    if (opcao == u"E")
        return QStringLiteral("R");
    // "F" and "C" end here, as does a kind the code does not know.
    return QStringLiteral("T");
}

}  // namespace kivo
