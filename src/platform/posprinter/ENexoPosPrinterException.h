#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// Failures of the receipt printer (port, device, tag content), with the Portuguese text
// the operator sees.
class ENexoPosPrinterException : public std::runtime_error {
public:
    explicit ENexoPosPrinterException(const QString &mensagem);
    QString mensagem() const;
};

}  // namespace kivo
