#pragma once

#include <QString>

namespace kivo {

// The texts of the sale screen's entry area, as the operator sees and types them (pt-BR
// numbers). The screen shows these and writes back what is typed; the sale rules read and set
// them without a window.
struct AreaEntrada {
    QString quantidade = QStringLiteral("1");  // quantity field `edt_Qtde`
    QString codigo;                            // code field `edt_codigo_barras`
    QString preco = QStringLiteral("0,00");    // price label: the price the line is written with
    QString total = QStringLiteral("0,00");    // hidden line-total label
    QString quantidadeRotulo;                  // quantity label (the last line's quantity)
    QString descricao;                         // description label
    QString numeroVenda;                       // the sale's number, six digits
    bool cartaoItens = false;                  // the item list card (true) or the empty-sale card
};

}  // namespace kivo
