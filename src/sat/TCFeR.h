#pragma once

#include "dfe/texto/TLeitor.h"

namespace kivo {

class TCFe;

// Reads CF-e XML text into a TCFe: the signed CF-e of the device (which replaces the whole
// document) or an application-mode text (merged in: its items and payments are appended).
// Missing groups and fields leave the document's values; nothing is validated.
class TCFeR {
public:
    explicit TCFeR(TCFe &AOwner) : CFe(AOwner) {}

    TLeitor Leitor;
    TCFe &CFe;

    bool LerXml();
};

}  // namespace kivo
