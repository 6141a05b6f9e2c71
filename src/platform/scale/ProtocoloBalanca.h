#pragma once

#include "platform/money/Decimal.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace kivo {

// How one family of scales is asked for a weight and how its answer reads.
class ProtocoloBalanca {
public:
    virtual ~ProtocoloBalanca();

    // The bytes that ask the scale for a weight.
    virtual QByteArray pedido() const = 0;
    // The first complete, well-formed answer in what has arrived so far: the weight in kg, or a
    // StatusPeso code (unstable, negative, overweight). nullopt while none has arrived; broken
    // frames are passed over.
    virtual std::optional<Decimal> interpreta(const QByteArray &recebido) const = 0;

    // The protocol a model of TNexoBALModelo speaks; nullptr for balNenhum and for a model whose
    // protocol this program does not speak.
    static std::unique_ptr<ProtocoloBalanca> doModelo(int modelo);
};

}  // namespace kivo
