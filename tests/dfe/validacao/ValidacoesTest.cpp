/*
 * Checks the validators for documents, barcodes, registrations and fiscal field codes, and the
 * small number formatters, against tables of accepted and refused texts. Two kinds of call are
 * used: functions that answer with a verdict, and the ValidadorDocumento and
 * ValidadorInscricaoEstadual methods that give the reason as text. Many refused values differ from
 * an accepted one in a single respect, such as length, check digit or prefix, so a failing row
 * points at the rule concerned. Codes that depend on the current year run under a fixed Clock,
 * which has to be reset for the tests that follow.
 */
#include "dfe/validacao/Validacoes.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "dfe/validacao/ValidadorInscricaoEstadual.h"
#include "platform/Clock.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

TEST(Documentos, CNPJ)
{
    // Alphanumeric ones weigh each character by its ASCII code less 48; the check digits stay numeric.
    for (const QString &valido : {u"11.222.333/0001-81"_s, u"11222333000181"_s, u"00.000.000/0001-91"_s,
                                  u"33.000.167/0001-01"_s, u" 11222333000181 "_s, u"12ABC34D000166"_s,
                                  u"12.ABC.34D/0001-66"_s, u"12.abc.34d/0001-66"_s, u"XT9CDVWJ000172"_s})
        EXPECT_TRUE(CNPJValido(valido)) << valido.toStdString();
    // Fourteen zeros satisfy the arithmetic (sum 0, digits 00) and need a refusal of their own.
    // With the letter O for 0 the length is right and O weighs 79 - 48 = 31: the first sum grows
    // from 102 to 474, remainder 1, so the digit would be 0 and not 8.
    for (const QString &invalido : {u"11.222.333/0001-82"_s, u"11.222.333/0001-91"_s, u"1122233300018"_s,
                                    u"112223330001811"_s, u"00000000000000"_s, u"11111111111111"_s, QString(),
                                    u"11222333OOO181"_s, u"11.222.333/0001-8X"_s, u"12ABC34D000167"_s,
                                    u"12ABC34E000166"_s, u"12ABC34D0001A6"_s, u"12ABC34D00016"_s,
                                    u"12ABÇ34D000166"_s, u"AAAAAAAAAAAAAA"_s})
        EXPECT_FALSE(CNPJValido(invalido)) << invalido.toStdString();
    EXPECT_TRUE(CNPJouCPFValido(u"12ABC34D000166"_s));
    EXPECT_EQ(ValidadorDocumento::validarCNPJ(u"12ABC34D000167"_s), u"Dígito verificador do CNPJ inválido"_s);
    EXPECT_EQ(ValidadorDocumento::validarCNPJ(QString()), u"CNPJ não informado"_s);
    EXPECT_EQ(ValidadorDocumento::validarCNPJ(u"11222333000182"_s), u"Dígito verificador do CNPJ inválido"_s);
}

TEST(Documentos, CPF)
{
    for (const QString &valido : {u"529.982.247-25"_s, u"52998224725"_s, u"111.444.777-35"_s, u"000.000.001-91"_s})
        EXPECT_TRUE(CPFValido(valido)) << valido.toStdString();
    // Repeated digits can pass the arithmetic: for 99999999999 the sums are 9 x 54 = 486 and 9 x
    // 65 = 585, both with remainder 2, so both digits come out as 9. They are refused as a case of
    // their own.
    for (const QString &invalido : {u"529.982.247-24"_s, u"529.982.247-35"_s, u"5299822472"_s, u"00000000000"_s,
                                    u"99999999999"_s, QString(), u"529982247-2a"_s})
        EXPECT_FALSE(CPFValido(invalido)) << invalido.toStdString();
    EXPECT_TRUE(CNPJouCPFValido(u"529.982.247-25"_s));
    EXPECT_TRUE(CNPJouCPFValido(u"11.222.333/0001-81"_s));
    EXPECT_FALSE(CNPJouCPFValido(u"112223330001"_s));  // 12 digits: checked as a CNPJ
    EXPECT_FALSE(CNPJouCPFValido(QString()));
}

