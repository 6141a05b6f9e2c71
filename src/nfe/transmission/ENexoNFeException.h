#pragma once

#include "dfe/ENexoDFeException.h"

namespace kivo {

// The exception of the NF-e component and its batch.
class ENexoNFeException : public ENexoDFeException {
public:
    using ENexoDFeException::ENexoDFeException;
};

}  // namespace kivo
