#pragma once

#include "dfe/ENexoDFeException.h"

namespace kivo {

// The exception of the event batch.
class EventoException : public ENexoDFeException {
public:
    using ENexoDFeException::ENexoDFeException;
};

}  // namespace kivo
