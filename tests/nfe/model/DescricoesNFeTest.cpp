// The words the printouts show for coded fields.
#include "ImpressaoQt.h"

#include "nfe/model/DescricoesNFe.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Turns the narrow literals of the tables into QString, reading them as UTF-8 so that the accents
// survive. The parentheses in u8("...") matter: without them, u8 becomes the literal prefix, which
// in C++20 gives char8_t text instead of calling this function.
QString u8(const char *texto)
{
    return QString::fromUtf8(texto);
}

// The free text xPag counts for fpOutro alone among these cases: "Permuta de bens" replaces
// "Outro", while "Moeda" leaves fpDinheiro as "Dinheiro". An empty xPag falls back to the fixed
// word, and a value outside the members, 200, gives empty text.
TEST(DescricoesNFe, FormaPagamento)
{
    using enum TFormaPagamento;
    const struct {
        TFormaPagamento tPag;
        const char *xPag;
        const char *esperado;
    } casos[] = {
        {fpDinheiro, "", "Dinheiro"},
        {fpDinheiro, "Moeda", "Dinheiro"},
        {fpOutro, "", "Outro"},
        {fpOutro, "Permuta de bens", "Permuta de bens"},
        {fpPagamentoInstantaneo, "", "PIX - Dinâmico"},
        {fpPagamentoInstantaneoEstatico, "", "PIX - Estático"},
        {fpDepositoBancario, "", "Deposito Bancário"},
        {fpCreditoLoja, "", "Cartão da Loja (Private Label)"},
        {fpCreditoEmLojaPorDevolucao, "", "Crédito em Loja"},
        {fpFalhaHardware, "", "Falha de hardware do sistema emissor"},
        {TFormaPagamento(200), "", ""},
    };
    // The message carries the member's number and xPag, since several rows share a member and the
    // number alone would not identify the row.
    for (const auto &c : casos)
        EXPECT_EQ(FormaPagamentoParaDescricao(c.tPag, u8(c.xPag)), u8(c.esperado)) << int(c.tPag) << c.xPag;
}

TEST(DescricoesNFe, BandeiraEProcesso)
{
    EXPECT_EQ(BandeiraCartaoParaDescricao(TBandeiraCartao::bcVisa), u"Visa"_s);
    EXPECT_EQ(BandeiraCartaoParaDescricao(TBandeiraCartao::bcDinersClub), u"Diners Club"_s);
    EXPECT_EQ(BandeiraCartaoParaDescricao(TBandeiraCartao::bcTicket), u"Ticket"_s);
    EXPECT_EQ(BandeiraCartaoParaDescricao(TBandeiraCartao::bcOutros), u"Outros"_s);
    // The not informed value has no words of its own and prints as nothing, not as "Outros".
    EXPECT_EQ(BandeiraCartaoParaDescricao(NaoInformado<TBandeiraCartao>()), QString());
    EXPECT_EQ(IndicadorProcessoParaDescricao(TIndicadorProcesso::ipJusticaFederal), u8("JUSTIÇA FEDERAL"));
    EXPECT_EQ(IndicadorProcessoParaDescricao(TIndicadorProcesso::ipSecexRFB), u"SECEX / RFB"_s);
    EXPECT_EQ(IndicadorProcessoParaDescricao(TIndicadorProcesso::ipOutros), u"OUTROS"_s);
}

