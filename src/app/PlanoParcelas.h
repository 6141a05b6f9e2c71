#pragma once

#include "platform/money/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The instalments of a payment on term as the operator settled them: one receivable of the
// sale per instalment, not yet written anywhere. The booking hands it to the cash book.
class PlanoParcelas {
public:
    struct Parcela {
        QString doc;
        QDate vencimento;
        Currency valor;
        std::optional<int> boleto;  // the bank slip's number (NBOLETO) when issued as a slip
    };

    QString opcao = QStringLiteral("F");  // the kind: "Q", "F", "C" or "E" (CRECEBER.CARTAO)
    int idForma = 0;
    int idVenda = 0;
    int idCliente = 0;
    int idVendedor = 0;
    // The number of its first instalment among the sale's: a sale with two payments on term
    // numbers the second one's after the first one's ("id/3" after "id/1" and "id/2").
    int primeiraParcela = 1;
    QList<Parcela> parcelas;

    Currency total() const;
    // CRECEBER.TIPO of the kind: "C" for "Q", "R" for "E", "T" otherwise.
    QString tipo() const;
};

}  // namespace kivo
