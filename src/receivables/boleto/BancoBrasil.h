#pragma once

#include "receivables/boleto/BancoCobranca.h"

namespace kivo {

// Banco do Brasil (001). Agreements of 7 digits: own number = agreement + 10-digit sequence, no
// check digit, free field "000000" + own number + wallet. Agreements of 4 or 6 digits: own
// number of 11 digits (agreement + sequence) with a modulo 11 digit, free field = own number +
// agency (4) + account (8) + wallet.
class BancoBrasil : public BancoCobranca {
public:
    QString numero() const override { return QStringLiteral("001"); }
    QString numeroComDigito() const override { return QStringLiteral("001-9"); }
    QString nome() const override { return QStringLiteral("BANCO DO BRASIL S.A."); }
    QString nossoNumeroImpresso(const TituloBoleto &titulo, const Cedente &cedente) const override;
    QString campoLivre(const TituloBoleto &titulo, const Cedente &cedente) const override;

    // The bank's modulo 11: weights 9 down to 2 from the right, the remainder itself, 10 as "X".
    static QString digitoModulo11(const QString &digitos);
    QString nossoNumero(const TituloBoleto &titulo, const Cedente &cedente) const;
};

}  // namespace kivo
