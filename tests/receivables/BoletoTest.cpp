/*
 * Checks the numbers printed on a bank payment slip, without a database. The due-date factor is
 * tested alone first, since it is part of the barcode, and the barcode in turn supplies the digits
 * of the typed line. Complete examples for three banks then go through CobrancaBancaria, followed
 * by the check digits of the bank's own number and by input that must be refused.
 */
#include "receivables/ErroContasReceber.h"
#include "receivables/boleto/BancoBradesco.h"
#include "receivables/boleto/BancoBrasil.h"
#include "receivables/boleto/CalculoBoleto.h"
#include "receivables/boleto/CobrancaBancaria.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

// The due-date factor counts days from 07/10/1997 and starts again at 1000 on 22/02/2025.
TEST(FatorVencimento, ContaDiasEReiniciaEm2025)
{
    // The dates surround the restart: 9999 is the last value before it and 1000 the first after
    // it. 14/03/2026 is 385 days past 22/02/2025, hence 1385.
    struct Caso {
        QDate data;
        int fator;
    } casos[] = {
        {QDate(1997, 10, 7), 0},      {QDate(2000, 7, 3), 1000},  {QDate(2024, 12, 31), 9947},
        {QDate(2025, 2, 21), 9999},   {QDate(2025, 2, 22), 1000}, {QDate(2025, 2, 23), 1001},
        {QDate(2026, 3, 14), 1385},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CalculoBoleto::fatorVencimento(c.data), c.fator) << c.data.toString().toStdString();
    // The day before the base date would give a negative factor, so it is refused.
    EXPECT_THROW(CalculoBoleto::fatorVencimento(QDate(1997, 10, 6)), ErroContasReceber);
}

// Vectors worked from the published rules: the free field of each bank, the barcode's check
// digit by modulo 11, the three modulo 10 digits of the line.
struct Vetor {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char *nome;
    QString tipo;
    Cedente cedente;
    TituloBoleto titulo;
    QString nossoNumero;
    QString codigoBarras;
    QString linha;
};

// The other fields keep their defaults; a bank that needs no agreement number gets an empty one.
Cedente cedente(QString agencia, QString conta, QString contaDigito, QString convenio)
{
    Cedente c;
    c.nome = u"MERCADINHO KIVO"_s;
    c.agencia = agencia;
    c.conta = conta;
    c.contaDigito = contaDigito;
    c.convenio = convenio;
    return c;
}

TituloBoleto titulo(QString carteira, QString nossoNumero, QDate vencimento, Decimal valor)
{
    TituloBoleto t;
    t.carteira = carteira;
    t.nossoNumero = nossoNumero;
    t.vencimento = vencimento;
    t.valor = valor;
    return t;
}

class VetoresBoleto : public ::testing::TestWithParam<Vetor> {};

TEST_P(VetoresBoleto, CodigoBarrasELinhaDigitavel)
{
    const Vetor &v = GetParam();
    CobrancaBancaria c;
    // The collection type selects the bank, so it is set before banco or any number is asked for.
    c.setTipoCobranca(v.tipo);
    c.cedente = v.cedente;
    EXPECT_EQ(c.banco().nossoNumeroImpresso(v.titulo, v.cedente), v.nossoNumero);
    EXPECT_EQ(c.codigoBarras(v.titulo), v.codigoBarras);
    EXPECT_EQ(c.linhaDigitavel(v.titulo), v.linha);
}

