#pragma once

#include "receivables/boleto/BancoCobranca.h"

namespace kivo {

// Bradesco (237): own number of 11 digits whose check digit is modulo 11 (weights 2 to 7) over
// wallet + own number ("P" for a remainder of 1); free field = agency (4) + wallet (2) + own
// number (11) + account (7) + "0".
class BancoBradesco : public BancoCobranca {
public:
    QString numero() const override { return QStringLiteral("237"); }
    QString numeroComDigito() const override { return QStringLiteral("237-2"); }
    QString nome() const override { return QStringLiteral("BANCO BRADESCO S.A."); }
    QString nossoNumeroImpresso(const TituloBoleto &titulo, const Cedente &cedente) const override;
    QString campoLivre(const TituloBoleto &titulo, const Cedente &cedente) const override;

    static QString digitoNossoNumero(const QString &carteira2, const QString &nossoNumero11);
};

}  // namespace kivo
