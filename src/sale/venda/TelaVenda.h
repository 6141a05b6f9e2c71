#pragma once

#include <QString>

#include <optional>

namespace kivo {

// What the sale rules ask of the sale screen: focus, the finish action, the variant and serial
// dialogs. Each default does nothing (no dialog: no choice), so the rules run without a window.
class TelaVenda {
public:
    virtual ~TelaVenda();

    virtual void focaCodigo() {}
    virtual void focaQuantidade() {}
    // F5, the finish action of the sale screen.
    virtual void finalizaVenda() {}
    // The variant dialog `TFormGrade` over the product's variants: the chosen variant's CODIGO,
    // 0 when none was chosen.
    virtual int escolheGrade(int produto);
    // The serial dialog `TFormSerial`: the serial number typed, nullopt when cancelled.
    virtual std::optional<QString> informaSerial();
    // The weight of a weighed product that no scale reads, typed by the operator: the text
    // typed (empty when the operator gave none); nullopt when this screen does not ask, and the
    // quantity stays as it is.
    virtual std::optional<QString> informaPeso() { return std::nullopt; }
};

}  // namespace kivo
