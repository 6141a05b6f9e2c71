#pragma once

#include "dfe/ENexoDFeException.h"

namespace kivo {

// An integrator client failure (an empty answer, no method).
class EIntegradorException : public ENexoDFeException {
public:
    using ENexoDFeException::ENexoDFeException;
};

}  // namespace kivo
