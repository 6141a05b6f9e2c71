// The document in memory: defaults, owning lists and copies that share nothing with their source.
#include "FixturesNFe.h"
#include "ImpressaoQt.h"

#include "nfe/model/TNFe.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Pins down how the document behaves in memory, without reading or writing XML: the values a new
// document, item and payment start with, how the lists own their items, and what Assign copies.
// The lists hand out references to items they own, and those stay good while the list grows. Enum
// fields for which no value may be assumed start at the marker NaoInformado. The copy tests change
// or destroy the source after Assign and then look at the copy alone.
TEST(ModeloNFe, DocumentoNovoComOsPadroesDoLayout)
{
    const TNFe nfe;
    EXPECT_TRUE(nfe.infNFe.ID.isEmpty());
    EXPECT_EQ(nfe.infNFe.Versao, 0.0);
    EXPECT_EQ(nfe.Emit.CRT, TCRT::crtRegimeNormal);
    // The addresses of issuer and recipient start out in Brazil, code 1058, while the pick-up and
    // delivery places below start without a country. A text that leaves the country out keeps
    // these values when read, so changing them changes what TNFeR gives.
    for (const TEnder *ender : {&nfe.Emit.EnderEmit, &nfe.Dest.EnderDest}) {
        EXPECT_EQ(ender->cPais, 1058);
        EXPECT_EQ(ender->xPais, u"BRASIL"_s);
    }
    for (const TLocal *local : {&nfe.Retirada, &nfe.Entrega}) {
        EXPECT_EQ(local->cPais, 0);
        EXPECT_TRUE(local->xPais.isEmpty());
    }
    EXPECT_EQ(nfe.Ide.indPag, TIndicadorPagamento::ipVista);
    EXPECT_EQ(nfe.Ide.tpAmb, TTipoAmbiente::taProducao);
    EXPECT_EQ(nfe.Ide.indIntermed, TindIntermed::iiSemOperacao);
    // The date of issue starts invalid and not at the current time, so whoever fills the document
    // has to set it.
    EXPECT_FALSE(nfe.Ide.dEmi.isValid());
    EXPECT_EQ(nfe.Dest.indIEDest, TindIEDest::inContribuinte);
    EXPECT_EQ(nfe.Transp.modFrete, TModalidadeFrete::mfContaEmitente);
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSMicroempresaMunicipal);
    EXPECT_TRUE(nfe.pag.vTroco.isZero());
    EXPECT_EQ(nfe.Det.Count(), 0);
    EXPECT_EQ(nfe.pag.Count(), 0);
}

TEST(ModeloNFe, ItemNovoEImpostosComOsPadroes)
{
    TNFe nfe;
    TDetCollectionItem &item = nfe.Det.Add();
    EXPECT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(item.Prod.nItem, 0);  // the caller numbers the items
    EXPECT_EQ(item.Prod.indEscala, TIndEscala::ieNenhum);
    EXPECT_EQ(item.Prod.IndTot, TIndicadorTotal::itSomaTotalNFe);
    EXPECT_TRUE(item.Prod.vProd.isZero());
    EXPECT_TRUE(item.Prod.vUnCom.isZero());
    // No count is negative, so a sum of zero means that each of the three lists is empty.
    EXPECT_EQ(item.Prod.DI.Count() + item.Prod.med.Count() + item.Prod.comb.origComb.Count(), 0);

    const TImposto &imposto = item.Imposto;
    // The tax codes start at real values such as cst00 and ipi00, so the code alone does not tell
    // an untouched item from one set to it. CSOSN does have an empty value and starts there.
    EXPECT_EQ(imposto.ICMS.CST, TCSTIcms::cst00);
    EXPECT_EQ(imposto.ICMS.CSOSN, TCSOSNIcms::csosnVazio);
    EXPECT_EQ(imposto.ICMS.orig, TOrigemMercadoria::oeNacional);
    EXPECT_EQ(imposto.ICMS.indDeduzDeson, TIndicadorEx::tieNenhum);
    // No relief reason is assumed.
    EXPECT_EQ(imposto.ICMS.motDesICMS, NaoInformado<TMotivoDesoneracaoICMS>());
    EXPECT_EQ(imposto.ICMS.motDesICMSST, NaoInformado<TMotivoDesoneracaoICMS>());
    EXPECT_EQ(imposto.IPI.CST, TCstIpi::ipi00);
    EXPECT_EQ(imposto.PIS.CST, TCstPis::pis01);
    EXPECT_EQ(imposto.COFINS.CST, TCstCofins::cof01);
    EXPECT_EQ(imposto.ISSQN.cSitTrib, TISSQNcSitTrib::ISSQNcSitTribVazio);
    EXPECT_EQ(imposto.ISSQN.indISS, TindISS::iiExigivel);
    EXPECT_EQ(imposto.ISSQN.indIncentivo, TindIncentivo::iiSim);
    EXPECT_EQ(imposto.PISST.indSomaPISST, TIndSomaPISST::ispNenhum);

    TpagCollectionItem &pag = nfe.pag.New();
    // The payment's own indicator starts as ipNenhum, unlike the one in Ide, which starts as
    // ipVista.
    EXPECT_EQ(pag.indPag, TIndicadorPagamento::ipNenhum);
    EXPECT_EQ(pag.tBand, NaoInformado<TBandeiraCartao>());
    EXPECT_EQ(pag.tpIntegra, TtpIntegra::tiNaoInformado);
    EXPECT_EQ(nfe.InfAdic.procRef.New().tpAto, TtpAto::taNenhum);
}

