/*
 * Without a dialog, both questions come back as "nothing was chosen".
 */
#include "sale/venda/TelaVenda.h"

namespace kivo {

TelaVenda::~TelaVenda() = default;

int TelaVenda::escolheGrade(int) { return 0; }

std::optional<QString> TelaVenda::informaSerial() { return std::nullopt; }

}  // namespace kivo
