/*
 * Checks the helpers that fit text into fixed-width receipt columns by padding, centring or
 * cutting it. Width counts characters, so an accented letter takes one column.
 */
#include "sale/impressao/ColunasTexto.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(ColunasTexto, PadsCentresAndCutsToTheWidth)
{
    using C = ColunasTexto;
    struct Caso {
        QString obtido;
        const char *esperado;
    };
    // The odd fill character goes to the right: ABC in 6 leaves three, one before and two after.
    // Text that is too long loses its end even when aligned right, and a width of zero or less
    // gives an empty text.
    const Caso casos[] = {
        {C::PadDireita(QStringLiteral("COD"), 5), "COD  "},
        {C::PadDireita(QStringLiteral("CAFÉ TORRADO E MOÍDO TRADICIONAL"), 26), "CAFÉ TORRADO E MOÍDO TRADI"},
        {C::PadEsquerda(QStringLiteral("4,99"), 8), "    4,99"},
        {C::PadEsquerda(QStringLiteral("123456789,00"), 10), "123456789,"},
        {C::Centraliza(QStringLiteral("NOTA No. 0012"), 40, u'*'), "*************NOTA No. 0012**************"},
        {C::Centraliza(QStringLiteral("ABC"), 6, u'*'), "*ABC**"},
        {C::Centraliza(QStringLiteral("ABCDEFG"), 4, u'*'), "ABCD"},
        {C::Centraliza(QStringLiteral("ABC"), 0, u'*'), ""},
        {C::PadDireita(QStringLiteral("ABC"), -1), ""},
    };
    for (const Caso &caso : casos)
        EXPECT_EQ(caso.obtido, QString::fromUtf8(caso.esperado));
}

}  // namespace
}  // namespace kivo
