#pragma once

#include <QtGlobal>

namespace kivo {

// The kind of a field of the DOM writer and of the typed reading of a node (CriarElementoCampo,
// ConteudoNoTipado), one byte, numbered as stored.
enum class TTipoConteudoNo : quint8 {
    tcStr = 0,  // text, trimmed
    tcInt = 1,  // 32-bit integer
    tcInt64 = 2,  // 64-bit integer
    tcDat = 3,  // YYYY-MM-DD
    tcDatHor = 4,  // YYYY-MM-DDThh:nn:ss
    tcEsp = 5,  // digits only
    tcDe2 = 6,  // decimals with 2, 3, 4, 5, 6, 7, 8 and 10 places
    tcDe3 = 7,
    tcDe4 = 8,
    tcDe5 = 9,
    tcDe6 = 10,
    tcDe7 = 11,
    tcDe8 = 12,
    tcDe10 = 13,
    tcHor = 14,  // hh:nn:ss
    tcDatCFe = 15,  // YYYYMMDD
    tcHorCFe = 16,  // hhnnss
    tcDatVcto = 17,  // DD/MM/YYYY
    tcDatGeral = 18,  // written without a value; read by the date rule
    tcBoolStr = 19,  // "true" / "false"
    tcStrOrig = 20,  // text unchanged
    tcNumStr = 21,  // digits text zero-padded to the minimum size
    tcDatUSA = 22,  // written without a value; read as MM/DD/YYYY
};

// The name the NF-e side uses for the same kinds.
using TTipoCampoXml = TTipoConteudoNo;

}  // namespace kivo