TEST(Documentos, GTINAndPrefix)
{
    for (const QString &valido : {u"73513537"_s, u"036000291452"_s, u"4006381333931"_s, u"7891234567895"_s,
                                  u"10012345678902"_s})
        EXPECT_TRUE(GTINValido(valido)) << valido.toStdString();
    // The pieces join into 78912345678950, whose 14 digits are an accepted length. Weights 3 and 1
    // in turn from the right sum to 156, so the digit would have to be 4. Unlike a CNPJ or CPF, a
    // GTIN with punctuation is refused, not stripped.
    for (const QString &invalido : {u"73513536"_s, u"036000291453"_s, u"7891234567894"_s, u"789123456789"_s + u"5"_s + u"0"_s,
                                    u"12345"_s, QString(), u"SEM GTIN"_s, u"7891234-567895"_s})
        EXPECT_FALSE(GTINValido(invalido)) << invalido.toStdString();
    EXPECT_FALSE(ValidadorDocumento::validarGTIN(u"1"_s).isEmpty());

    // Prefixes, read on the GTIN-13 form.
    EXPECT_TRUE(PrefixoGTINValido(u"7891234567895"_s));   // Brazil
    // The 13-digit form comes from putting a zero in front of 12 digits, or from dropping the
    // first of 14: 10012345678902 is read as 0012345678902.
    EXPECT_TRUE(PrefixoGTINValido(u"036000291452"_s));    // UPC: 003, United States
    EXPECT_TRUE(PrefixoGTINValido(u"10012345678902"_s));  // indicator 1, then 001
    EXPECT_TRUE(PrefixoGTINValido(u"9780306406157"_s));   // ISBN
    EXPECT_TRUE(PrefixoGTINValido(u"2001234567893"_s));   // restricted circulation
    EXPECT_FALSE(PrefixoGTINValido(u"1401234567892"_s));  // 140-199: not assigned
    EXPECT_FALSE(PrefixoGTINValido(u"3811234567890"_s));  // 381: not assigned
    EXPECT_FALSE(PrefixoGTINValido(u"9771234567898"_s.left(0) + u"97712345"_s));  // ISSN has no GTIN-8 form
    EXPECT_FALSE(PrefixoGTINValido(QString()));
}

// Valid and invalid state registrations of every state, from the states' published examples.
TEST(InscricaoEstadual, ValidAndInvalidPerState)
{
    struct Caso {
        const char *uf;
        const char *valida;
        // In the AC row the first ends in 13 instead of 12, the second starts with 02 instead of
        // 01, and the third is one digit short. All three places have to be filled in each row, as
        // an empty one would be a null pointer and not a case.
        const char *invalidas[3];
    };
    const Caso casos[] = {
        {"AC", "01.004.823/001-12", {"01.004.823/001-13", "02.004.823/001-12", "01.004.823/001-1"}},
        {"AL", "24000004-8", {"24000004-9", "24100004-8", "25000004-8"}},
        // Any third digit since the state dropped the kind-of-company rule.
        {"AL", "241065550", {"241065551", "241065560", "24106555"}},
        {"AL", "246.014.342", {"246.014.343", "246.014.352", "256.014.342"}},
        {"AP", "03.012.345-9", {"03.012.345-8", "04.012.345-9", "0301234598"}},
        {"AM", "04.155.820-0", {"04.155.820-1", "0415582", "04155820"}},
        {"BA", "123456-63", {"123456-64", "123456-73", "623456-63"}},
        {"BA", "1000003-06", {"1000003-07", "1000003-16", "1600003-06"}},
        {"CE", "06000001-5", {"06000001-6", "0600000015", "6000001"}},
        {"DF", "07.300001.001-09", {"07.300001.001-08", "07.300001.001-19", "06.300001.001-09"}},
        {"ES", "99999999-0", {"99999999-1", "999999990-0", "9999999"}},
        {"GO", "10.987.654-7", {"10.987.654-8", "12.987.654-7", "1098765"}},
        {"MA", "12000038-5", {"12000038-6", "13000038-5", "1200003"}},
        {"MT", "0013000001-9", {"0013000001-8", "001300000190", "0013000002-9"}},
        {"MS", "28.300.001-5", {"28.300.001-4", "29.300.001-5", "2830000"}},
        {"MG", "062.307.904/0081", {"062.307.904/0082", "062.307.904/0091", "062.307.904/008"}},
        {"PA", "15-999999-5", {"15-999999-6", "16-999999-5", "1599999"}},
        {"PA", "75-123456-7", {"75-123456-8", "76-123456-7", "7512345670"}},
        {"PB", "06000001-5", {"06000001-4", "6000001-5", "060000015-5"}},
        {"PR", "123.45678-50", {"123.45678-51", "123.45678-40", "12345678"}},
        {"PE", "0321418-40", {"0321418-41", "0321418-50", "032141840-0"}},
        {"PE", "18.1.001.0000004-9", {"18.1.001.0000004-8", "18.1.001.0000005-9", "1810010000004"}},
        {"PI", "012345679", {"012345678", "12345679", "0123456790"}},
        {"RJ", "99.999.99-3", {"99.999.99-4", "99.999.999-3", "9999999"}},
        {"RN", "20.040.040-1", {"20.040.040-2", "21.040.040-1", "2004004"}},
        {"RN", "20.0.040.040-0", {"20.0.040.040-1", "21.0.040.040-0", "2000400400-00"}},
        {"RS", "224/3658792", {"224/3658793", "2243658792-0", "224365879"}},
        {"RO", "101.62521-3", {"101.62521-4", "101.62521-2", "10162521"}},
        {"RO", "0000000062521-3", {"0000000062521-4", "0000000062522-3", "000000062521-3"}},
        {"RR", "24006628-1", {"24006628-2", "25006628-1", "2400662"}},
        {"SC", "251.040.852", {"251.040.853", "251.040.85", "2510408520"}},
        {"SP", "110.042.490.114", {"110.042.490.115", "110.042.491.114", "11004249011"}},
        {"SP", "P-01100424.3/002", {"P-01100424.4/002", "P-0110042.3/002", "X-01100424.3/002"}},
        {"SE", "27123456-3", {"27123456-4", "2712345", "271234563-0"}},
        {"TO", "29.01.022783-6", {"29.01.022783-7", "29.04.022783-6", "2901022783"}},
    };
    // States with several forms have several rows, which the set counts once. The 27 at the end,
    // 26 states and the federal district, makes sure none was left out.
    QSet<QString> estados;
    for (const Caso &caso : casos) {
        const QString uf = QString::fromLatin1(caso.uf);
        estados.insert(uf);
        EXPECT_TRUE(InscricaoEstadualValida(QString::fromUtf8(caso.valida), uf))
            << caso.uf << " " << caso.valida << ": " << ValidadorInscricaoEstadual::validar(QString::fromUtf8(caso.valida), uf).toStdString();
        for (const char *invalida : caso.invalidas)
            EXPECT_FALSE(InscricaoEstadualValida(QString::fromUtf8(invalida), uf)) << caso.uf << " " << invalida;
    }
    EXPECT_EQ(estados.size(), 27);
}

