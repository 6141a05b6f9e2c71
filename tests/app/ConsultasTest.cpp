/*
 * Checks the look-ups and small helpers of TDados against fixed tables of input and expected
 * result. The truncation, digit and version tests need no stored data, while the ones built on
 * ConsultasTest go through the dados object of the DadosTest fixture and read rows. One of them
 * inserts its own tax row first; the others rely on rows already there. Across the look-ups, a
 * missing row gives zero or empty text, whereas a destination that is not a state throws.
 */
#include "DadosTeste.h"

#include "app/Crypt.h"
#include "platform/data/DatabaseError.h"
#include "platform/money/Decimal.h"

namespace kivo::test {
namespace {

// The parse result is dereferenced unchecked, so pass only literals that are valid decimals.
Decimal dec(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

TEST(TruncarTest, CutsTowardsZeroToOneThreeOrFourPlacesAndTwoForAnythingElse)
{
    struct Caso {
        int casas;
        const char *valor;
        const char *esperado;
    };
    // Negative values tell truncation from rounding down: -1.2345 at three places must give
    // -1.234, where a floor would give -1.235. The 7 and 0 rows show the fallback to two places.
    const Caso casos[] = {{2, "1.999", "1.99"},   {3, "-1.2345", "-1.234"}, {7, "1.239", "1.23"},
                          {1, "2.99", "2.9"},     {4, "1.23456", "1.2345"}, {0, "-5.559", "-5.55"},
                          {2, "12", "12"},        {3, "0.0009", "0"}};
    for (const Caso &caso : casos)
        EXPECT_EQ(TDados::Truncar(caso.casas, dec(caso.valor)), dec(caso.esperado)) << caso.casas << " " << caso.valor;
}

TEST(EhNumeroTest, OnlyDigitsAndTheEmptyText)
{
    // Empty text passes, so a caller that needs an actual number has to test for emptiness itself.
    // Signs, points and blanks all fail.
    const std::pair<const char *, bool> casos[] = {{"0123", true}, {"", true},    {"12a", false}, {"1.5", false},
                                                   {"-1", false},  {" 1", false}, {"7", true}};
    for (const auto &[texto, esperado] : casos)
        EXPECT_EQ(TDados::EhNumero(QString::fromLatin1(texto)), esperado) << texto;
    // QChar::isDigit accepts these characters, so a check built on it alone would fail here.
    EXPECT_FALSE(TDados::EhNumero(QStringLiteral("١٢")));  // digits of another script
}

TEST(VersaoTest, BuildVersionWithTheFifthNumberOrTheUnknownVersion)
{
    struct Caso {
        const char *versao;
        int v5;
        const char *esperado;
    };
    // Short versions are padded with zeros to four numbers before the fifth is added: "2" with 3
    // becomes 2.0.0.0.3. A fifth number of 0 adds nothing. Text that is empty, has a non-numeric
    // part, already has five parts or holds 70000 gives 1.0.0, without the fifth number.
    const Caso casos[] = {{"1.2.3.4", 3, "1.2.3.4.3"}, {"1.2.3.4", 0, "1.2.3.4"}, {"1.0.0", 3, "1.0.0.0.3"},
                          {"2", 3, "2.0.0.0.3"},       {"", 3, "1.0.0"},          {"1.x.3", 3, "1.0.0"},
                          {"1.2.3.4.5", 3, "1.0.0"},   {"1.70000", 3, "1.0.0"}};
    for (const Caso &caso : casos)
        EXPECT_EQ(TDados::formataVersao(QString::fromLatin1(caso.versao), caso.v5), QString::fromLatin1(caso.esperado))
            << caso.versao;

    TDados dados;
    dados.V5 = 3;
    EXPECT_EQ(dados.GetBuildInfo(), QStringLiteral("1.0.0.0.3"));
    EXPECT_EQ(dados.VersaoAplicativo(), QStringLiteral("1.0.0.0"));
}

class ConsultasTest : public DadosTest {};

TEST_F(ConsultasTest, BuscaIcmsReadsTheColumnOfTheDestinationState)
{
    executa(QStringLiteral("INSERT INTO TABELA_ICMS (ORIGEM, SP, P_I, T_O, PA) VALUES ('PA', 12, 7.5, 17.25, 19)"));
    // PI and TO are stored in columns P_I and T_O, so the state code can't serve directly as the
    // column name. RJ is left unset by the insert and reads as 0.
    const std::pair<const char *, const char *> casos[] = {{"SP", "12"}, {"PI", "7.5"}, {"TO", "17.25"}, {"pa", "19"}, {"RJ", "0"}};
    for (const auto &[destino, esperado] : casos)
        EXPECT_EQ(dados->BuscaIcms(QString(), QStringLiteral("PA"), QString::fromLatin1(destino)), dec(esperado)) << destino;
    EXPECT_EQ(dados->BuscaIcms(QString(), QStringLiteral("SP"), QStringLiteral("SP")), dec("18"));
    EXPECT_EQ(dados->BuscaIcms(QString(), QStringLiteral("AC"), QStringLiteral("SP")), Decimal());  // no row
    // The company's state as typed in its row: the origin is a state all the same.
    EXPECT_EQ(dados->BuscaIcms(QString(), QStringLiteral(" pa"), QStringLiteral("SP")), dec("12"));
    EXPECT_EQ(TDados::BuscaIcms(dados->Conexao, QStringLiteral("Pa "), QStringLiteral("PI")), dec("7.5"));
    // ORIGEM is a real column of the table, yet it is refused: the destination must be a state,
    // not merely a name the query could read.
    for (const char *invalido : {"XX", "ORIGEM", "SP FROM EMPRESA --", ""})
        EXPECT_THROW(dados->BuscaIcms(QString(), QStringLiteral("PA"), QString::fromLatin1(invalido)), DatabaseError) << invalido;
}

TEST_F(ConsultasTest, LookUpsGiveTheValueOrZeroAndEmpty)
{
    EXPECT_EQ(dados->BuscaCodigoIbge(QStringLiteral("SAO PAULO"), QStringLiteral("SP")), 3550308);
    EXPECT_EQ(dados->BuscaCodigoIbge(QStringLiteral("SAO PAULO"), QStringLiteral("RJ")), 0);
    // The city name is matched with its case, so this spelling finds nothing although the row
    // exists.
    EXPECT_EQ(dados->BuscaCodigoIbge(QStringLiteral("Sao Paulo"), QStringLiteral("SP")), 0);
    EXPECT_EQ(dados->PegaNomePessoa(2), QStringLiteral("MARIA DAS GRAÇAS CONCEIÇÃO"));
    EXPECT_EQ(dados->PegaNomePessoa(999), QString());
}

TEST_F(ConsultasTest, CryptIsTheProgramsScrambler)
{
    const QString cifra = dados->Crypt(QStringLiteral("C"), QStringLiteral("senha do e-mail"));
    EXPECT_EQ(cifra, Crypt::encipher(QStringLiteral("senha do e-mail")));
    EXPECT_EQ(dados->Crypt(QStringLiteral("D"), cifra), QStringLiteral("senha do e-mail"));
    // An unknown action gives empty text, not an exception.
    EXPECT_EQ(dados->Crypt(QStringLiteral("X"), QStringLiteral("abc")), QString());
}

}  // namespace
}  // namespace kivo::test
