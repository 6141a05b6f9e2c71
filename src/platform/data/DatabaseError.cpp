/*
 * Fills the exception's UTF-8 what() and keeps both texts as QString too.
 */
#include "platform/data/DatabaseError.h"

namespace kivo {

DatabaseError::DatabaseError(const QString &message, const QString &driverText)
    : std::runtime_error(message.toStdString()), m_message(message), m_driverText(driverText)
{
}

}  // namespace kivo
