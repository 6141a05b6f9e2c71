/*
 * Turns the limit, the total bought and the balance into the labelled texts of the page, all
 * through one money format; the balance is worked out at each call, not stored.
 */
#include "customers/ResumoCredito.h"

#include "platform/money/NumberFormat.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {
QString reais(const Decimal &v) { return NumberFormat::format(u"R$,0.00", v); }
}  // namespace

QString ResumoCredito::textoCredito() const { return u"Vlr. Crédito.: "_s + reais(limite); }
QString ResumoCredito::textoComprado() const { return u"Vlr. Comprado.: "_s + reais(comprado); }
QString ResumoCredito::textoSaldo() const { return u"Vlr. Saldo.: "_s + reais(saldo()); }

}  // namespace kivo
