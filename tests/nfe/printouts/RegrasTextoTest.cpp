/*
 * Checks the rules that turn a note's data into printed text and amounts, without producing a
 * document: padding and wrapping to columns, masks, item descriptions, net values, discounts and
 * tax percentages. The TextoImpressao functions are called on plain values, while the report
 * objects are asked again after an option is flipped, so the order of lines inside a test matters.
 * Item tests start from notaComItem; the failure test uses a report whose printing throws.
 */
#include "FixturesNFe.h"
#include "ImpressaoQt.h"
#include "nfe/printouts/TNexoNFeDANFEClass.h"
#include "nfe/printouts/TextoImpressao.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TNexoDFeDANFeReport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;
using kivo::teste::moeda;

namespace {

// A printout whose DANFE fails halfway, as a printer with no paper would.
class DanfeQueFalha : public TNexoDFeDANFeReport {
public:
    // Keeps the value Cancelada had during the print, because it is already false again when the
    // test gets to look.
    bool canceladaAoImprimir = false;
    // Reached through ImprimirDANFECancelado, which must have set Cancelada before this call and
    // must put it back while the exception passes through.
    void ImprimirDANFE(TNFe *) override
    {
        canceladaAoImprimir = Cancelada;
        throw ENexoNFeException(u"sem papel"_s);
    }
};

// One item whose amounts all differ. The 4 of vICMSDeson counts only once
// ExibeICMSDesoneradoComoDesconto is on, when the discount goes from 10 to 14. The blanks around
// the code are deliberate input.
TNFe notaComItem()
{
    TNFe nfe;
    TDetCollectionItem &det = nfe.Det.New();
    det.Prod.cProd = u" 123 "_s;
    det.Prod.xProd = u"ARROZ"_s;
    det.Prod.vProd = moeda("100");
    det.Prod.vDesc = moeda("10");
    det.Prod.vOutro = moeda("3");
    det.Prod.vFrete = moeda("5");
    det.Prod.vSeg = moeda("2");
    det.Imposto.ICMS.vICMSDeson = moeda("4");
    return nfe;
}

}  // namespace

TEST(TextoImpressao, AlinhaECortaColunas)
{
    using namespace TextoImpressao;
    EXPECT_EQ(Moeda(moeda("1234.5")), u"1.234,50"_s);
    // The second argument is a sign put in front; the amount itself is positive.
    EXPECT_EQ(Moeda(moeda("2"), u'-'), u"-2,00"_s);
    // PadR also cuts: text longer than the width loses its end.
    EXPECT_EQ(PadR(u"abcdef"_s, 4), u"abcd"_s);
    EXPECT_EQ(PadL(u"ab"_s, 4), u"  ab"_s);
    // Ten columns less the three of " X " leave seven, an odd number, so three go left and four
    // right.
    EXPECT_EQ(PadC(u" X "_s, 10, u'='), u"=== X ===="_s);
    EXPECT_EQ(Zeros(7, 3), u"007"_s);
    // Leftover blanks go to the last gaps.
    EXPECT_EQ(Espalhar(u"a|b|c"_s, 8), u"a  b   c"_s);
    // With no bar to widen, the blanks go to the end: 9 characters and 3 blanks make 12.
    EXPECT_EQ(Espalhar(u"sem barra"_s, 12), u"sem barra   "_s);
    // The seven titles take 44 characters, accented letters counting as one, and the 12 blanks
    // left give each of the six gaps two.
    EXPECT_EQ(Espalhar(u"#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"_s, 56),
              u"#  Código  Descrição  Qtde  Un  Valor unit.  Valor total"_s);
    // "um dois" is exactly seven wide, so a line may fill the width completely before it breaks.
    EXPECT_EQ(Quebrar(u"um dois tres"_s, 7), u"um dois\r\ntres"_s);
    EXPECT_EQ(Quebrar(u"<n>um</n> dois"_s, 7), u"<n>um</n> dois"_s);  // tags take no columns
    // A single word wider than the line is cut at the width, since it has no blank to break at.
    EXPECT_EQ(Quebrar(u"abcdefghij"_s, 4), u"abcd\r\nefgh\r\nij"_s);
    // The length picks the mask: 14 digits for a CNPJ, 11 for a CPF.
    EXPECT_EQ(FormatarCNPJCPF(u"12345678000195"_s), u"12.345.678/0001-95"_s);
    EXPECT_EQ(FormatarCNPJCPF(u"12345678909"_s), u"123.456.789-09"_s);
    // Held as a number, the postcode has lost its leading zero; it is filled back to eight digits
    // before the dash goes in.
    EXPECT_EQ(FormatarCEP(1310100), u"01310-100"_s);
    EXPECT_EQ(FormatarFone(u"11987654321"_s), u"(11)98765-4321"_s);
    // The "NFe" prefix is dropped before the digits are grouped in fours.
    EXPECT_EQ(EmBlocos(u"NFe12345678"_s), u"1234 5678"_s);
}

