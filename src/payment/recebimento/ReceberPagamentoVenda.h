#pragma once

class QWidget;

namespace kivo {

struct VendaAPagar;

// The payment screen for a sale the sale screen finished (F5): shows "RECEBER PAGAMENTOS"
// modally over `pai` on the running program's data module and answers whether the sale was
// paid and booked (`var_Finalizou`).
bool ReceberPagamentoVenda(QWidget *pai, const VendaAPagar &venda);

}  // namespace kivo
