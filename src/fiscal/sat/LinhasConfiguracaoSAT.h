#pragma once

#include <QString>
#include <QVariantMap>

namespace kivo {

class TDados;

// The rows the SAT component is configured from, as values: this terminal's VENDAS_TERMINAIS row,
// the company's VENDAS_PARAMETROS and EMPRESA rows, the software house's CONFIG.CNPJ.
struct LinhasConfiguracaoSAT {
    QVariantMap terminal;
    QVariantMap parametros;  // empty: the company has no parameter row
    QVariantMap empresa;
    QString cnpjSoftwareHouse;
    int idCaixa = 0;

    // Reads them through the data module (qryConfig reopened for the company).
    static LinhasConfiguracaoSAT ler(TDados &dados, int idCaixa);
};

}  // namespace kivo
