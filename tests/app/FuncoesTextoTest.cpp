/*
 * Pins down the exact results of the helpers that strip, pad, align and mask text, called as
 * static functions with no fixture. The longer tests walk a table of input and expected output and
 * print the input on failure, which tells the rows apart; the others compare single calls.
 */
#include "app/FuncoesTexto.h"

#include "platform/money/QStringPrinter.h"

#include <gtest/gtest.h>

using kivo::FuncoesTexto;

namespace {

struct Case {
    QString in;
    QString out;
};

}  // namespace

TEST(FuncoesTextoTest, RemoveCaracteresDropsTheTwentyEightSigns)
{
    EXPECT_EQ(FuncoesTexto::RemoveCaracteresSet().size(), 28);
    const Case cases[] = {
        {"123.456.789-01", "12345678901"},
        {"(91) 98888-7777", "91 988887777"},
        {"\"!%$#@&\u00A8*().,;:/<>[]{}=+-_\\|", ""},
        {"Rua A, nº 5 ?'", "Rua A nº 5 ?'"},  // '?', apostrophe and letters stay
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FuncoesTexto::RemoveCaracteres(c.in), c.out) << c.in.toStdString();
}

TEST(FuncoesTextoTest, RemoveAcentos)
{
    // A character with no plain counterpart becomes one question mark, so the euro sign and the
    // tick in "preço €5 ✓" give "preco ?5 ?".
    const Case cases[] = {
        {"ação", "acao"},
        {"ÁÉÍÓÚ àèìòù âêô ãõ ç Ç ü", "AEIOU aeiou aeo ao c C u"},
        {"Nº 5, 1ª via", "No 5, 1a via"},
        {"plain ASCII 123 !@#", "plain ASCII 123 !@#"},
        {"preço €5 ✓", "preco ?5 ?"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FuncoesTexto::RemoveAcentos(c.in), c.out) << c.in.toStdString();
}

TEST(FuncoesTextoTest, CompletaDireitaCutsOrPads)
{
    EXPECT_EQ(FuncoesTexto::CompletaDireita("abc", u'.', 6), "abc...");
    EXPECT_EQ(FuncoesTexto::CompletaDireita("abcdef", u'.', 4), "abcd");
    // Width counts characters, not UTF-8 bytes: "ação" fills 4 exactly and gets no padding.
    EXPECT_EQ(FuncoesTexto::CompletaDireita("ação", u' ', 4), "ação");
    EXPECT_EQ(FuncoesTexto::CompletaDireita("", u'0', 3), "000");
    EXPECT_EQ(FuncoesTexto::CompletaDireita("abc", u'0', 0), "");
}

TEST(FuncoesTextoTest, SomenteNumeros)
{
    EXPECT_EQ(FuncoesTexto::SomenteNumeros("(91) 98888-7777"), "91988887777");
    EXPECT_EQ(FuncoesTexto::SomenteNumeros("abc"), "");
    // A second argument replaces the digit rule: just the characters it lists are removed, so the
    // slash and hyphen stay here.
    EXPECT_EQ(FuncoesTexto::SomenteNumeros("12.345.678/0001-90", "."), "12345678/0001-90");
    EXPECT_EQ(FuncoesTexto::SomenteNumeros("a-b-c", "-"), "abc");
}

TEST(FuncoesTextoTest, MascaraCpfCnpjByDigitCount)
{
    // Punctuation is dropped before counting, so an already masked CPF comes out unchanged.
    // Lengths other than 11, 14 and 15 are padded or cut to 14: "1234" gains ten blanks.
    const Case cases[] = {
        {"12345678901", "123.456.789-01"},
        {"123.456.789-01", "123.456.789-01"},
        {"12345678000190", "12.345.678/0001-90"},
        {"12.abc.34d/0001-66", "12.ABC.34D/0001-66"},  // alphanumeric CNPJ keeps its letters
        {"123456789012345", "123.456.789/0123-45"},
        {"1234", "1234          "},
        {"1234567890123456", "12345678901234"},  // 16 digits: the plain mask cuts them
        {"", "              "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FuncoesTexto::MascaraCpfCnpj(c.in), c.out) << c.in.toStdString();
}

TEST(FuncoesTextoTest, FormataCPFCNPJByLength)
{
    // Ten digits give an empty text, not a padded one. Fourteen blanks, which MascaraCpfCnpj
    // returns for empty input, also count as no document despite their length.
    const Case cases[] = {
        {"12345678000190", "12.345.678/0001-90"},
        {"12345678901", "123.456.789-01"},
        {"1234567890", ""},
        {"              ", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FuncoesTexto::FormataCPFCNPJ(c.in), c.out) << c.in.toStdString();
}

TEST(FuncoesTextoTest, SpacesAndAlinha)
{
    EXPECT_EQ(FuncoesTexto::Spaces(3), "   ");
    EXPECT_EQ(FuncoesTexto::Spaces(0), "");
    EXPECT_EQ(FuncoesTexto::Alinha("12", 5, true), "   12");
    EXPECT_EQ(FuncoesTexto::Alinha("12", 5, false), "12   ");
    EXPECT_EQ(FuncoesTexto::Alinha("123456", 5, false), "123456");  // never cut
}
