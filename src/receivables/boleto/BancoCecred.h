#pragma once

#include "receivables/boleto/BancoCobranca.h"

namespace kivo {

// CECRED (085): own number of 17 digits, the account with its digit (8) + the sequence (9), with
// no check digit of its own; free field = agreement (6) + own number (17) + wallet (2).
class BancoCecred : public BancoCobranca {
public:
    QString numero() const override { return QStringLiteral("085"); }
    QString numeroComDigito() const override { return QStringLiteral("085-1"); }
    QString nome() const override { return QStringLiteral("COOPERATIVA CENTRAL AILOS"); }
    QString nossoNumeroImpresso(const TituloBoleto &titulo, const Cedente &cedente) const override;
    QString campoLivre(const TituloBoleto &titulo, const Cedente &cedente) const override;
};

}  // namespace kivo
