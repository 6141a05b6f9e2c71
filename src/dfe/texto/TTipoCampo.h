#pragma once

#include <QtGlobal>

namespace kivo {

// Field types of the text XML writer and reader.
enum class TTipoCampo : quint8 {
    tcStr,        // text, trimmed
    tcInt,        // 32-bit integer, zero-padded to the minimum size
    tcDat,        // YYYY-MM-DD
    tcDatHor,     // YYYY-MM-DDThh:mm:ss (no zone)
    tcEsp,        // digits only
    tcDe2,        // decimals with exactly 2, 3 ... places
    tcDe3,
    tcDe4,
    tcDe5,
    tcDe6,
    tcDe7,
    tcDe8,
    tcDe10,
    tcHor,        // hh:mm:ss
    tcDatCFe,     // YYYYMMDD
    tcHorCFe,     // hhmmss
    tcDatVcto,    // DD/MM/YYYY
    tcDatHorCFe,  // YYYYMMDDhhmmss
    tcBoolStr,    // "true" / "false"
    tcStrOrig,    // text unchanged
    tcNumStr,     // digits text zero-padded to the minimum size
    tcInt64,      // 64-bit integer
    tcDe1,
    tcDatBol,     // DDMMYYYY
};

}  // namespace kivo
