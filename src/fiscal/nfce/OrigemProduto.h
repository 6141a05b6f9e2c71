#pragma once

#include "dfe/tabelas/CodigosTributarios.h"

#include <QString>

namespace kivo {

// The origin of a product's goods as the NFC-e carries it (orig), from the product's ORIGEM code of
// the back office: 1 to 6 are the same codes, 7 is the layout's 8 (national, import content above
// 70%), anything else national.
TOrigemMercadoria OrigemDoProduto(const QString &codigo);

// Whether goods of this origin take the federal rate of imported goods in the approximate tax table
// (1, 2, 6 and 7); the national origins (0, 3, 4, 5 and 8) take the national rate.
bool OrigemImportada(TOrigemMercadoria origem);

}  // namespace kivo
