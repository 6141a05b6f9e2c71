#pragma once

#include "dfe/ENexoDFeException.h"

namespace kivo {

// The SAT driver's errors; the message is the text shown to the operator.
class ENexoSATErro : public ENexoDFeException {
public:
    using ENexoDFeException::ENexoDFeException;
};

}  // namespace kivo
