/*
 * A line edit masked for day, month and four-digit year; text that does not parse reads as an
 * invalid QDate, and setting one empties it.
 */
#include "receivables/telas/CampoData.h"

namespace kivo {

CampoData::CampoData(const QString &nome, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(nome);
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QDate CampoData::date() const
{
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

void CampoData::setDate(const QDate &data)
{
    setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

}  // namespace kivo
