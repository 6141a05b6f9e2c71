/*
 * Fallback answers for the optional steps: no receipt, no slips, and nullopt for a person,
 * distinct from the 0 of a cancelled form.
 */
#include "payment/recebimento/DialogosRecebimento.h"

namespace kivo {

DialogosRecebimento::~DialogosRecebimento() = default;

void DialogosRecebimento::emiteNFCe(int, const QList<PagamentoSelecionado> &, Currency, Currency) {}

void DialogosRecebimento::imprimeBoletos(const PlanoParcelas &) {}

std::optional<int> DialogosRecebimento::cadastraPessoa(const QString &) { return std::nullopt; }

}  // namespace kivo