// The three Bradesco examples differ just in the date, which changes the factor to 9999, 1000 and
// 1385 and with it the barcode's check digit to 9, 4 and 9. For Banco do Brasil the length of the
// agreement number picks the layout: seven digits give a 17-digit number without check digit, six
// give 11 digits plus one, and agency and account then enter the barcode. Amounts are written in
// cents, so 1234.56 appears as 0000123456.
INSTANTIATE_TEST_SUITE_P(
    Bancos, VetoresBoleto,
    ::testing::Values(
        Vetor{"BradescoAntesDoReinicio", u"cobBradesco"_s, cedente(u"1172"_s, u"0403005"_s, u"2"_s, {}),
              titulo(u"09"_s, u"123"_s, QDate(2025, 2, 21), Decimal::fromUnscaled(123456, 2)),
              u"09/00000000123-9"_s, u"23799999900001234561172090000000012304030050"_s,
              u"23791.17209 90000.000019 23040.300503 9 99990000123456"_s},
        Vetor{"BradescoNoReinicio", u"cobBradesco"_s, cedente(u"1172"_s, u"0403005"_s, u"2"_s, {}),
              titulo(u"09"_s, u"123"_s, QDate(2025, 2, 22), Decimal::fromUnscaled(123456, 2)),
              u"09/00000000123-9"_s, u"23794100000001234561172090000000012304030050"_s,
              u"23791.17209 90000.000019 23040.300503 4 10000000123456"_s},
        Vetor{"BradescoDepoisDoReinicio", u"cobBradesco"_s, cedente(u"1172"_s, u"0403005"_s, u"2"_s, {}),
              titulo(u"09"_s, u"123"_s, QDate(2026, 3, 14), Decimal::fromUnscaled(123456, 2)),
              u"09/00000000123-9"_s, u"23799138500001234561172090000000012304030050"_s,
              u"23791.17209 90000.000019 23040.300503 9 13850000123456"_s},
        Vetor{"BancoDoBrasilConvenio7", u"cobBancoDoBrasil"_s, cedente(u"1234"_s, u"12345678"_s, u"9"_s, u"1234567"_s),
              titulo(u"17"_s, u"123"_s, QDate(2024, 12, 31), Decimal(100)), u"12345670000000123"_s,
              u"00191994700000100000000001234567000000012317"_s,
              u"00190.00009 01234.567004 00000.123174 1 99470000010000"_s},
        Vetor{"BancoDoBrasilConvenio6", u"cobBancoDoBrasil"_s, cedente(u"1234"_s, u"12345678"_s, u"9"_s, u"123456"_s),
              titulo(u"18"_s, u"12"_s, QDate(2025, 3, 10), Decimal::fromUnscaled(9990, 2)), u"12345600012-2"_s,
              u"00191101600000099901234560001212341234567818"_s,
              u"00191.23454 60001.212343 12345.678184 1 10160000009990"_s},
        Vetor{"Cecred", u"cobBancoCECRED"_s, cedente(u"0101"_s, u"2000990"_s, u"1"_s, u"101002"_s),
              titulo(u"01"_s, u"45"_s, QDate(2025, 2, 22), Decimal::fromUnscaled(50, 2)), u"20009901000000045"_s,
              u"08591100000000000501010022000990100000004501"_s,
              u"08591.01008 22000.990105 00000.045013 1 10000000000050"_s}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(DigitosNossoNumero, BradescoEBancoDoBrasil)
{
    // Bradesco: remainder 0 gives "0", remainder 1 gives "P".
    EXPECT_EQ(BancoBradesco::digitoNossoNumero(u"19"_s, u"00000000002"_s), u"8"_s);
    // Portfolio and number are weighted together from the right with 2 to 7, repeating: 7 x 2 + 9
    // x 7 = 77, a multiple of 11.
    EXPECT_EQ(BancoBradesco::digitoNossoNumero(u"09"_s, u"00000000007"_s), u"0"_s);
    // 2 x 2 + 9 x 7 = 67, which leaves 1; 11 - 1 would need two digits, so a letter stands in.
    EXPECT_EQ(BancoBradesco::digitoNossoNumero(u"09"_s, u"00000000002"_s), u"P"_s);
    // Banco do Brasil: the remainder itself, 10 as "X".
    EXPECT_EQ(BancoBrasil::digitoModulo11(u"12345600012"_s), u"2"_s);
    // The last digit has weight 9: 6 x 9 = 54, which leaves 10.
    EXPECT_EQ(BancoBrasil::digitoModulo11(u"00000000006"_s), u"X"_s);
}

TEST(CobrancaBancaria, RecusaTipoDesconhecidoECamposGrandes)
{
    CobrancaBancaria c;
    try {
        c.setTipoCobranca(u"cobItau"_s);
        FAIL() << "an unsupported collection type was taken";
    } catch (const ErroContasReceber &e) {
        EXPECT_EQ(e.mensagem(), u"Tipo de cobrança não suportado: \"cobItau\"."_s);
    }
    // The object stays usable after the refusal and takes a supported type.
    c.setTipoCobranca(u"cobBradesco"_s);
    c.cedente = cedente(u"1172"_s, u"0403005"_s, {}, {});
    // Twelve digits do not fit the eleven places of the Bradesco number; cutting them would
    // produce the barcode of another slip. The letter in the next case is refused likewise.
    EXPECT_THROW(c.codigoBarras(titulo(u"09"_s, u"123456789012"_s, QDate(2025, 5, 1), Decimal(1))), ErroContasReceber);
    EXPECT_THROW(c.codigoBarras(titulo(u"09"_s, u"12A"_s, QDate(2025, 5, 1), Decimal(1))), ErroContasReceber);
}

}  // namespace
}  // namespace kivo
