/*
 * Keeps the QString beside what(), so message() needs no decoding.
 */
#include "platform/reports/ReportError.h"

namespace kivo {

ReportError::ReportError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

}  // namespace kivo
