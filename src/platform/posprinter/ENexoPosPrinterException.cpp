/*
 * Stores the message as UTF-8 in std::runtime_error and decodes it again from what().
 */
#include "platform/posprinter/ENexoPosPrinterException.h"

namespace kivo {

ENexoPosPrinterException::ENexoPosPrinterException(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString())
{
}

QString ENexoPosPrinterException::mensagem() const { return QString::fromUtf8(what()); }

}  // namespace kivo
