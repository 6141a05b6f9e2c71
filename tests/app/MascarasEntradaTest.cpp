/*
 * Runs the input-mask formatter over a table of raw texts, and checks the state registration masks
 * it draws on. Each table row goes through one static call, formata, with a kind, a text and an
 * extra argument, and the result is compared as a whole string. The second test asks
 * mascaraInscricao directly, so a state without a mask shows up there by its own name.
 */
#include "app/MascarasEntrada.h"

#include "platform/money/QStringPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

using kivo::MascarasEntrada;
using Tipo = kivo::MascarasEntrada::Tipo;
using namespace Qt::StringLiterals;

TEST(MascarasEntrada, FormatsEachKindAndStopsWithTheDigits)
{
    struct Caso {
        Tipo tipo;
        QString texto;
        // Its meaning depends on the kind: the state for Inscricao, the mask itself for Livre, the
        // currency sign for ValorMoeda, which falls back to R$ when this is empty.
        QString extra;
        QString esperado;
    };
    // Up to eleven digits CpfOuCnpj takes the CPF mask; the twelfth switches to the CNPJ one, so
    // 123456789012 becomes 12.345.678/9012. Money reads its digits as cents (5 gives 0,05) and
    // quantity as thousandths (1500 gives 1,500).
    const Caso casos[] = {
        {Tipo::Cnpj, u"12345678000199"_s, {}, u"12.345.678/0001-99"_s},
        {Tipo::Cnpj, u"1234"_s, {}, u"12.34"_s},  // no literal after the last digit
        {Tipo::Cnpj, u"12.345.678/0001-99"_s, {}, u"12.345.678/0001-99"_s},
        {Tipo::Cpf, u"12345678901"_s, {}, u"123.456.789-01"_s},
        {Tipo::Cpf, u"123456789012345"_s, {}, u"123.456.789-01"_s},  // the mask ends first
        {Tipo::CpfOuCnpj, u"12345678901"_s, {}, u"123.456.789-01"_s},
        {Tipo::CpfOuCnpj, u"12345678000199"_s, {}, u"12.345.678/0001-99"_s},
        {Tipo::CpfOuCnpj, u"123456789012"_s, {}, u"12.345.678/9012"_s},
        {Tipo::CpfOuCnpj, u""_s, {}, u""_s},
        {Tipo::Inscricao, u"110042490114"_s, u"SP"_s, u"110.042.490.114"_s},
        {Tipo::Inscricao, u"0623079040081"_s, u"mg"_s, u"062.307.904/0081"_s},
        {Tipo::Inscricao, u"123456789"_s, u"XX"_s, u""_s},
        {Tipo::Telefone, u"1133334444"_s, {}, u"(11) 3333-4444"_s},
        {Tipo::Celular, u"11987654321"_s, {}, u"(11) 98765-4321"_s},
        {Tipo::Livre, u"a1b2c3d4"_s, u"##-##"_s, u"12-34"_s},
        {Tipo::Valor, u"123456"_s, {}, u"1.234,56"_s},
        {Tipo::Valor, u"5"_s, {}, u"0,05"_s},
        {Tipo::Valor, u"000123456789"_s, {}, u"1.234.567,89"_s},
        {Tipo::Valor, u""_s, {}, u"0"_s},
        {Tipo::ValorMoeda, u"100"_s, {}, u"R$ 1,00"_s},
        {Tipo::ValorMoeda, u"100"_s, u"US$"_s, u"US$ 1,00"_s},
        {Tipo::Cep, u"01001000"_s, {}, u"01.001-000"_s},
        {Tipo::Data, u"31122026"_s, {}, u"31/12/2026"_s},
        {Tipo::Data, u"311220261"_s, {}, u"31/12/2026"_s},
        {Tipo::Data, u"31022026"_s, {}, u""_s},  // eight digits that make no date
        {Tipo::Data, u"3112"_s, {}, u"31/12"_s},
        {Tipo::Quantidade, u"1500"_s, {}, u"1,500"_s},
        {Tipo::Quantidade, u"1234567"_s, {}, u"1.234,567"_s},
        {Tipo::Quantidade, u""_s, {}, u"0,000"_s},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(MascarasEntrada::formata(c.texto, c.tipo, c.extra), c.esperado)
            << int(c.tipo) << " " << c.texto.toStdString();
}

TEST(MascarasEntrada, StateRegistrationMasksOfEveryState)
{
    const QStringList ufs = {u"AC"_s, u"AL"_s, u"AP"_s, u"AM"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                             u"MA"_s, u"MT"_s, u"MS"_s, u"MG"_s, u"PA"_s, u"PB"_s, u"PR"_s, u"PE"_s, u"PI"_s,
                             u"RJ"_s, u"RN"_s, u"RS"_s, u"RO"_s, u"RR"_s, u"SC"_s, u"SP"_s, u"SE"_s, u"TO"_s};
    for (const QString &uf : ufs)
        EXPECT_FALSE(MascarasEntrada::mascaraInscricao(uf).isEmpty()) << uf.toStdString();
    EXPECT_EQ(MascarasEntrada::mascaraInscricao(u"PE"_s), u"##.#.###.#######-#"_s);
    EXPECT_EQ(MascarasEntrada::mascaraInscricao(u"RS"_s), u"###/#######"_s);
    // An unknown state yields an empty mask, which is why the XX row above formats to an empty
    // text.
    EXPECT_EQ(MascarasEntrada::mascaraInscricao(u"EX"_s), QString());
}
