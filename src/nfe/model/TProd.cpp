/*
 * Turns the fuel code of a vehicle into its fixed description.
 */
#include "nfe/model/TProd.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString TveicProd::CombDescricao() const
{
    // The position in the table is the code minus one, so the order matters, and a new row also
    // needs the upper limit below raised. " 18 " is trimmed and reads descricoes[17]; "19" or "A"
    // comes back as it was given.
    static const char16_t *const descricoes[] = {
        u"01 - ALCOOL",
        u"02 - GASOLINA",
        u"03 - DIESEL",
        u"04 - GASOGENIO",
        u"05 - GAS METANO",
        u"06 - ELETRICO/FONTE INTERNA",
        u"07 - ELETRICO/FONTE EXTERNA",
        u"08 - GASOL/GAS NATURAL COMBUSTIVEL",
        u"09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
        u"10 - DIESEL/GAS NATURAL COMBUSTIVEL",
        u"11 - VIDE/CAMPO/OBSERVACAO",
        u"12 - ALCOOL/GAS NATURAL VEICULAR",
        u"13 - GASOLINA/GAS NATURAL VEICULAR",
        u"14 - DIESEL/GAS NATURAL VEICULAR",
        u"15 - GAS NATURAL VEICULAR",
        u"16 - ALCOOL/GASOLINA",
        u"17 - GASOLINA/ALCOOL/GAS NATURAL",
        u"18 - GASOLINA/ELETRICO",
    };
    bool ok = false;
    const int codigo = tpComb.trimmed().toInt(&ok);
    if (ok && codigo >= 1 && codigo <= 18)
        return QString::fromUtf16(descricoes[codigo - 1]);
    return tpComb;
}

}  // namespace kivo