TEST(DescricoesNFe, ModalidadeFretePorVersao)
{
    using enum TModalidadeFrete;
    using enum TVersaoDF;
    // The wording depends on the layout version as well as on the code. Code 0 is "EMITENTE" in
    // ve200 and ve310 but "REMETENTE" in ve400, and code 1 goes from "DEST/REM" in ve300 to
    // "DESTINATARIO" in ve400; code 9 reads the same in ve200 and ve400.
    const struct {
        TModalidadeFrete mod;
        TVersaoDF versao;
        const char *esperado;
    } casos[] = {
        {mfContaEmitente, ve310, "0 - EMITENTE"},   {mfContaEmitente, ve200, "0 - EMITENTE"},
        {mfContaEmitente, ve400, "0 - REMETENTE"},  {mfContaDestinatario, ve300, "1 - DEST/REM"},
        {mfContaDestinatario, ve400, "1 - DESTINATARIO"}, {mfContaTerceiros, ve310, "2 - TERCEIROS"},
        {mfProprioRemetente, ve400, "3 - PROP/REMT"}, {mfProprioDestinatario, ve400, "4 - PROP/DEST"},
        {mfSemFrete, ve200, "9 - SEM FRETE"},       {mfSemFrete, ve400, "9 - SEM FRETE"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ModalidadeFreteParaDescricao(c.mod, c.versao), u8(c.esperado)) << int(c.mod) << int(c.versao);
}

TEST(DescricoesNFe, VeiculoEArmaPorMembro)
{
    EXPECT_EQ(TipoOperacaoParaDescricao(TTipoOperacao::toVendaConcessionaria), u8("1-VENDA CONCESSIONÁRIA"));
    EXPECT_EQ(TipoOperacaoParaDescricao(TTipoOperacao::toOutros), u"0-OUTROS"_s);
    EXPECT_EQ(CondicaoVeiculoParaDescricao(TCondicaoVeiculo::cvSemiAcabado), u"3-SEMI-ACABADO"_s);
    EXPECT_EQ(TipoArmaParaDescricao(TTipoArma::taUsoRestrito), u"1-USO RESTRITO"_s);
    EXPECT_EQ(CondicaoVINParaDescricao(u"R"_s), u"R-REMARCADO"_s);
    EXPECT_EQ(CondicaoVINParaDescricao(u"N"_s), u"N-NORMAL"_s);
    // The match is exact: lower case, a leading blank, null and an unknown letter all give the
    // same words. This is stricter than the TextoPara conversions, which ignore letter case.
    for (const QString &vin : {u"r"_s, u" R"_s, QString(), u"X"_s})
        EXPECT_EQ(CondicaoVINParaDescricao(vin), u8("NÃO DEFINIDA")) << vin.toStdString();
}

TEST(DescricoesNFe, CodigosInteiros)
{
    // Known vehicle types and species show the code with two digits, as in "01-BICICLETA", and
    // restrictions with one, as in "0-NÃO HÁ". An unknown code is shown as it came, with no
    // padding and no separator before the words: 27 gives "27NÃO DEFINIDO" and -1 keeps its sign.
    const struct {
        QString (*funcao)(int);
        int codigo;
        const char *esperado;
    } casos[] = {
        {TipoVeiculoParaDescricao, 0, "0NÃO DEFINIDO"},
        {TipoVeiculoParaDescricao, 1, "01-BICICLETA"},
        {TipoVeiculoParaDescricao, 26, "26-MOTOR-CASA"},
        {TipoVeiculoParaDescricao, 27, "27NÃO DEFINIDO"},
        {TipoVeiculoParaDescricao, -1, "-1NÃO DEFINIDO"},
        {EspecieVeiculoParaDescricao, 7, "07-COLEÇÃO"},
        {EspecieVeiculoParaDescricao, 8, "8NÃO DEFINIDA"},
        {RestricaoVeiculoParaDescricao, 0, "0-NÃO HÁ"},
        {RestricaoVeiculoParaDescricao, 5, "5NÃO DEFINIDO"},
        {RestricaoVeiculoParaDescricao, 9, "9-OUTRAS"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.funcao(c.codigo), u8(c.esperado)) << c.codigo;
}

TEST(DescricoesNFe, CodigosEmTexto)
{
    // A known code is matched by its number, so "1" and "01" both give "01-AMARELO" and "001"
    // gives "01-ÁLCOOL". An unknown one is repeated exactly as typed before the words: "00" stays
    // "00", "flex" stays "flex", and empty text leaves the words alone.
    const struct {
        QString (*funcao)(const QString &);
        const char *codigo;
        const char *esperado;
    } casos[] = {
        {CorVeiculoParaDescricao, "1", "01-AMARELO"},
        {CorVeiculoParaDescricao, "01", "01-AMARELO"},
        {CorVeiculoParaDescricao, "16", "16-FANTASIA"},
        {CorVeiculoParaDescricao, "17", "17NÃO DEFINIDA"},
        {CorVeiculoParaDescricao, "", "NÃO DEFINIDA"},
        {CorVeiculoParaDescricao, "00", "00NÃO DEFINIDA"},
        {CombustivelVeiculoParaDescricao, "18", "18-GASOLINA/ELÉTRICO"},
        {CombustivelVeiculoParaDescricao, "001", "01-ÁLCOOL"},
        {CombustivelVeiculoParaDescricao, "flex", "flexNÃO DEFINIDO"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.funcao(u8(c.codigo)), u8(c.esperado)) << c.codigo;
}

}  // namespace
