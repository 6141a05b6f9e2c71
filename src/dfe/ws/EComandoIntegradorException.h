#pragma once

#include "dfe/ENexoDFeException.h"

namespace kivo {

// A failure of the file exchange with the integrator (request not written, no answer in time).
class EComandoIntegradorException : public ENexoDFeException {
public:
    using ENexoDFeException::ENexoDFeException;
};

}  // namespace kivo
