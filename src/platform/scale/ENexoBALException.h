#pragma once

#include <QString>

#include <stdexcept>

namespace kivo {

// Failures of the scale (settings, port, communication), with the Portuguese text the
// operator sees.
class ENexoBALException : public std::runtime_error {
public:
    explicit ENexoBALException(const QString &mensagem);
    QString mensagem() const;
};

}  // namespace kivo