TEST(InscricaoEstadual, GeneralRules)
{
    EXPECT_TRUE(InscricaoEstadualValida(u"ISENTO"_s, u"SP"_s));
    EXPECT_TRUE(InscricaoEstadualValida(u" isento "_s, u"RS"_s));
    EXPECT_TRUE(InscricaoEstadualValida(u"110042490114"_s, u"sp"_s));
    EXPECT_FALSE(InscricaoEstadualValida(QString(), u"SP"_s));
    EXPECT_FALSE(InscricaoEstadualValida(u"110042490114"_s, u"XX"_s));
    EXPECT_FALSE(InscricaoEstadualValida(u"110042490114"_s, QString()));
    EXPECT_FALSE(InscricaoEstadualValida(u"11004249O114"_s, u"SP"_s));
    EXPECT_FALSE(InscricaoEstadualValida(u"P-01100424.3/002"_s, u"MG"_s));
    EXPECT_EQ(ValidadorInscricaoEstadual::validar(u"110042490115"_s, u"SP"_s), u"Inscrição Estadual inválida para SP"_s);
    // A number valid in one state is, as a rule, refused in another.
    EXPECT_FALSE(InscricaoEstadualValida(u"062.307.904/0081"_s, u"SP"_s));
}

TEST(CodigosDeCampo, StateCityCountryAndServiceCodes)
{
    EXPECT_TRUE(CodigoUFValido(90));
    EXPECT_TRUE(CodigoUFValido(91));
    EXPECT_TRUE(CodigoUFValido(35));
    EXPECT_TRUE(CodigoUFValido(11));
    // 18 and 54 lie just past the last codes in use of their regions, and -35 shows that the sign
    // is not ignored.
    for (int codigo : {10, 0, 9, 18, 54, 92, 3, -35})
        EXPECT_FALSE(CodigoUFValido(codigo)) << codigo;

    EXPECT_TRUE(SiglaUFValida(u"EX"_s));
    EXPECT_TRUE(SiglaUFValida(u"SP"_s));
    EXPECT_FALSE(SiglaUFValida(u"sp"_s));
    EXPECT_FALSE(SiglaUFValida(QString()));
    EXPECT_FALSE(SiglaUFValida(u"S"_s));
    EXPECT_FALSE(SiglaUFValida(u"AC.AL"_s));

    EXPECT_TRUE(AnoMesValido(u"2412"_s));
    for (const QString &invalido : {u"2413"_s, u"2400"_s, u"24a1"_s, u"241"_s, u"24011"_s, QString()})
        EXPECT_FALSE(AnoMesValido(invalido)) << invalido.toStdString();

    struct Municipio {
        int codigo;
        bool valido;
    };
    // 3550308 follows the usual rule: weights 1 and 2 in turn over 355030, with the digits of each
    // product added, give 3 + 1 + 5 + 0 + 3 + 0 = 12, so 8. 5203939 and 2201919 would end in 0 and
    // 1 by that rule and are accepted as exceptions, as is 9999999; with the ending 8 the first
    // two are refused.
    const Municipio municipios[] = {
        {3550308, true},  {3550000, false}, {5203939, true},  {5203938, false}, {9999999, true},
        {4314902, true},  {4314903, false}, {2201919, true},  {2201918, false}, {355030, false},
        {1050308, false}, {3500008, false}, {0, false},       {-3550308, false}, {35503080, false},
    };
    for (const Municipio &m : municipios)
        EXPECT_EQ(CodigoMunicipioValido(m.codigo), m.valido) << m.codigo;

    // 1 means in the table, 0 a right digit outside it, -1 neither. The digit uses weights 4, 3
    // and 2: 1007 gives 4, and 11 - 4 = 7 fits, while 1008 does not. The table outweighs the
    // digit, or 9950 would fail (73, remainder 7, digit 4).
    EXPECT_EQ(CodigoPaisValido(1058), 1);
    EXPECT_EQ(CodigoPaisValido(9950), 1);  // in the table although its digit breaks the rule
    EXPECT_EQ(CodigoPaisValido(132), 1);   // 0132, written without its zero
    EXPECT_EQ(CodigoPaisValido(1007), 0);  // right check digit, not in the table
    EXPECT_EQ(CodigoPaisValido(1008), -1);
    EXPECT_EQ(CodigoPaisValido(-1), -1);
    EXPECT_EQ(CodigoPaisValido(11058), 1);  // the last four digits

    // Item times 100 plus subitem: 1401 is 14.01 and 101 is 1.01. So 14 is not item 14 but 0.14,
    // and 1707 is refused though its form is right.
    EXPECT_TRUE(CodigoListaServicoValido(1401));
    EXPECT_TRUE(CodigoListaServicoValido(101));
    EXPECT_TRUE(CodigoListaServicoValido(4001));
    EXPECT_FALSE(CodigoListaServicoValido(1707));
    EXPECT_FALSE(CodigoListaServicoValido(14));
    EXPECT_FALSE(CodigoListaServicoValido(0));

    EXPECT_TRUE(ModeloNFReferenciadaValido(1, 3.10));
    EXPECT_FALSE(ModeloNFReferenciadaValido(2, 3.10));
    EXPECT_TRUE(ModeloNFReferenciadaValido(2, 4.00));
    EXPECT_FALSE(ModeloNFReferenciadaValido(55, 4.00));

    EXPECT_TRUE(CodigoNVEValido(u"AB1234"_s));
    for (const QString &invalido : {u"A12345"_s, u"AB123"_s, u"AB12345"_s, u"1B1234"_s, u"ABC234"_s, QString()})
        EXPECT_FALSE(CodigoNVEValido(invalido)) << invalido.toStdString();
}

