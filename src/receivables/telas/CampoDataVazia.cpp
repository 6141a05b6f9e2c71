/*
 * Turns masked text into a QDate and back; a half-typed date such as 31/1 fails to parse, giving
 * an invalid QDate, which setDate() shows as blank.
 */
#include "receivables/telas/CampoDataVazia.h"

namespace kivo {

CampoDataVazia::CampoDataVazia(const QString &nome, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(nome);
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QDate CampoDataVazia::date() const
{
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

void CampoDataVazia::setDate(const QDate &data)
{
    setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

}  // namespace kivo
