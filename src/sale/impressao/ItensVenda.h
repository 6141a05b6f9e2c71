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
    };
    static QList<Item> ler(Connection &conexao, int venda);
};

}  // namespace kivo
