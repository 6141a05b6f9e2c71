#include "platform/scale/ProtocoloBalanca.h"

#include "platform/scale/BalancaTipos.h"
#include "platform/scale/ProtocoloEnqStx.h"
#include "platform/scale/ProtocoloToledoStatus.h"

namespace kivo {

ProtocoloBalanca::~ProtocoloBalanca() = default;

std::unique_ptr<ProtocoloBalanca> ProtocoloBalanca::doModelo(int modelo)
{
    switch (modelo) {
    case balNenhum:
    case balMagellan:  // scanner-scale with a command set of its own
        return nullptr;
    case balToledo2090:
    case balToledo2180:
    case balToledo9091_8530_8540:
        return std::make_unique<ProtocoloToledoStatus>();
    default:
        if (modelo < 0 || modelo > TNexoBALUltimoModelo)
            return nullptr;
        // The checkout scales of the other makers answer ENQ with STX, the weight and ETX.
        return std::make_unique<ProtocoloEnqStx>();
    }
}

}  // namespace kivo