TEST(TextoImpressao, InscricaoEstadualComAMascaraDoEstado)
{
    struct Caso {
        const char *ie;
        const char *uf;
        const char *impressa;
    };
    // A mask applies only when the digit count suits the state; otherwise the text comes back as
    // given. For RJ, 22446817 is masked, but 2244681X, just as long, is not because of its letter.
    const Caso casos[] = {
        {"111222333444", "SP", "111.222.333.444"},
        {"0623079040081", "MG", "062.307.904/0081"},
        {"12345678", "BA", "123456-78"},     // the state's two lengths
        {"123456789", "BA", "1234567-89"},
        {"2244681", "RJ", "2244681"},          // too short for the state: as given
        {"22446817", "RJ", "22.446.81-7"},
        {"2244681X", "RJ", "2244681X"},
        {"ISENTO", "SP", "ISENTO"},
        {"111.222.333.444", "SP", "111.222.333.444"},  // already masked
        {"0240046761", "RS", "024/0046761"},
        {"123456789", "XX", "123456789"},      // unknown state
        {" 0100482300112 ", "DF", "01004823001-12"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoImpressao::FormatarIE(QString::fromLatin1(c.ie), QString::fromLatin1(c.uf)),
                  QString::fromLatin1(c.impressa))
            << c.ie << " " << c.uf;
}

TEST(RegrasTextoDANFE, CodigoDocumentoEInformacoes)
{
    TNexoDFeDANFeReport danfe;
    danfe.ImprimeCodigoEan = true;
    // "SEM GTIN" says the product has no barcode number, so the product's own code is used,
    // trimmed.
    EXPECT_EQ(danfe.ManterCodigo(u"SEM GTIN"_s, u" P1 "_s), u"P1"_s);
    EXPECT_EQ(danfe.ManterCodigo(u" 789 "_s, u"P1"_s), u"789"_s);
    danfe.ImprimeCodigoEan = false;
    EXPECT_EQ(danfe.ManterCodigo(u"789"_s, u"P1"_s), u"P1"_s);

    EXPECT_EQ(danfe.TrataDocumento(u"12345678000195"_s), u" CNPJ: 12.345.678/0001-95"_s);
    EXPECT_EQ(danfe.TrataDocumento(u"12345678909"_s), u" CPF: 123.456.789-09"_s);
    EXPECT_EQ(danfe.TrataDocumento({}), QString());

    TNFe nfe;
    nfe.InfAdic.infAdFisco = u"A;"_s;
    nfe.InfAdic.infCpl = u"C"_s;
    // The separator is there to part this text from infCpl: "A;" already has one, "A" gains "; ",
    // and once infCpl is empty nothing is added.
    EXPECT_EQ(danfe.ManterInfAdFisco(nfe), u"A;"_s);
    nfe.InfAdic.infAdFisco = u"A"_s;
    EXPECT_EQ(danfe.ManterInfAdFisco(nfe), u"A; "_s);
    nfe.InfAdic.infCpl.clear();
    EXPECT_EQ(danfe.ManterInfAdFisco(nfe), u"A"_s);

    nfe.InfAdic.obsCont.New() = {u"K1"_s, u"V1"_s};
    nfe.InfAdic.obsCont.New() = {u"K2"_s, u"V2"_s};
    EXPECT_EQ(danfe.ManterInfContr(nfe), u"K1: V1;K2: V2; "_s);
    danfe.ImprimeInfContr = false;
    EXPECT_EQ(danfe.ManterInfContr(nfe), QString());

    EXPECT_EQ(danfe.ManterUnidades(u" UN "_s, u""_s), u"UN"_s);
    EXPECT_EQ(danfe.ManterUnidades(u"CX"_s, u"UN"_s), u"CX\r\nUN"_s);
    EXPECT_EQ(danfe.ManterdvTotTrib(moeda("5")), u"0,00"_s);
}

TEST(RegrasTextoDANFE, DescricaoDoItemComPedidoEInformacao)
{
    TNexoDFeDANFeReport danfe;
    TNFe nfe = notaComItem();
    nfe.Det.Items(0).infAdProd = u"lote 1;val 2"_s;
    nfe.Det.Items(0).Prod.xPed = u"P1"_s;
    EXPECT_EQ(danfe.ManterXProd(nfe, 0), u"ARROZ\r\nlote 1\r\nval 2"_s);
    // From here the order number joins the description. The item number was not filled in, so its
    // label ends in nothing.
    danfe.ImprimeXPedNItemPed = true;
    danfe.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(danfe.ManterXPedNItemPed(nfe, 0), u" - N.Pedido = P1  N.Item = "_s);
    EXPECT_EQ(danfe.ManterXProd(nfe, 0), u"ARROZ - lote 1 - val 2 - N.Pedido = P1  N.Item = "_s);
    // Index 1 is past the only item and gives empty text, not an error.
    EXPECT_EQ(danfe.ManterXProd(nfe, 1), QString());
    danfe.ExibeInforAdicProduto = TinfAdcProd::infSeparadamente;
    EXPECT_EQ(danfe.ManterinfAdProd(nfe, 0), QString());
}

TEST(RegrasTextoDANFE, ValoresLiquidoEDesconto)
{
    TNexoDFeDANFeReport danfe;
    const TNFe nfe = notaComItem();
    EXPECT_EQ(danfe.CalcularValorLiquidoItem(nfe, 0), moeda("100"));  // 100 - 10 + 3 + 5 + 2
    // The last argument says where the sum stops: 100 - 10 = 90 after the discount, and + 5 + 2 =
    // 97 would follow, but the insurance step expects 107, so other expenses or their order matter
    // when changing it.
    EXPECT_EQ(danfe.CalcularValorLiquidoItem(nfe, 0, TVLDesconto), moeda("90"));
    EXPECT_EQ(danfe.CalcularValorLiquidoItem(nfe, 0, TVLSeguros), moeda("107"));
    EXPECT_EQ(danfe.CalcularValorLiquidoItem(nfe, 5), Currency());
    danfe.ExibeICMSDesoneradoComoDesconto = true;
    // 10 of discount plus 4 of relieved ICMS; the net value falls by the same 4, from 100 to 96.
    EXPECT_EQ(danfe.CalcularValorDescontoItem(nfe, 0), moeda("14"));
    EXPECT_EQ(danfe.CalcularValorLiquidoItem(nfe, 0), moeda("96"));
    danfe.ImprimeTotalLiquido = true;
    EXPECT_EQ(danfe.ManterVprod(moeda("1234.5"), moeda("0.5")), u"1.234,00"_s);
}

TEST(RegrasTextoDANFE, CanceladaVoltaAFalsoQuandoAImpressaoFalha)
{
    DanfeQueFalha danfe;
    EXPECT_THROW(danfe.ImprimirDANFECancelado(), ENexoNFeException);
    EXPECT_TRUE(danfe.canceladaAoImprimir);
    EXPECT_FALSE(danfe.Cancelada);
}

// The approximate-tax percentage over the chosen base, and the custom percentage kept only while
// it is the chosen base.
TEST(RegrasTextoDANFE, PercentualDosTributosPelaBaseEscolhida)
{
    struct Caso {
        TPercentualTributos base;
        double personalizado;
        const char *vProd;
        const char *vNF;
        const char *esperado;
    };
    // A tax of 30 is 30% of products worth 100 and 15% of a note worth 200. The custom 12.5 is
    // returned as it is, whatever the amounts.
    const Caso casos[] = {
        {TPercentualTributos::ptValorProdutos, 0, "100", "200", "30"},
        {TPercentualTributos::ptValorNF, 0, "100", "200", "15"},
        {TPercentualTributos::ptPersonalizado, 12.5, "100", "200", "12.5"},
        {TPercentualTributos::ptValorProdutos, 0, "0", "200", "0"},  // no base: no percentage
        {TPercentualTributos::ptValorNF, 0, "100", "0", "0"},
    };
    for (const Caso &c : casos) {
        TNexoNFeDANFEClass danfe;
        // The base has to be set before the custom percentage, which is dropped while another base
        // is chosen.
        danfe.setTributosPercentual(c.base);
        danfe.setTributosPercentualPersonalizado(c.personalizado);
        EXPECT_EQ(danfe.ManterVTribPerc(moeda("30"), moeda(c.vProd), moeda(c.vNF)),
                  *Decimal::parse(QString::fromLatin1(c.esperado)))
            << int(c.base) << " " << c.vProd << " " << c.vNF;
    }

    TNexoNFeDANFEClass danfe;
    danfe.setTributosPercentualPersonalizado(7);
    EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 0);
    danfe.setTributosPercentual(TPercentualTributos::ptPersonalizado);
    danfe.setTributosPercentualPersonalizado(7);
    EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 7);
    // Leaving the custom base clears the 7 kept above.
    danfe.setTributosPercentual(TPercentualTributos::ptValorNF);
    EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 0);
}
