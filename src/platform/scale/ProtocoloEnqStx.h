#pragma once

#include "platform/scale/ProtocoloBalanca.h"

namespace kivo {

// The common checkout-scale protocol (Toledo Prix and Filizola style): the host sends ENQ (05h)
// and the scale answers STX (02h), the weight and ETX (03h). The weight is five digits in grams
// ("01250" = 1.250 kg); some scales send it with a decimal separator and a unit ("1,250kg"),
// read as kg. Instead of a weight the scale sends "IIIII" while the weight is unstable, "NNNNN"
// when it is negative and "SSSSS" above its capacity.
class ProtocoloEnqStx : public ProtocoloBalanca {
public:
    QByteArray pedido() const override;
    std::optional<Decimal> interpreta(const QByteArray &recebido) const override;

    // One answer's contents between STX and ETX; nullopt when it is not a weight or a status.
    static std::optional<Decimal> leConteudo(const QByteArray &conteudo);
};

}  // namespace kivo
