#pragma once

#include "platform/money/Decimal.h"

#include <QList>
#include <QString>

namespace kivo {

class Connection;

// The items of a sale as the roll printouts list them, in the order they were entered.
class ItensVenda {
public:
    struct Item {
        QString produto;
        QString descricao;
        Decimal qtd;
        Decimal preco;
        Decimal valor;
        QString variante;  // the size or colour sold, when the line has one
    };
    static QList<Item> ler(Connection &conexao, int venda);
    // The line's variant when its description, cut to the product column's `largura`, no longer
    // shows it: the printouts give it a line of its own under the product; empty otherwise.
    static QString varianteCortada(const Item &item, int largura);
};

}  // namespace kivo
