#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>

namespace kivo {

// One slip: the title the bank collects and the payer it is drawn on.
struct TituloBoleto {
    QString numeroDocumento;
    QDate dataDocumento;
    QDate dataProcessamento;
    QDate vencimento;
    Decimal valor;
    QString especieDoc;
    QString especieMod;
    QString carteira;
    QString nossoNumero;  // the bank's sequential part, digits
    int parcela = 1;
    int totalParcelas = 1;
    Decimal valorMoraJuros;  // per day late
    QDate dataMoraJuros;     // the first day interest is charged
    Decimal percentualMulta;
    QString localPagamento;
    QString instrucao1;

    QString sacadoNome;
    QString sacadoCnpjCpf;
    QString sacadoEndereco;
    QString sacadoComplemento;
    QString sacadoBairro;
    QString sacadoCidade;
    QString sacadoUF;
    QString sacadoCEP;
    QString sacadoEmail;
};

}  // namespace kivo
