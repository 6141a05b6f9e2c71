/*
 * The displayed text is the only store of the amount: setValor() formats it, valor() parses it
 * again on each call, and unparsable text gives a zero Decimal.
 */
#include "receivables/telas/CampoValor.h"

#include "platform/dialogs/SelecionaAoEntrar.h"
#include "platform/money/NumberFormat.h"

namespace kivo {

CampoValor::CampoValor(const QString &nome, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(nome);
    setAlignment(Qt::AlignRight);
    setValor(Decimal());
    SelecionaAoEntrar::instala(this);
}

Decimal CampoValor::valor() const
{
    return NumberFormat::parse(text()).value_or(Decimal());
}

void CampoValor::setValor(const Decimal &valor)
{
    setText(NumberFormat::money(valor));
}

}  // namespace kivo
