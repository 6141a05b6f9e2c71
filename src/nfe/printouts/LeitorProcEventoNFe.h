#pragma once

#include "nfe/transmission/TEventoNFe.h"

namespace kivo {

// Reads a processed event (procEventoNFe: the signed event and the authority's answer) into an
// event of a batch, as the event printouts read it.
class LeitorProcEventoNFe {
public:
    // False when the text holds no event.
    static bool Ler(const QString &xml, TInfEventoCollectionItem &evento);
};

}  // namespace kivo
