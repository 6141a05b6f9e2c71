#pragma once

#include "nfe/printouts/TfrlDANFeRL.h"

namespace kivo {

// The simplified DANFE: a 90 mm continuous page for a receipt printer, or a label (Etiqueta)
// with the key, the emitter, the general data, the recipient, the total and the additional
// information only.
class TfrlDANFeRLSimplificado : public TfrlDANFeRL {
public:
    using TfrlDANFeRL::TfrlDANFeRL;

    // Stores the text in the component's Protocolo.
    void ProtocoloNFE(const QString &sProtocolo);
    // The description of an item: xProd, and its additional information after a blank line.
    static QString TextoDescricaoItem(const QString &xProd, const QString &infAdProd);

protected:
    void Desenhar() override;

private:
    void PrepararFormulario();
    void valor(const QString &nome, const QString &texto);

    int FNumItem = 0;
};

}  // namespace kivo
