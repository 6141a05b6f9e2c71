#pragma once

#include "sale/impressao/ImpressoraTerminal.h"

#include <QString>
#include <QVariantMap>

namespace kivo {

class Connection;

// The rows the SAT component and its receipt are configured from, as values: this terminal's
// VENDAS_TERMINAIS row and its printer settings, the company's VENDAS_PARAMETROS and EMPRESA rows,
// the software house's CONFIG row.
struct LinhasConfiguracaoSAT {
    QVariantMap terminal;
    QVariantMap parametros;  // empty: the company has no parameter row
    QVariantMap empresa;
    QString cnpjSoftwareHouse;
    QString sistema;  // CONFIG.EMPRESA: the receipt's system line
    ImpressoraTerminal impressora;
    int idCaixa = 0;

    // The rows of company `empresa` and terminal `terminal` (VENDAS_TERMINAIS.NOME).
    static LinhasConfiguracaoSAT ler(Connection &conexao, int empresa, const QString &terminal, int idCaixa);
};

}  // namespace kivo
