#pragma once

#include <QString>

#include <memory>

namespace kivo {

struct Cedente;
struct TituloBoleto;

// One bank's collection rules: its number, how it writes the title's own number with its check
// digit, and the 25 digits of the barcode's free field.
class BancoCobranca {
public:
    virtual ~BancoCobranca();

    virtual QString numero() const = 0;        // "001"
    virtual QString numeroComDigito() const = 0;  // "001-9", printed on the slip
    virtual QString nome() const = 0;
    // The own number as printed (with its check digit where the bank has one).
    virtual QString nossoNumeroImpresso(const TituloBoleto &titulo, const Cedente &cedente) const = 0;
    virtual QString campoLivre(const TituloBoleto &titulo, const Cedente &cedente) const = 0;
    // "Agência / Código do Beneficiário" as printed.
    virtual QString agenciaCodigo(const Cedente &cedente) const;

    // The bank of a collection type named as the settings store it ("cobBancoDoBrasil",
    // "cobBradesco", "cobBancoCECRED"); any other name is refused.
    static std::unique_ptr<BancoCobranca> cria(const QString &tipoCobranca);
};

}  // namespace kivo
