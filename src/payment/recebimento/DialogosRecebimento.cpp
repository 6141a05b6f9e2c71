#include "payment/recebimento/DialogosRecebimento.h"

namespace kivo {

DialogosRecebimento::~DialogosRecebimento() = default;

void DialogosRecebimento::emiteNFCe(int, const QList<PagamentoSelecionado> &, Currency, Currency) {}

}  // namespace kivo
