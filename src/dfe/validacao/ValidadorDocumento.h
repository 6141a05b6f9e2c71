#pragma once

#include <QString>

namespace kivo {

// The document checks behind CNPJValido, CPFValido, GTINValido and PrefixoGTINValido. Each answers
// the reason the number is refused, or the empty text when it is valid. Dots, hyphens, slashes and
// blanks of a typed number are ignored; any other character is refused, but for the letters of an
// alphanumeric CNPJ (upper or lower case; its two check digits stay digits).
class ValidadorDocumento {
public:
    static QString validarCNPJ(const QString &cnpj);
    static QString validarCPF(const QString &cpf);
    // GTIN-8, GTIN-12, GTIN-13 or GTIN-14 with its check digit.
    static QString validarGTIN(const QString &gtin);
    // The GS1 prefix of the GTIN is assigned to a member organisation or to a special use.
    static QString validarPrefixoGTIN(const QString &gtin);

    // The digits of a typed number; false when it holds something else than digits and the
    // usual separators.
    static bool extrairDigitos(const QString &texto, QString &digitos);
};

}  // namespace kivo
