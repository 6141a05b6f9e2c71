#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>

namespace kivo {

// The arithmetic every bank's slip shares: the check digits, the due-date factor, the 44-digit
// barcode and the 47-digit typeable line built from it.
class CalculoBoleto {
public:
    // Weights 2,1,2,1... from the right, the digits of each product added; (10 - sum % 10) % 10.
    static int modulo10(const QString &digitos);
    // Weights 2..pesoMaximo from the right, cycling; the remainder of the sum by 11.
    static int restoModulo11(const QString &digitos, int pesoMaximo = 9);
    // The barcode's general check digit: 11 - remainder, and 1 when that gives 0, 10 or 11.
    static int digitoCodigoBarras(const QString &digitos43);

    // Days since 07/10/1997; the count restarts at 1000 on 22/02/2025 and every 9000 days after.
    // A date before the base date is refused.
    static int fatorVencimento(const QDate &vencimento);
    // Bank (3) + currency 9 + check digit + factor (4) + value in cents (10) + free field (25).
    static QString codigoBarras(const QString &banco, const QDate &vencimento, const Decimal &valor,
                                const QString &campoLivre);
    // Five groups: three of the free field with their modulo 10 digits, the general digit, the
    // factor and value; written "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE".
    static QString linhaDigitavel(const QString &codigoBarras);
    // The digits alone (47).
    static QString somenteDigitos(const QString &texto);
    // `texto`'s digits, left-padded with zeros to `tamanho`; refused when longer.
    static QString zeros(const QString &texto, int tamanho, const QString &campo);
};

}  // namespace kivo