TEST(CodigosDeCampo, ExportDrawbackRecopiAndSuframaNumbers)
{
    // With the clock in 2024 the window for export numbers is 23 to 25, one year either way. An
    // empty number and twelve zeros are accepted too.
    Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    EXPECT_TRUE(NumeroREValido(QString()));
    EXPECT_TRUE(NumeroREValido(u"000000000000"_s));
    EXPECT_TRUE(NumeroREValido(u"24/0000001-001"_s));
    EXPECT_TRUE(NumeroREValido(u"230000001999"_s));
    EXPECT_TRUE(NumeroREValido(u"250000001001"_s));
    EXPECT_FALSE(NumeroREValido(u"220000001001"_s));  // year out of the window
    EXPECT_FALSE(NumeroREValido(u"240000001000"_s));  // sequence 000
    EXPECT_FALSE(NumeroREValido(u"24000000100"_s));   // 11 digits

    // Drawback: 9 digits (or 11 with a prefix), a year within two of the current one, a check digit.
    const QString drawback = u"24123456"_s + QString::number(DigitoModulo11(u"24123456"_s));
    EXPECT_TRUE(NumeroDrawbackValido(drawback));
    // The prefix makes the year four digits long, 2024.
    EXPECT_TRUE(NumeroDrawbackValido(u"20"_s + drawback));
    EXPECT_FALSE(NumeroDrawbackValido(drawback.left(8) + QString::number((drawback.back().digitValue() + 1) % 10)));
    // 21 is three years before 2024 and two before 2023, so the same number goes from refused to
    // accepted when only the clock moves.
    const QString antigo = u"21123456"_s + QString::number(DigitoModulo11(u"21123456"_s));
    EXPECT_FALSE(NumeroDrawbackValido(antigo));
    EXPECT_FALSE(NumeroDrawbackValido(drawback.left(8)));
    Clock::setFixed(QDateTime(QDate(2023, 6, 1), QTime(12, 0)));
    EXPECT_TRUE(NumeroDrawbackValido(antigo));
    // The fixed time is shared by the whole program and would otherwise stay at 2023 for later
    // tests.
    Clock::reset();

    // 20 digits; 19th and 20th are modulo-11 digits with weights 1, 2, 3 ... from the right.
    EXPECT_TRUE(NumeroRECOPIValido(u"20240101000000000110"_s));
    // The first 18 digits sum to 690, remainder 8, digit 3. With that 3 included and each weight
    // one higher the sum is 774, remainder 4, digit 7.
    EXPECT_TRUE(NumeroRECOPIValido(u"1234.5678.9012.3456.7837"_s));
    EXPECT_FALSE(NumeroRECOPIValido(u"20240101000000000111"_s));
    EXPECT_FALSE(NumeroRECOPIValido(u"20240101000000000100"_s));
    EXPECT_FALSE(NumeroRECOPIValido(u"2024010100000000011"_s));

    // Weights 9 down to 2 over the first eight digits: 10123401 gives 61, remainder 6, digit 5.
    EXPECT_TRUE(InscricaoSuframaValida(u"10.1234.01-5"_s));
    EXPECT_TRUE(InscricaoSuframaValida(u"200000004"_s));
    EXPECT_TRUE(InscricaoSuframaValida(u"60.0123.45-6"_s));
    EXPECT_FALSE(InscricaoSuframaValida(u"10.1234.01-4"_s));
    EXPECT_FALSE(InscricaoSuframaValida(u"10123401"_s));
}