TEST(ModeloNFe, ListasGuardamReferenciasEConferemIndices)
{
    TNFe nfe;
    TDetCollectionItem &primeiro = nfe.Det.New();
    // A hundred more items make the list grow while primeiro is held. If the items lay by value in
    // one growing block, the reference would be left pointing at freed memory.
    for (int i = 0; i < 100; ++i)
        nfe.Det.New().Prod.nItem = i + 2;
    primeiro.Prod.nItem = 1;  // still the first item after the list grew
    EXPECT_EQ(nfe.Det[0].Prod.nItem, 1);
    EXPECT_EQ(nfe.Det.Count(), 101);

    // Valid indices run from 0 to Count() - 1: with 101 items, 101 is the first one past the end.
    // On the empty payment list even 0 throws.
    EXPECT_THROW(nfe.Det.Items(101), std::out_of_range);
    EXPECT_THROW(nfe.Det.Items(-1), std::out_of_range);
    EXPECT_THROW(nfe.pag.Items(0), std::out_of_range);

    TDetCollectionItem outro;
    outro.Prod.cProd = u"X"_s;
    // Replaces the item at that index; the count stays as it was.
    nfe.Det.SetItem(5, outro);
    EXPECT_EQ(nfe.Det[5].Prod.cProd, u"X"_s);
    // The items after the deleted one move down and keep their own nItem, so index 0 now holds
    // number 2. The reference primeiro must not be used from here on.
    nfe.Det.Delete(0);
    EXPECT_EQ(nfe.Det[0].Prod.nItem, 2);
    nfe.Det.Clear();
    EXPECT_EQ(nfe.Det.Count(), 0);
}

