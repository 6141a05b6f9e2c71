/*
 * Keeps the message as QString beside what(), with any answer's status and body.
 */
#include "platform/http/HttpError.h"

namespace kivo {

HttpError::HttpError(Kind kind, const QString &message, int status, const QByteArray &body)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_status(status), m_body(body)
{
}

}  // namespace kivo
