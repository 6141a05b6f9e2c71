#pragma once

#include "nfe/printouts/TfrlDANFeRLRetrato.h"

namespace kivo {

// The landscape DANFE: the portrait layout's blocks on a landscape page, the stub turned along
// the left edge of page 1, block titles turned at the left of each block, 15-slot grids five to
// a row, an optional EAN column and the ICMS-ST columns.
class TfrlDANFeRLPaisagem : public TfrlDANFeRLRetrato {
public:
    using TfrlDANFeRLRetrato::TfrlDANFeRLRetrato;

protected:
    bool Paisagem() const override { return true; }
};

}  // namespace kivo
