#pragma once

#include "dfe/ENexoDFeException.h"

namespace kivo {

// A failed step of an HTTP request-response.
class ENexoWinReqResp : public ENexoDFeException {
public:
    using ENexoDFeException::ENexoDFeException;
};

}  // namespace kivo
