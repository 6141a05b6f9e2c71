#pragma once

#include "sale/venda/LinhaEstoque.h"

#include <QList>
#include <QPair>

#include <optional>

namespace kivo {

class TDados;
class TDMEstoque;

// Keeps the stock of the sale lines booked exactly once. A line has booked what it holds as
// stored (its row in VENDAS_DETALHE), because every write of a line books the difference in the
// same transaction as the write itself: an insert books the line, a change books only what
// changed (the variant, the kit components, the quantity), a delete books everything back. A
// line's component rows (VENDAS_COMPOSICAO) are one set, kept matching the line.
class EstoqueItemVenda {
public:
    EstoqueItemVenda(TDados &dados, TDMEstoque &estoque);

    // The line as stored; nullopt when there is no such line.
    std::optional<LinhaEstoque> lida(int codigo) const;

    // Books the difference between what the line held (antes, nullopt for a new line) and what
    // it holds now (depois, nullopt for a deleted line), and brings its component rows in line.
    // Runs inside the transaction that writes the line.
    void movimenta(const std::optional<LinhaEstoque> &antes, const std::optional<LinhaEstoque> &depois);

private:
    // A kit's components and their quantities per kit; empty for a product that is no kit.
    using Componentes = QList<QPair<int, Decimal>>;
    Componentes componentes(int produto) const;
    void movimentaGrade(const std::optional<LinhaEstoque> &antes, const std::optional<LinhaEstoque> &depois);
    void movimentaComposicao(const std::optional<LinhaEstoque> &antes, const std::optional<LinhaEstoque> &depois);
    void GravaComposicao(int linha, bool existia, const Decimal &qtd, const Componentes &kit);

    TDados &m_dados;
    TDMEstoque &m_estoque;
};

}  // namespace kivo
