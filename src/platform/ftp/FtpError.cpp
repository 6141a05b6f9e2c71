/*
 * Builds the exception, keeping its text both as what() and QString.
 */
#include "platform/ftp/FtpError.h"

namespace kivo {

FtpError::FtpError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

}  // namespace kivo
