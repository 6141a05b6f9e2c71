#include "payment/recebimento/DialogosRecebimento.h"

namespace kivo {

DialogosRecebimento::~DialogosRecebimento() = default;

}  // namespace kivo
