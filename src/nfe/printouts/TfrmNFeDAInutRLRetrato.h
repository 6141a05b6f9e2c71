#pragma once

#include "nfe/printouts/TfrmNFeDAInutRL.h"

namespace kivo {

// The number-range cancellation on a portrait page: title, the voided range and the authority's
// answer, and the printing footer.
class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL {
public:
    using TfrmNFeDAInutRL::TfrmNFeDAInutRL;

protected:
    void Desenhar() override;

private:
    void PreencherInutilizacao();
    void valor(const QString &nome, const QString &texto);
};

}  // namespace kivo