TEST(ModeloNFe, CopiaIndependenteDaOrigem)
{
    // Held by pointer so that the source can be destroyed while the copy is still in use.
    auto origem = std::make_unique<TNFe>();
    PreencherNFe55(*origem);
    TNFrefCollectionItem &ref = origem->Ide.NFref.New();
    ref.refNFe = u"35240506157250000116550020000045671202405108"_s;
    origem->autXML.New().CNPJCPF = u"11222333000181"_s;
    TProd &prod = origem->Det[0].Prod;
    // A list inside a list inside an item: a copy that stopped at the first level would still
    // share adi with its source.
    prod.DI.New().adi.New().cFabricante = u"ACME"_s;
    prod.med.New().cProdANVISA = u"ISENTO"_s;
    prod.comb.cProdANP = 210203001;
    prod.comb.origComb.New().cUFOrig = 35;
    // The marker has to come through the copy as it is, and not turn into the first real value of
    // the enum.
    origem->Det[1].Imposto.ICMS.modBCST = NaoInformado<TDeterminacaoBaseIcmsST>();
    origem->Det[1].Imposto.ICMS.motDesICMS = NaoInformado<TMotivoDesoneracaoICMS>();
    origem->pag.vTroco = moeda("2.5");
    // Five decimals, compared as text further down, so any rounding on the way would show.
    origem->cana.qTotMes = decimal("1234.56789");
    origem->signature.URI = u"#NFe1"_s;
    origem->procNFe.nProt = u"135240000000001"_s;

    TNFe copia;
    copia.Assign(*origem);

    // Clearing every list of the source, then destroying it, leaves the copy whole.
    origem->Ide.NFref.Clear();
    origem->autXML.Clear();
    // The inner lists are cleared before the lists that hold them, since afterwards there is no
    // item left through which to reach them.
    origem->Det[0].Prod.DI[0].adi.Clear();
    origem->Det[0].Prod.DI.Clear();
    origem->Det[0].Prod.med.Clear();
    origem->Det[0].Prod.comb.origComb.Clear();
    origem->Transp.Vol[0].Lacres.Clear();
    origem->Transp.Vol.Clear();
    origem->Cobr.Dup.Clear();
    origem->pag.Clear();
    origem->pag.vTroco = Currency();
    origem->InfAdic.obsCont.Clear();
    origem->Det.Clear();
    origem.reset();

    EXPECT_EQ(copia.Ide.NFref.Count(), 1);
    EXPECT_EQ(copia.autXML[0].CNPJCPF, u"11222333000181"_s);
    // Stops the test if items are missing, as the checks below index into the list.
    ASSERT_EQ(copia.Det.Count(), 3);
    EXPECT_EQ(copia.Det[0].Prod.DI[0].adi[0].cFabricante, u"ACME"_s);
    EXPECT_EQ(copia.Det[0].Prod.med[0].cProdANVISA, u"ISENTO"_s);
    EXPECT_EQ(copia.Det[0].Prod.comb.origComb[0].cUFOrig, 35);
    EXPECT_EQ(copia.Det[1].Imposto.ICMS.modBCST, NaoInformado<TDeterminacaoBaseIcmsST>());
    EXPECT_EQ(copia.Det[1].Imposto.ICMS.motDesICMS, NaoInformado<TMotivoDesoneracaoICMS>());
    ASSERT_EQ(copia.Transp.Vol.Count(), 1);
    EXPECT_EQ(copia.Transp.Vol[0].Lacres.Count(), 2);
    EXPECT_EQ(copia.Cobr.Dup.Count(), 3);
    EXPECT_EQ(copia.pag.Count(), 1);
    EXPECT_EQ(copia.pag.vTroco, moeda("2.5"));
    EXPECT_EQ(copia.InfAdic.obsCont.Count(), 1);
    EXPECT_EQ(copia.cana.qTotMes.toString(), u"1234.56789"_s);
    EXPECT_EQ(copia.signature.URI, u"#NFe1"_s);
    EXPECT_EQ(copia.procNFe.nProt, u"135240000000001"_s);
}

TEST(ModeloNFe, CopiaDosPagamentosLevaOTroco)
{
    TpagCollection origem;
    origem.New().vPag = moeda("10");
    origem.vTroco = moeda("1.5");
    TpagCollection copia;
    // The target already holds two payments. A count of 1 after Assign shows that it replaces the
    // content and does not append to it.
    copia.New();
    copia.New();
    copia.Assign(origem);
    EXPECT_EQ(copia.Count(), 1);
    // vTroco belongs to the collection and not to a payment, so copying the items alone would lose
    // it.
    EXPECT_EQ(copia.vTroco, moeda("1.5"));
    origem[0].vPag = moeda("99");
    EXPECT_EQ(copia[0].vPag, moeda("10"));
}

TEST(ModeloNFe, DescricaoDoCombustivelDoVeiculo)
{
    // A code of one digit is filled up to two, so "3" and "03" give the same description. A code
    // without a description, such as "19" or "XY", comes back unchanged, and an empty one stays
    // empty.
    const std::pair<const char16_t *, const char16_t *> casos[] = {
        {u"3", u"03 - DIESEL"},        {u"03", u"03 - DIESEL"},
        {u"1", u"01 - ALCOOL"},        {u"18", u"18 - GASOLINA/ELETRICO"},
        {u"16", u"16 - ALCOOL/GASOLINA"}, {u"XY", u"XY"},
        {u"19", u"19"},                {u"", u""},
    };
    for (const auto &[codigo, descricao] : casos) {
        TveicProd veiculo;
        veiculo.tpComb = QString::fromUtf16(codigo);
        EXPECT_EQ(veiculo.CombDescricao(), QString::fromUtf16(descricao)) << veiculo.tpComb.toStdString();
    }
}

}  // namespace
