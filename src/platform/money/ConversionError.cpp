/*
 * Builds the errors for text that is not a number, giving the base class UTF-8 bytes for what()
 * while m_message keeps the original QString.
 */
#include "platform/money/ConversionError.h"

namespace kivo {

ConversionError::ConversionError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

ConversionError ConversionError::invalidInteger(QStringView text)
{
    return ConversionError(u'\'' + text.toString() + QStringLiteral("' is not a valid integer value"));
}

ConversionError ConversionError::invalidNumber(QStringView text)
{
    return ConversionError(u'\'' + text.toString() + QStringLiteral("' is not a valid floating point value"));
}

}  // namespace kivo
