/*
 * Creates GUIDs and converts them to and from upper-case text in braces, with ToString as the one
 * place that sets the format.
 */
#include "access/TUCGUID.h"

#include "platform/money/ConversionError.h"

namespace kivo {

QUuid TUCGUID::NovoGUID()
{
    return QUuid::createUuid();
}

QString TUCGUID::NovoGUIDString()
{
    return ToString(NovoGUID());
}

QString TUCGUID::ToString(const QUuid &guid)
{
    return guid.toString(QUuid::WithBraces).toUpper();
}

QString TUCGUID::ToQuotedString(const QUuid &guid)
{
    return QLatin1Char('\'') + ToString(guid) + QLatin1Char('\'');
}

QUuid TUCGUID::FromString(const QString &texto)
{
    const QUuid guid = QUuid::fromString(texto);
    const bool vazio = texto.compare(ToString(QUuid()), Qt::CaseInsensitive) == 0;
    // Malformed text parses to a null GUID, so null passes just for the zero GUID's own text. The
    // 38 characters are 36 plus two braces.
    if ((guid.isNull() && !vazio) || texto.size() != 38)
        throw ConversionError(QStringLiteral("'%1' is not a valid GUID value").arg(texto));
    return guid;
}

}  // namespace kivo
