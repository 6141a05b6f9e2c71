#pragma once

#include "dfe/texto/TLeitor.h"

namespace kivo {

class TCFeCanc;

// Reads a cancellation CF-e text into a TCFeCanc (cleared first).
class TCFeCancR {
public:
    explicit TCFeCancR(TCFeCanc &AOwner) : CFeCanc(AOwner) {}

    TLeitor Leitor;
    TCFeCanc &CFeCanc;

    bool LerXml();
};

}  // namespace kivo