TEST(TextosDeNumero, Formatters)
{
    EXPECT_EQ(NumeroDocumentoComPontos(u"1234"_s), u"000.001.234"_s);
    EXPECT_EQ(NumeroDocumentoComPontos(u" 123456789 "_s), u"123.456.789"_s);
    // Past nine digits the first nine are kept, whereas InteiroComZeros below keeps the last ones:
    // 123456 in five places is 23456.
    EXPECT_EQ(NumeroDocumentoComPontos(u"1234567890"_s), u"123.456.789"_s);
    EXPECT_EQ(InteiroComZeros(123, 5), u"00123"_s);
    EXPECT_EQ(InteiroComZeros(123456, 5), u"23456"_s);
    EXPECT_EQ(InteiroComZeros(0, 3), u"000"_s);
    EXPECT_EQ(InteiroComZeros(7, 0), QString());
    EXPECT_EQ(AjustarNumeroLogradouro(true, u"5"_s), u"005"_s);
    EXPECT_EQ(AjustarNumeroLogradouro(true, u" 12 "_s), u"012"_s);
    EXPECT_EQ(AjustarNumeroLogradouro(true, u"123"_s), u"123"_s);
    // Only a number is filled to three places; other text comes back as it is.
    EXPECT_EQ(AjustarNumeroLogradouro(true, u"S/N"_s), u"S/N"_s);
    EXPECT_EQ(AjustarNumeroLogradouro(false, u"5"_s), u"5"_s);
    EXPECT_EQ(AjustarNumeroLogradouro(true, QString()), QString());
    EXPECT_EQ(SomenteNumeros(u"NFe 12.3-4x"_s), u"1234"_s);
}
