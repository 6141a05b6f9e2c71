#pragma once

#include "nfe/printouts/TfrlDANFeEventoRL.h"

namespace kivo {

// The event printout on a portrait page: header, the note's data read from the key, the event,
// justification, emitter and recipient (with the note), conditions of use and correction.
class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL {
public:
    using TfrlDANFeEventoRL::TfrlDANFeEventoRL;

protected:
    void Desenhar() override;

private:
    void AjustarLayoutEvento();
    void PreencherEvento();
    // The watermark's height on the page, by the event's type; always centred across the page.
    void PosicionarMarcaDagua();
    void valor(const QString &nome, const QString &texto);
    void mostrar(const QString &nome, bool visivel);
};

}  // namespace kivo
