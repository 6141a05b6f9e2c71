#pragma once

#include <QString>

namespace kivo {

class VendaPDV;

// What the sale screen's keys do to the current sale, without the window: delete a line and
// number the rest again, cancel the sale, set its salesperson, count a drawer opening.
// Refusals are ErroVenda with the system's texts.
class OperacoesVenda {
public:
    explicit OperacoesVenda(VendaPDV &venda);

    // Deletes the current line of the item list (its stock goes back), recomputes the sale's
    // SUBTOTAL (DESCONTO 0 unless the sale came from a service order or a quotation).
    // False when there is no current line. Renumera is the caller's, also after a refusal.
    bool ExcluiItem();
    // ITEM 1, 2, 3 ... in the list's order. Only ITEM is written, so no stock is booked again.
    void Renumera();

    // The refusal text when the sale has a fiscal receipt; empty otherwise.
    QString recusaCancelamento(int venda);
    // Cancels the current sale: refused before anything is written when it has a fiscal
    // receipt; otherwise the finance is reversed, the sale set 'C', its lines deleted (stock
    // back) and the operator's open sale made current (a new one).
    void CancelaVenda();

    // The current sale's salesperson (FK_VENDEDOR), committed.
    void AlteraVendedor(int vendedor);

    // One more opening of the drawer in the session's GAVETA row, when it exists.
    // The drawer counter of the open session (GAVETA), made when it is missing.
    void AbreContadorGaveta(int lote);
    void ContaAberturaGaveta(int lote);

private:
    VendaPDV &m_venda;
};

}  // namespace kivo
