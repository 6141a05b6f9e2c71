#pragma once

#include "app/ParametrosNFe.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kivo {

// The company's sale parameters (VENDAS_PARAMETROS) the sale screen uses, read into plain values.
// `existe` is false without a row for the company.
struct ParametrosVenda {
    bool existe = false;
    QVariant clientePadrao;   // CLIENTE_PADRAO: the walk-in customer; NULL when not set
    QVariant vendedorPadrao;  // VENDEDOR_PADRAO; NULL when not set
    QString prefixoBalanca;   // PREFIXO_BALANCA: first digit of the scale's labels
    int modeloBalanca = 0;    // MODELO_BALANCA: how a label carries the weight or the price
    ParametrosNFe nfe;        // the NF-e component's settings

    static ParametrosVenda deLinha(const QVariantMap &linha);
};

}  // namespace kivo
