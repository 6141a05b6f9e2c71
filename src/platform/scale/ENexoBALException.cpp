/*
 * Carries the message through std::runtime_error as UTF-8, so accented letters survive what().
 */
#include "platform/scale/ENexoBALException.h"

namespace kivo {

ENexoBALException::ENexoBALException(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString())
{
}

QString ENexoBALException::mensagem() const { return QString::fromUtf8(what()); }

}  // namespace kivo
