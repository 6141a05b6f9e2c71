#pragma once

#include "platform/money/Decimal.h"

#include <QList>
#include <QString>

namespace kivo {

class TDados;

// The lines of a sale whose product has less fiscal stock (PRODUTO.QTD_FISCAL) than the line's
// quantity, and their substitution: each short line gets in ID_PRODUTO_SIMILAR a product that
// the fiscal receipt may carry in its place. Only a product of the sale's company (or of none:
// shared by all) with the same NCM and unit whose fiscal stock covers the line's quantity (and
// is above 1) is taken, so the receipt never names goods of another kind or stock the shop
// does not hold. The sold product,
// its price and the sale stay as they are. TDados::vMudouEstoque tells the issuing whether a
// substitution was written.
class SubstituicaoEstoqueFiscal {
public:
    struct Item {
        int codigo = 0;  // VENDAS_DETALHE.CODIGO
        int item = 0;
        int produto = 0;
        QString descricao;
        Decimal qtd;
        Decimal qtdFiscal;
        Decimal preco;
        Decimal total;
    };

    explicit SubstituicaoEstoqueFiscal(TDados &dados);

    // The short lines of the sale, by ITEM.
    QList<Item> itensCurtos(int venda) const;
    // A substitute for one line (its VENDAS_DETALHE.CODIGO): the first fitting product by code;
    // 0 when none fits.
    int candidato(int codigoItem) const;
    // Substitutes one line; when nothing fits, vMudouEstoque goes False and ErroVenda("Não
    // existem produtos com Estoque Fiscal!") is raised. Each line is committed on its own.
    void substitui(int codigoItem);
    // Every short line of the sale in order; the first line without a substitute stops the run
    // (the lines before it stay substituted).
    void corrige(int venda);

private:
    TDados &m_dados;
};

}  // namespace kivo
