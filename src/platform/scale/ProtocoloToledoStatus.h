#pragma once

#include "platform/scale/ProtocoloBalanca.h"

namespace kivo {

// The Toledo indicators' status-word output (2090, 2180, 9091, 8530, 8540), sent on request
// (ENQ) or continuously:
//   STX, status word A, B, C, 6 digits of displayed weight, 6 digits of tare, CR [, checksum]
// Word A, bits 0-2: the decimal point (0 = x100, 1 = x10, 2 = none, 3 to 7 = 1 to 5 decimals).
// Word B: bit 1 negative, bit 2 out of range, bit 3 in motion. Bit 5 of each word is always 1
// and bit 7 may carry parity.
class ProtocoloToledoStatus : public ProtocoloBalanca {
public:
    QByteArray pedido() const override;
    std::optional<Decimal> interpreta(const QByteArray &recebido) const override;
};

}  // namespace kivo
