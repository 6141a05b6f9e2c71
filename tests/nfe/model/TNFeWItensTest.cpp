// The NF-e writer's items: the product and its details, the choice of the tax groups, every ICMS
// group of every CST and CSOSN, and the other item taxes.
#include "FixturesNFe.h"
#include "ImpressaoQt.h"
#include "ValidacaoSchema.h"

#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFeW.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Test fixture: a test edits the model in place, calls escrever() and compares the XML text, the
// alerts or the schema result. GoogleTest builds a new fixture for each test, so changes carry
// over from one write to the next inside a test but not between tests. The writer also changes the
// model, for instance by filling in cEAN, so a later write may start from values the test did not
// set.
class TNFeWItensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The time zone mode is a setting that outlives the fixture. It is set before the note is
        // filled, so that the model and the later writes work under the same mode.
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
        PreencherNFe55(nfe);
    }
    // Puts the mode at tzSistema so the next test does not inherit tzUF. GoogleTest also runs this
    // after failed expectations.
    void TearDown() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema); }

    // Generates the document again from the current model. The tests count on a new run replacing
    // both the XML and the alert list, so alertas() has to be read after the call it refers to and
    // before the next one.
    QString escrever()
    {
        escritor.GerarXml();
        return escritor.Gerador.ArquivoFormatoXML;
    }
    // Joins the alerts into one text, so that contains() can look for a fragment and a comparison
    // with an empty string can state that there were none.
    QString alertas() const { return escritor.Gerador.ListaDeAlertas.join(u'\n'); }
    // The index is zero-based, while nItem and the occurrence number given to Trecho count from
    // one: item(1) is the second <det>.
    TDetCollectionItem &item(int i = 0) { return nfe.Det[i]; }
    // The result is empty when the document is valid; otherwise it holds the validation messages.
    // The schema is the one for layout 4.00, so it suits documents written with that version.
    QString schema(const QString &xml) const
    {
        return ValidarComLibxml2(xml, QDir(PastaSchemasNFe()).filePath(u"nfe_v4.00.xsd"_s));
    }

    // Has to stay declared before escritor: members are built in declaration order, and the writer
    // is constructed from this object. The writer sees edits made after its construction, so no
    // new writer is needed after a change.
    TNFe nfe;
    TNFeW escritor{nfe};
};

// Compares one unbroken run of text from <det> to <imposto>, so a tag that moves, appears or
// disappears between them breaks the test, as does a change in the number of decimals.
TEST_F(TNFeWItensTest, ProdutoNaOrdemDoLayout)
{
    // Drops the fixture's items, leaving the item built here as the sole one, with nothing filled
    // in beyond these fields.
    nfe.Det.Clear();
    TDetCollectionItem &det = nfe.Det.New();
    det.Prod.nItem = 1;
    det.Prod.cProd = u"123"_s;
    det.Prod.xProd = u"Arroz 5kg"_s;
    det.Prod.NCM = u"10063021"_s;
    // The dot is there on purpose: the writer removes it, and "5.102" comes out as 5102.
    det.Prod.CFOP = u"5.102"_s;
    det.Prod.uCom = u"UN"_s;
    det.Prod.uTrib = u"UN"_s;
    // Decimals depend on the field, not on the input: quantity 1 becomes 1.0000, unit price 10.5
    // becomes 10.5000000000 and total 10.5 becomes 10.50.
    det.Prod.qCom = moeda("1");
    det.Prod.qTrib = moeda("1");
    det.Prod.vUnCom = decimal("10.5");
    det.Prod.vUnTrib = decimal("10.5");
    det.Prod.vProd = moeda("10.5");
    // Belongs to the item and not to the product, so it is expected after </imposto>.
    det.infAdProd = u"Lote 7"_s;
    const QString xml = escrever();
    EXPECT_TRUE(xml.contains(u"<det nItem=\"1\"><prod><cProd>123</cProd><cEAN>SEM GTIN</cEAN><xProd>Arroz 5kg</xProd>"
                             "<NCM>10063021</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
                             "<vUnCom>10.5000000000</vUnCom><vProd>10.50</vProd><cEANTrib>SEM GTIN</cEANTrib>"
                             "<uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>10.5000000000</vUnTrib><indTot>1</indTot>"
                             "</prod><imposto>"_s))
        << Trecho(xml, u"det"_s).toStdString();
    EXPECT_TRUE(xml.contains(u"</imposto><infAdProd>Lote 7</infAdProd></det>"_s));
    // The text is also written back to the model: both codes were left empty above and hold "SEM
    // GTIN" after the write.
    EXPECT_EQ(det.Prod.cEAN, u"SEM GTIN"_s);
    EXPECT_EQ(det.Prod.cEANTrib, u"SEM GTIN"_s);
}

// The counterpart of the previous test: at 3.10 an empty code gives an empty tag, and the model is
// left alone.
TEST_F(TNFeWItensTest, SemGTINSomenteAPartirDa400)
{
    nfe.infNFe.Versao = 3.10;
    // A code made up of spaces counts as empty, so the tag closes itself instead of carrying the
    // spaces.
    item().Prod.cEAN = u"  "_s;
    const QString prod = Trecho(escrever(), u"prod"_s);
    EXPECT_TRUE(prod.contains(u"<cEAN/>"_s)) << prod.toStdString();
    EXPECT_TRUE(prod.contains(u"<cEANTrib/>"_s));
    // No text is written back at this version, which also leaves the field empty for the second
    // half of the test.
    EXPECT_EQ(item().Prod.cEANTrib, QString());

    // With weights 1 and 3 alternating, the first twelve digits 789100031550 add up to 73, so the
    // check digit must be 7 to reach 80. The last digit here is 8.
    item().Prod.cEAN = u"7891000315508"_s;  // wrong check digit
    escrever();
    EXPECT_TRUE(alertas().contains(u"ID:I03/cEAN(Código de Barra do Item) - "_s)) << alertas().toStdString();
}

// The fixed homologation text replaces the description of the item whose nItem is 1, whatever its
// position in the list.
TEST_F(TNFeWItensTest, HomologacaoDaNFCeSoNoItemUm)
{
    TNFe nfce;
    PreencherNFCe(nfce);
    // Numbers 5 to 7 leave no item with number 1, so the first item in the list keeps its own
    // description. They also show that the writer uses the numbers in the model instead of
    // counting the items again.
    nfce.Det[0].Prod.nItem = 5;
    nfce.Det[1].Prod.nItem = 6;
    nfce.Det[2].Prod.nItem = 7;
    TNFeW w(nfce);
    w.GerarXml();
    QString xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u"<det nItem=\"5\"><prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>Cafe torrado 500g</xProd>"_s));
    EXPECT_TRUE(xml.contains(u"<det nItem=\"6\">"_s));
    EXPECT_TRUE(xml.contains(u"<det nItem=\"7\">"_s));

    // Now the second item carries number 1. The code 002 in the expected text proves that the
    // replacement went to this item and not to the first in the list.
    nfce.Det[1].Prod.nItem = 1;
    w.GerarXml();
    xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u"<det nItem=\"1\"><prod><cProd>002</cProd><cEAN>7891000315507</cEAN>"
                             "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>"_s));

    // An NF-e in homologation keeps every description.
    nfe.Ide.tpAmb = TTipoAmbiente::taHomologacao;
    // Uses the model 55 note of the fixture, with the environment switched to homologation, to
    // show that the replacement belongs to the NFC-e.
    EXPECT_TRUE(escrever().contains(u"<xProd>Furadeira eletrica</xProd>"_s));
}

// Keeps one set of service data on the item and changes the layout version, since the same data
// leads to different tax groups at 3.00, 3.10 and 2.00.
TEST_F(TNFeWItensTest, EscolhaDosGruposDeImposto)
{
    // A reference into the model, so the values set here stay in force for the three versions
    // below.
    TISSQN &issqn = item().Imposto.ISSQN;
    issqn.vBC = moeda("100");
    issqn.vAliq = moeda("5");
    issqn.vISSQN = moeda("5");
    issqn.cMunFG = 3550308;
    issqn.cListServ = u"14.01"_s;

    // 3.00 takes cListServ alone for goods: ICMS, IPI and II.
    nfe.infNFe.Versao = 3.0;
    QString imposto = Trecho(escrever(), u"imposto"_s);
    EXPECT_TRUE(imposto.contains(u"<ICMS>"_s));
    EXPECT_FALSE(imposto.contains(u"<ISSQN>"_s));

    // Nothing but the version changes: from here cListServ is enough to make the item a service.
    // ISSQN takes the place of ICMS, while IPI stays and comes before it.
    nfe.infNFe.Versao = 3.10;
    imposto = Trecho(escrever(), u"imposto"_s);
    EXPECT_FALSE(imposto.contains(u"<ICMS>"_s)) << imposto.toStdString();
    EXPECT_TRUE(imposto.contains(u"<IPI>"_s));
    // The decimals also follow the version: vAliq 5 is 5.0000 here, while the 3.00 layout writes
    // rates with two decimals. indISS and indIncentivo come from values the test did not set.
    EXPECT_TRUE(imposto.contains(u"</IPI><ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN>"
                                 "<cMunFG>3550308</cMunFG><cListServ>14.01</cListServ><indISS>1</indISS>"
                                 "<indIncentivo>1</indIncentivo></ISSQN>"_s))
        << imposto.toStdString();

    // A service by its taxation code at 2.00: no ICMS and no IPI.
    nfe.infNFe.Versao = 2.0;
    // At 2.00 the taxation code marks the item as a service, and it is written as N after
    // cListServ. Unlike at 3.10, IPI disappears together with ICMS.
    issqn.cSitTrib = TISSQNcSitTrib::ISSQNcSitTribNORMAL;
    issqn.cListServ = u"1401"_s;
    imposto = Trecho(escrever(), u"imposto"_s);
    EXPECT_FALSE(imposto.contains(u"<ICMS>"_s));
    EXPECT_FALSE(imposto.contains(u"<IPI>"_s));
    EXPECT_TRUE(imposto.contains(u"<cListServ>1401</cListServ><cSitTrib>N</cSitTrib></ISSQN>"_s)) << imposto.toStdString();
}

TEST_F(TNFeWItensTest, ListaDeServicosConferidaQuandoPedido)
{
    // The check against the service list is turned on here, before the first write, so both writes
    // below run under it.
    escritor.Opcoes.ValidarListaServicos = true;
    TISSQN &issqn = item().Imposto.ISSQN;
    issqn.cMunFG = 3550308;
    issqn.cListServ = u"14.01"_s;
    escrever();
    // Looks for the field id alone, so that alerts about other fields cannot fail the test.
    EXPECT_FALSE(alertas().contains(u"U06"_s)) << alertas().toStdString();
    // Has the same shape as the accepted 14.01, so the alert must come from looking the code up
    // and not from its format.
    issqn.cListServ = u"99.99"_s;
    escrever();
    EXPECT_TRUE(alertas().contains(u"ID:U06/cListServ(Lista Prestação de Serviços) - Conteúdo inválido."_s));
}

// The fuel group depends on the product code. The first half writes the gas percentages, and the
// second changes the code on the same object and expects them gone.
TEST_F(TNFeWItensTest, GLPComPercentuaisDeCemEmDuasCasas)
{
    TComb &comb = item().Prod.comb;
    comb.cProdANP = 210203001;
    comb.descANP = u"GLP"_s;
    // A percentage of exactly 100 is written with two decimals and other values with four: 100
    // gives 100.00, 45.5 gives 45.5000 and the unset pGNi gives 0.0000.
    comb.pGLP = moeda("100");
    comb.pGNn = moeda("45.5");
    comb.UFcons = u"SP"_s;
    QString xml = escrever();
    EXPECT_EQ(Trecho(xml, u"comb"_s),
              u"<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>45.5000</pGNn>"
              "<pGNi>0.0000</pGNi><vPart>0.00</vPart><UFCons>SP</UFCons></comb>"_s);

    // pGLP and pGNn still hold 100 and 45.5 from the first half. Their absence from the expected
    // text shows that the product code, not the amounts, decides whether they are written.
    comb.cProdANP = 320102001;
    comb.descANP = u"GASOLINA C COMUM"_s;
    // The nozzle number is what turns the <encerrante> group on, as the last part of the test
    // shows by setting it to zero.
    comb.encerrante.nBico = 1;
    comb.encerrante.nTanque = 2;
    comb.encerrante.vEncIni = moeda("1000.5");
    comb.encerrante.vEncFin = moeda("1040.5");
    TorigCombCollectionItem &orig = comb.origComb.New();
    orig.cUFOrig = 35;
    // The two-decimal form of 100 does not apply to this percentage: it is expected as 100.0000.
    orig.pOrig = moeda("100");
    comb.CIDE.qBCProd = moeda("40");
    comb.CIDE.vAliqProd = moeda("0.1");
    comb.CIDE.vCIDE = moeda("4");
    xml = escrever();
    // The order differs from the order of assignment: CIDE comes after UFCons and before
    // <encerrante>. The readings take three decimals, so 1000.5 becomes 1000.500.
    EXPECT_EQ(Trecho(xml, u"comb"_s),
              u"<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA C COMUM</descANP><UFCons>SP</UFCons>"
              "<CIDE><qBCProd>40.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vCIDE>4.00</vCIDE></CIDE>"
              "<encerrante><nBico>1</nBico><nTanque>2</nTanque><vEncIni>1000.500</vEncIni><vEncFin>1040.500</vEncFin>"
              "</encerrante><origComb><indImport>0</indImport><cUFOrig>35</cUFOrig><pOrig>100.0000</pOrig>"
              "</origComb></comb>"_s);
    EXPECT_EQ(schema(xml), QString());

    // The tank and both readings remain filled, yet a zero nozzle number removes the whole group.
    // An empty origComb list leaves no tag behind.
    comb.encerrante.nBico = 0;
    comb.origComb.Clear();
    xml = escrever();
    EXPECT_FALSE(xml.contains(u"<encerrante>"_s));
    EXPECT_FALSE(xml.contains(u"<origComb>"_s));
}

// Fills the optional children of the product together, because their order relative to each other
// and to CFOP is what the schema demands.
TEST_F(TNFeWItensTest, DetalhesDoProdutoNaOrdemDoSchema)
{
    TProd &prod = item().Prod;
    prod.NVE.New().NVE = u"AA0001"_s;
    prod.cBenef = u"SP123456"_s;
    TCredPresumidoCollectionItem &cred = prod.CredPresumido.New();
    cred.cCredPresumido = u"SP810001"_s;
    // The same 2.5 is written as 2.5000 for the percentage and as 2.50 for the amount on the next
    // line.
    cred.pCredPresumido = decimal("2.5");
    cred.vCredPresumido = decimal("2.5");
    TDICollectionItem &di = prod.DI.New();
    di.nDi = u"2412345678"_s;
    di.dDi = QDate(2024, 4, 1);
    di.xLocDesemb = u"Santos"_s;
    di.UFDesemb = u"SP"_s;
    di.dDesemb = QDate(2024, 4, 3);
    di.tpViaTransp = TTipoViaTransp::tvMaritima;
    di.vAFRMM = moeda("12.3");
    di.tpIntermedio = TTipoIntermedio::tiContaPropria;
    di.cExportador = u"EXP-1"_s;
    // An addition is nested inside its import declaration, so it has to be written before </DI>.
    // The field nSeqAdi comes out under the tag nSeqAdic.
    TAdiCollectionItem &adi = di.adi.New();
    adi.nAdicao = 1;
    adi.nSeqAdi = 1;
    adi.cFabricante = u"FAB-9"_s;
    prod.xPed = u"PED-1"_s;
    prod.nItemPed = u"0001"_s;
    // The text comparisons stop at <rastro> and resume at </rastro>, so the contents of this group
    // are checked by the schema alone.
    TRastroCollectionItem &rastro = prod.rastro.New();
    rastro.nLote = u"L1"_s;
    rastro.qLote = moeda("1");
    rastro.dFab = QDate(2024, 1, 1);
    rastro.dVal = QDate(2026, 1, 1);
    TmedCollectionItem &med = prod.med.New();
    med.cProdANVISA = u"1234567890123"_s;
    med.vPMC = moeda("99.9");
    const QString xml = escrever();
    const QString prodXml = Trecho(xml, u"prod"_s);
    EXPECT_TRUE(prodXml.contains(u"<NCM>84672100</NCM><NVE>AA0001</NVE><cBenef>SP123456</cBenef><gCred>"
                                 "<cCredPresumido>SP810001</cCredPresumido><pCredPresumido>2.5000</pCredPresumido>"
                                 "<vCredPresumido>2.50</vCredPresumido></gCred><CFOP>6102</CFOP>"_s))
        << prodXml.toStdString();
    EXPECT_TRUE(prodXml.contains(u"<DI><nDI>2412345678</nDI><dDI>2024-04-01</dDI><xLocDesemb>Santos</xLocDesemb>"
                                 "<UFDesemb>SP</UFDesemb><dDesemb>2024-04-03</dDesemb><tpViaTransp>1</tpViaTransp>"
                                 "<vAFRMM>12.30</vAFRMM><tpIntermedio>1</tpIntermedio><cExportador>EXP-1</cExportador>"
                                 "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB-9</cFabricante></adi>"
                                 "</DI><xPed>PED-1</xPed><nItemPed>0001</nItemPed><rastro>"_s));
    EXPECT_TRUE(prodXml.contains(u"</rastro><med><cProdANVISA>1234567890123</cProdANVISA><vPMC>99.90</vPMC></med></prod>"_s));
    // The text checks cover parts of the product. This one covers the whole document, and the next
    // confirms that no alert was raised on the way.
    EXPECT_EQ(schema(xml), QString());
    EXPECT_EQ(alertas(), QString());
}

// Compares the start of the group as text and leaves the remaining fields to the schema, so they
// are filled with values it accepts.
TEST_F(TNFeWItensTest, VeiculoNovoValidaNoSchema)
{
    TveicProd &veic = item().Prod.veicProd;
    // Written as code 1 in tpOp, the first child of the group.
    veic.tpOP = TTipoOperacao::toVendaConcessionaria;
    veic.chassi = u"9BWZZZ377VT004251"_s;
    veic.cCor = u"1"_s;
    veic.xCor = u"Branco"_s;
    veic.pot = u"110"_s;
    veic.Cilin = u"1600"_s;
    veic.pesoL = u"1000"_s;
    veic.pesoB = u"1200"_s;
    veic.nSerie = u"123"_s;
    veic.tpComb = u"16"_s;
    veic.nMotor = u"MOTOR1"_s;
    veic.CMT = u"1500"_s;
    veic.dist = u"2500"_s;
    veic.anoMod = 2024;
    veic.anoFab = 2024;
    veic.tpPint = u"S"_s;
    veic.tpVeic = 6;
    veic.espVeic = 1;
    veic.VIN = u"N"_s;
    veic.cMod = u"123456"_s;
    veic.cCorDENATRAN = u"2"_s;
    veic.lota = 5;
    const QString xml = escrever();
    EXPECT_TRUE(Trecho(xml, u"veicProd"_s).startsWith(u"<veicProd><tpOp>1</tpOp><chassi>9BWZZZ377VT004251</chassi>"_s));
    EXPECT_EQ(schema(xml), QString());
}

// Puts one entry more than allowed in each list: 9 NVE for a maximum of 8, 5 gCred for 4 and 2 med
// for 1. The writer does not cut the surplus; it writes the entries and raises an alert.
TEST_F(TNFeWItensTest, LimitesDeRepeticaoDosItens)
{
    TProd &prod = item().Prod;
    for (int i = 0; i < 9; ++i)
        prod.NVE.New().NVE = u"AB1234"_s;
    for (int i = 0; i < 5; ++i)
        prod.CredPresumido.New().cCredPresumido = u"SP810001"_s;
    for (int i = 0; i < 2; ++i)
        prod.med.New().cProdANVISA = u"ISENTO"_s;
    QString xml = escrever();
    // The counts include the surplus entry, so a writer that truncated the list would fail here
    // even if it raised the right alert.
    EXPECT_EQ(xml.count(u"<NVE>"_s), 9);
    EXPECT_EQ(xml.count(u"<gCred>"_s), 5);
    EXPECT_EQ(xml.count(u"<med>"_s), 2);
    // The common part of the alerts. The tests add the maximum to it, which ties each alert to its
    // own limit.
    const QString limite = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;
    EXPECT_TRUE(alertas().contains(u"ID:I05a/NVE(Numero do item) - "_s + limite + u"8."_s)) << alertas().toStdString();
    EXPECT_TRUE(alertas().contains(u"ID:I05g/gCred(Numero do item) - "_s + limite + u"4."_s));
    EXPECT_TRUE(alertas().contains(u"ID:K01/med(Numero do item) - "_s + limite + u"1."_s));

    // Grows the note to 991 items, one over the maximum of 990. The copies come from the second
    // item, because the first carries the oversized lists from above.
    while (nfe.Det.Count() < 991)
        nfe.Det.New() = nfe.Det[1];
    xml = escrever();
    EXPECT_EQ(xml.count(u"<det nItem="_s), 991);
    // filter() keeps the alerts that contain the text, so this expects the limit to be reported
    // exactly once for the document.
    EXPECT_EQ(escritor.Gerador.ListaDeAlertas.filter(limite + u"990"_s).size(), 1);
}

// One ICMS situation and the ICMS element expected for it.
struct CasoICMS {
    const char *nome;
    // The issuer's regime, which takes part in the choice between the CST and the CSOSN groups.
    TCRT crt;
    double versao;
    // Receives a newly reset TICMS, so a case states just what differs from the defaults.
    std::function<void(TICMS &)> preparar;
    // The complete <ICMS> element, compared for equality. A field that should be left out
    // therefore matters as much as one that should be written.
    const char16_t *esperado;
    // When null, the case requires that no alert was raised under the ICMS of the first item.
    const char16_t *alerta = nullptr;  // a fragment of the alert the case must raise
};

// Works on text and alerts without the schema, since the cases include older layout versions and
// groups that are deliberately incomplete.
TEST_F(TNFeWItensTest, GruposDeICMSPorCSTECSOSN)
{
    using enum TCSTIcms;
    using enum TCSOSNIcms;
    const TCRT normal = TCRT::crtRegimeNormal;
    const TCRT simples = TCRT::crtSimplesNacional;
    // Neighbouring cases are meant to be read as pairs. An empty origin is dropped silently for
    // CSOSN 400, but leaves <orig/> and an alert for 101. Codes 41 and 50 share the ICMS40 group.
    // The passed-on 60 goes to ICMS60 at 3.10 and to ICMSST at 4.00. CST 02 wins over a filled
    // CSOSN under Simples.
    const CasoICMS casos[] = {
        {"SN 102", simples, 4.0, [](TICMS &i) { i.CSOSN = csosn102; },
         u"<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
        {"SN 102 sem origem", simples, 4.0, [](TICMS &i) { i.CSOSN = csosn400; i.orig = TOrigemMercadoria::oeVazio; },
         u"<ICMS><ICMSSN102><CSOSN>400</CSOSN></ICMSSN102></ICMS>"},
        {"SN 101 sem origem", simples, 4.0, [](TICMS &i) { i.CSOSN = csosn101; i.orig = TOrigemMercadoria::oeVazio; },
         u"<ICMS><ICMSSN101><orig/><CSOSN>101</CSOSN><pCredSN>0.0000</pCredSN><vCredICMSSN>0.00</vCredICMSSN>"
         "</ICMSSN101></ICMS>",
         u"ID:N11/orig(Origem da mercadoria) - Nenhum valor informado."},
        {"MEI 201", TCRT::crtMEI, 4.0,
         [](TICMS &i) {
             // The MEI regime uses the CSOSN groups too. The margin and the FCP amounts stay at
             // zero here, and their tags are expected to be missing.
             i.CSOSN = csosn201;
             i.modBCST = TDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
             i.vBCST = moeda("100");
             i.pICMSST = moeda("18");
             i.vICMSST = moeda("3");
             i.pCredSN = moeda("1.25");
             i.vCredICMSSN = moeda("1.25");
         },
         u"<ICMS><ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><modBCST>4</modBCST><vBCST>100.00</vBCST>"
         "<pICMSST>18.0000</pICMSST><vICMSST>3.00</vICMSST><pCredSN>1.2500</pCredSN><vCredICMSSN>1.25</vCredICMSSN>"
         "</ICMSSN201></ICMS>"},
        {"SN 900 zerado", simples, 4.0, [](TICMS &i) { i.CSOSN = csosn900; },
         u"<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900></ICMS>"},
        {"CST 00", normal, 4.0,
         [](TICMS &i) {
             // The enumerator is written as code 3. The FCP pair is zero and leaves no tags, in
             // contrast with the next case.
             i.CST = cst00;
             i.modBC = TDeterminacaoBaseIcms::dbiValorOperacao;
             i.vBC = moeda("10");
             i.pICMS = moeda("18");
             i.vICMS = moeda("1.8");
         },
         u"<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.0000</pICMS>"
         "<vICMS>1.80</vICMS></ICMS00></ICMS>"},
        {"CST 00 com FCP", normal, 4.0,
         [](TICMS &i) {
             // CST and modBC are not set: the defaults give 00 and 0. A filled FCP adds its pair
             // at the end, here 2% of 10, which is 0.20.
             i.vBC = moeda("10");
             i.pFCP = moeda("2");
             i.vFCP = moeda("0.2");
         },
         u"<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>10.00</vBC><pICMS>0.0000</pICMS>"
         "<vICMS>0.00</vICMS><pFCP>2.0000</pFCP><vFCP>0.20</vFCP></ICMS00></ICMS>"},
        {"CST 00 em 3.00", normal, 3.0, [](TICMS &i) { i.pICMS = moeda("18"); },
         u"<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>18.00</pICMS>"
         "<vICMS>0.00</vICMS></ICMS00></ICMS>"},
        {"CST 60 zerado", normal, 4.0, [](TICMS &i) { i.CST = cst60; },
         u"<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
        {"CST 41", normal, 4.0, [](TICMS &i) { i.CST = cst41; },
         u"<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"},
        {"CST 50", normal, 4.0, [](TICMS &i) { i.CST = cst50; },
         u"<ICMS><ICMS40><orig>0</orig><CST>50</CST></ICMS40></ICMS>"},
        {"repasse 60 em 3.10", normal, 3.10, [](TICMS &i) { i.CST = cstRep60; },
         u"<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
         "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMS60></ICMS>"},
        {"repasse 60 em 4.00", normal, 4.0, [](TICMS &i) { i.CST = cstRep60; },
         u"<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
         "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST></ICMS>"},
        {"monofásico 02 no Simples", simples, 4.0, [](TICMS &i) { i.CST = cst02; i.CSOSN = csosn102; },
         u"<ICMS><ICMS02><orig>0</orig><CST>02</CST><qBCMono>0.0000</qBCMono><adRemICMS>0.0000</adRemICMS>"
         "<vICMSMono>0.00</vICMSMono></ICMS02></ICMS>"},
        {"monofásico 15 sem redução", normal, 4.0, [](TICMS &i) { i.CST = cst15; i.qBCMono = moeda("10"); },
         u"<ICMS><ICMS15><orig>0</orig><CST>15</CST><qBCMono>10.0000</qBCMono><adRemICMS>0.0000</adRemICMS>"
         "<vICMSMono>0.00</vICMSMono><qBCMonoReten>0.0000</qBCMonoReten><adRemICMSReten>0.0000</adRemICMSReten>"
         "<vICMSMonoReten>0.00</vICMSMonoReten></ICMS15></ICMS>"},
        {"desoneração com motivo", normal, 4.0,
         [](TICMS &i) {
             // With both the amount and the reason present the pair is written without an alert.
             // indDeduzDeson was left at its default and produces no tag.
             i.CST = cst40;
             i.vICMSDeson = moeda("10");
             i.motDesICMS = TMotivoDesoneracaoICMS::mdiOutros;
         },
         u"<ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>10.00</vICMSDeson><motDesICMS>9</motDesICMS>"
         "</ICMS40></ICMS>"},
        {"desoneração deduzida", normal, 4.0,
         [](TICMS &i) {
             i.CST = cst40;
             i.vICMSDeson = moeda("10");
             i.motDesICMS = TMotivoDesoneracaoICMS::mdiSuframa;
             // An explicit yes adds the tag after the reason, as the last one in the group.
             i.indDeduzDeson = TIndicadorEx::tieSim;
         },
         u"<ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>10.00</vICMSDeson><motDesICMS>7</motDesICMS>"
         "<indDeduzDeson>1</indDeduzDeson></ICMS40></ICMS>"},
        {"desoneração sem motivo", normal, 4.0,
         [](TICMS &i) {
             // Without a reason the amount is still written. The reason tag is left out and the
             // alert reports it.
             i.CST = cst40;
             i.vICMSDeson = moeda("10");
         },
         u"<ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>10.00</vICMSDeson></ICMS40></ICMS>",
         u"ID:N13b/motDesICMS(Motivo da desoneração do ICMS) - Nenhum valor informado."},
        {"CST 40 em 3.00", normal, 3.0,
         [](TICMS &i) {
             // At 3.00 this group takes its amount from vICMS and not from vICMSDeson. Reason code
             // 10 has two digits, which is too long for this version, so it is written in full and
             // reported.
             i.CST = cst40;
             i.vICMS = moeda("5");
             i.motDesICMS = TMotivoDesoneracaoICMS::mdiDeficienteCondutor;
         },
         u"<ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMS>5.00</vICMS><motDesICMS>10</motDesICMS></ICMS40></ICMS>",
         u"ID:N28/motDesICMS(Motivo da desoneração do ICMS) - Tamanho maior que o máximo permitido [10]."},
        {"CST 70 em 3.00 com desoneração", normal, 3.0,
         [](TICMS &i) {
             // At 3.00 CST 70 does carry the relief pair, after the ST fields. The rates of this
             // version have two decimals, where 4.00 has four.
             i.CST = cst70;
             i.vICMSDeson = moeda("1");
             i.motDesICMS = TMotivoDesoneracaoICMS::mdiTaxi;
         },
         u"<ICMS><ICMS70><orig>0</orig><CST>70</CST><modBC>0</modBC><pRedBC>0.00</pRedBC><vBC>0.00</vBC>"
         "<pICMS>0.00</pICMS><vICMS>0.00</vICMS><modBCST>0</modBCST><vBCST>0.00</vBCST><pICMSST>0.00</pICMSST>"
         "<vICMSST>0.00</vICMSST><vICMSDeson>1.00</vICMSDeson><motDesICMS>1</motDesICMS></ICMS70></ICMS>"},
        {"CST 20 em 3.00 sem desoneração", normal, 3.0,
         [](TICMS &i) {
             // The same relief values as in the previous case, but with CST 20 the 3.00 layout
             // leaves them out, and no alert is expected.
             i.CST = cst20;
             i.vICMSDeson = moeda("1");
             i.motDesICMS = TMotivoDesoneracaoICMS::mdiTaxi;
         },
         u"<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>0</modBC><pRedBC>0.00</pRedBC><vBC>0.00</vBC>"
         "<pICMS>0.00</pICMS><vICMS>0.00</vICMS></ICMS20></ICMS>"},
        {"partilha sem UF", normal, 4.0, [](TICMS &i) { i.CST = cstPart10; },
         u"<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
         "<vICMS>0.00</vICMS><modBCST>0</modBCST><vBCST>0.00</vBCST><pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST>"
         "<pBCOp>0.0000</pBCOp><UFST/></ICMSPart></ICMS>",
         u"ID:N24/UFST(UF para qual é devido o ICMS ST) - Nenhum valor informado."},
        {"partilha 90 com UF", normal, 4.0, [](TICMS &i) { i.CST = cstPart90; i.UFST = u"MG"_s; },
         u"<ICMS><ICMSPart><orig>0</orig><CST>90</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
         "<vICMS>0.00</vICMS><modBCST>0</modBCST><vBCST>0.00</vBCST><pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST>"
         "<pBCOp>0.0000</pBCOp><UFST>MG</UFST></ICMSPart></ICMS>"},
        {"CST 90 zerado", normal, 4.0, [](TICMS &i) { i.CST = cst90; },
         u"<ICMS><ICMS90><orig>0</orig><CST>90</CST></ICMS90></ICMS>"},
        {"CST 51 sem modalidade", normal, 4.0,
         [](TICMS &i) {
             // A modality of none removes modBC. The rest of the group is still written with
             // zeros, while CST 90 with no amounts keeps just its origin and code.
             i.CST = cst51;
             i.modBC = TDeterminacaoBaseIcms::dbiNenhum;
         },
         u"<ICMS><ICMS51><orig>0</orig><CST>51</CST><pRedBC>0.0000</pRedBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
         "<vICMSOp>0.00</vICMSOp><pDif>0.0000</pDif><vICMSDif>0.00</vICMSDif><vICMS>0.00</vICMS></ICMS51></ICMS>"},
        {"CST 10 com ST, FCP e desoneração ST", normal, 4.0,
         [](TICMS &i) {
             i.CST = cst10;
             i.vBC = moeda("100");
             i.pICMS = moeda("12");
             i.vICMS = moeda("12");
             i.vBCFCP = moeda("100");
             i.pFCP = moeda("2");
             i.vFCP = moeda("2");
             i.modBCST = TDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
             i.pMVAST = moeda("40");
             // The figures fit together: 100 plus a 40% margin is 140, 18% of that is 25.20, and
             // taking away the 12.00 of own ICMS leaves 13.20.
             i.vBCST = moeda("140");
             i.pICMSST = moeda("18");
             i.vICMSST = moeda("13.2");
             // The reason for the ST relief is missing on purpose: the amount is still written and
             // the alert points at the absent motDesICMSST.
             i.vICMSSTDeson = moeda("1");
         },
         u"<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>0</modBC><vBC>100.00</vBC><pICMS>12.0000</pICMS>"
         "<vICMS>12.00</vICMS><vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP><modBCST>4</modBCST>"
         "<pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>13.20</vICMSST>"
         "<vICMSSTDeson>1.00</vICMSSTDeson></ICMS10></ICMS>",
         u"ID:N33b/motDesICMSST(Motivo da desoneração do ICMS- ST) - Nenhum valor informado."},
        {"CST 45 sem grupo", normal, 4.0, [](TICMS &i) { i.CST = cst45; }, u"<ICMS></ICMS>",
         u"ID:N12/CST(Código da situação tributária) - Conteúdo inválido."},
        {"CST vazio sem grupo", normal, 4.0, [](TICMS &i) { i.CST = cstVazio; }, u"<ICMS></ICMS>",
         u"ID:N12/CST(Código da situação tributária) - Conteúdo inválido."},
        {"CSOSN vazio sem grupo", simples, 4.0, [](TICMS &i) { i.CSOSN = csosnVazio; }, u"<ICMS></ICMS>",
         u"ID:N12a/CSOSN(Código de Situação da Operação – Simples Nacional) - Nenhum valor informado."},
    };
    for (const CasoICMS &caso : casos) {
        // Adds the name of the case to the failure messages, which would otherwise all point at
        // the same lines of this loop.
        SCOPED_TRACE(caso.nome);
        nfe.Emit.CRT = caso.crt;
        nfe.infNFe.Versao = caso.versao;
        // Replaces the whole group, so amounts and codes from the previous case cannot leak into
        // this one.
        item().Imposto.ICMS = TICMS();
        caso.preparar(item().Imposto.ICMS);
        const QString xml = escrever();
        // With no occurrence number Trecho gives the first match, which is the group of the item
        // just prepared.
        EXPECT_EQ(Trecho(xml, u"ICMS"_s), QString::fromUtf16(caso.esperado));
        // The negative check is limited to the path of the first item's ICMS, because the other
        // items are not adapted to the regime of the case and their alerts do not matter here.
        if (caso.alerta)
            EXPECT_TRUE(alertas().contains(QString::fromUtf16(caso.alerta))) << alertas().toStdString();
        else
            EXPECT_FALSE(alertas().contains(u"TAG:<det nItem=\"1\"><imposto><ICMS>"_s)) << alertas().toStdString();
    }
}

// Starts from a CST 60 with no amounts, which normally writes just origin and code, so the tags
// added by the two options stand out as zeros.
TEST_F(TNFeWItensTest, TagsForcadasPelasRejeicoes938E906)
{
    TICMS &icms = item().Imposto.ICMS;
    icms = TICMS();
    icms.CST = TCSTIcms::cst60;
    // Forces the retained ST fields in any environment, even though they are all zero.
    escritor.Opcoes.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
    EXPECT_EQ(Trecho(escrever(), u"ICMS60"_s),
              u"<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
              "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMS60>"_s);
    // The fields disappear because the fixture's note is not in homologation. The next option,
    // limited to production, confirms it by taking effect.
    escritor.Opcoes.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteHomologacao;
    EXPECT_EQ(Trecho(escrever(), u"ICMS60"_s), u"<ICMS60><orig>0</orig><CST>60</CST></ICMS60>"_s);

    escritor.Opcoes.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteProducao;
    // The effective ICMS fields need both the option and a final consumer. Setting indFinal back
    // to no removes them while the option stays on.
    nfe.Ide.indFinal = TConsumidorFinal::cfConsumidorFinal;
    EXPECT_EQ(Trecho(escrever(), u"ICMS60"_s),
              u"<ICMS60><orig>0</orig><CST>60</CST><pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet>"
              "<pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet></ICMS60>"_s);
    nfe.Ide.indFinal = TConsumidorFinal::cfNao;
    EXPECT_EQ(Trecho(escrever(), u"ICMS60"_s), u"<ICMS60><orig>0</orig><CST>60</CST></ICMS60>"_s);
}

// Each ICMS group, filled as a real note would fill it, in a whole document the schema accepts.
TEST_F(TNFeWItensTest, CadaGrupoDeICMSValidaNoSchema)
{
    using enum TCSTIcms;
    using enum TCSOSNIcms;
    // Uses the same ST figures as the CST 10 case of the table above, which rest on an own base of
    // 100. Some cases call it without proprio.
    const auto comST = [](TICMS &i) {
        i.modBCST = TDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
        i.pMVAST = moeda("40");
        i.vBCST = moeda("140");
        i.pICMSST = moeda("18");
        i.vICMSST = moeda("13.2");
    };
    // The issuer's own tax: 12% of 100. It assigns vICMS, so a case that needs another value must
    // set it after the call.
    const auto proprio = [](TICMS &i) {
        i.modBC = TDeterminacaoBaseIcms::dbiValorOperacao;
        i.vBC = moeda("100");
        i.pICMS = moeda("12");
        i.vICMS = moeda("12");
    };
    struct Caso {
        const char *nome;
        TCRT crt;
        std::function<void(TICMS &)> preparar;
    };
    const TCRT normal = TCRT::crtRegimeNormal;
    const TCRT simples = TCRT::crtSimplesNacional;
    // The preparers capture proprio and comST by reference. That works because the table lives and
    // is used inside this same test.
    const Caso casos[] = {
        {"00", normal, [&](TICMS &i) { i.CST = cst00; proprio(i); i.pFCP = moeda("2"); i.vFCP = moeda("2"); }},
        {"10", normal, [&](TICMS &i) { i.CST = cst10; proprio(i); comST(i); i.vBCFCPST = moeda("140");
                                       // FCP on the ST base: 2% of 140 is 2.80.
                                       i.pFCPST = moeda("2"); i.vFCPST = moeda("2.8"); }},
        {"20", normal, [&](TICMS &i) { i.CST = cst20; proprio(i); i.pRedBC = moeda("10");
                                       // The amount and its reason go together: the amount alone
                                       // would raise an alert, and this test accepts none.
                                       i.vICMSDeson = moeda("1"); i.motDesICMS = TMotivoDesoneracaoICMS::mdiOutros; }},
        {"30", normal, [&](TICMS &i) { i.CST = cst30; comST(i); }},
        {"40", normal, [&](TICMS &i) { i.CST = cst40; i.vICMSDeson = moeda("5");
                                       i.motDesICMS = TMotivoDesoneracaoICMS::mdiOutros;
                                       i.indDeduzDeson = TIndicadorEx::tieNao; }},
        {"41", normal, [&](TICMS &i) { i.CST = cst41; }},
        {"50", normal, [&](TICMS &i) { i.CST = cst50; }},
        {"51", normal, [&](TICMS &i) { i.CST = cst51; proprio(i); i.vICMSOp = moeda("12"); i.pDif = moeda("100");
                                       // A full deferral: 100% of the 12.00 in vICMSOp goes to
                                       // vICMSDif and nothing remains due. The zero has to come
                                       // after proprio, which had set vICMS to 12.
                                       i.vICMSDif = moeda("12"); i.vICMS = Currency(); i.cBenefRBC = u"SP000001"_s; }},
        {"60", normal, [&](TICMS &i) { i.CST = cst60; i.vBCSTRet = moeda("40"); i.pST = moeda("18");
                                       // 18% of the retained base of 40 is 7.20, and the 2% of FCP
                                       // on the same base gives 0.80.
                                       i.vICMSSTRet = moeda("7.2"); i.vBCFCPSTRet = moeda("40");
                                       i.pFCPSTRet = moeda("2"); i.vFCPSTRet = moeda("0.8"); }},
        {"70", normal, [&](TICMS &i) { i.CST = cst70; proprio(i); i.pRedBC = moeda("10"); comST(i);
                                       i.vICMSSTDeson = moeda("1");
                                       // Goes with the vICMSSTDeson above; without it the writer
                                       // raises the alert seen in the CST 10 case.
                                       i.motDesICMSST = TMotivoDesoneracaoICMS::mdiOutros; }},
        {"90", normal, [&](TICMS &i) { i.CST = cst90; proprio(i); comST(i); }},
        {"Part10", normal, [&](TICMS &i) { i.CST = cstPart10; proprio(i); comST(i); i.pBCOp = moeda("100");
                                           // The state is required in this group: left empty, it
                                           // gives <UFST/> and an alert.
                                           i.UFST = u"MG"_s; }},
        {"Part90", normal, [&](TICMS &i) { i.CST = cstPart90; i.UFST = u"MG"_s; }},
        {"Rep41", normal, [&](TICMS &i) { i.CST = cstRep41; i.vBCSTRet = moeda("40"); i.vICMSSTRet = moeda("7.2"); }},
        {"Rep60", normal, [&](TICMS &i) { i.CST = cstRep60; i.vBCSTRet = moeda("40"); i.pST = moeda("18");
                                          i.vICMSSubstituto = moeda("1"); i.vICMSSTRet = moeda("7.2"); }},
        {"02", normal, [&](TICMS &i) { i.CST = cst02; i.qBCMono = moeda("100"); i.adRemICMS = moeda("1.2");
                                       // Single-phase tax is charged by quantity: 100 units at
                                       // 1.20 give 120.00.
                                       i.vICMSMono = moeda("120"); }},
        {"15", normal, [&](TICMS &i) { i.CST = cst15; i.qBCMono = moeda("100"); i.adRemICMS = moeda("1.2");
                                       i.vICMSMono = moeda("120"); i.qBCMonoReten = moeda("100");
                                       i.adRemICMSReten = moeda("1.2"); i.vICMSMonoReten = moeda("120");
                                       // A reduction of the rate comes with its reason. When
                                       // neither is filled, the group is written without both.
                                       i.pRedAdRem = moeda("10"); i.motRedAdRem = TmotRedAdRem::motOutros; }},
        {"53", normal, [&](TICMS &i) { i.CST = cst53; i.qBCMono = moeda("100"); i.adRemICMS = moeda("1.2");
                                       i.vICMSMonoOp = moeda("120"); i.pDif = moeda("50");
                                       // Half of the 120.00 in vICMSMonoOp is deferred, so 60.00
                                       // goes to vICMSMonoDif and 60.00 remains due.
                                       i.vICMSMonoDif = moeda("60"); i.vICMSMono = moeda("60"); }},
        {"61", normal, [&](TICMS &i) { i.CST = cst61; i.qBCMonoRet = moeda("100"); i.adRemICMSRet = moeda("1.2");
                                       i.vICMSMonoRet = moeda("120"); }},
        {"SN101", simples, [&](TICMS &i) { i.CSOSN = csosn101; i.pCredSN = moeda("1.25"); i.vCredICMSSN = moeda("1.25"); }},
        {"SN102 sem origem", simples, [&](TICMS &i) { i.CSOSN = csosn102; i.orig = TOrigemMercadoria::oeVazio; }},
        {"SN201", simples, [&](TICMS &i) { i.CSOSN = csosn201; comST(i); i.pCredSN = moeda("1");
                                           i.vCredICMSSN = moeda("1"); }},
        {"SN202", simples, [&](TICMS &i) { i.CSOSN = csosn202; comST(i); }},
        {"SN500", simples, [&](TICMS &i) { i.CSOSN = csosn500; i.vBCSTRet = moeda("40"); i.pST = moeda("18");
                                           i.vICMSSTRet = moeda("7.2"); }},
        {"SN900", simples, [&](TICMS &i) { i.CSOSN = csosn900; proprio(i); comST(i); i.pCredSN = moeda("1");
                                           i.vCredICMSSN = moeda("1"); }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The regime belongs to the issuer and so affects the whole note. The other items must
        // change with it, because the checks below read the alerts and the validity of the entire
        // document.
        nfe.Emit.CRT = caso.crt;
        // The other items follow the regime of the case.
        for (int i = 1; i < nfe.Det.Count(); ++i)
            item(i).Imposto.ICMS.CSOSN = caso.crt == simples ? csosn102 : csosnVazio;
        // The loop above starts at the second item, since the first is reset and filled here by
        // the case itself.
        item().Imposto.ICMS = TICMS();
        caso.preparar(item().Imposto.ICMS);
        const QString xml = escrever();
        // Stricter than the table test: one alert about any part of the note is enough to fail the
        // case.
        EXPECT_EQ(alertas(), QString());
        EXPECT_EQ(schema(xml), QString()) << Trecho(xml, u"ICMS"_s).toStdString();
    }
}

// Shows IPI depending on the situation code, the amounts, the option and the document model.
TEST_F(TNFeWItensTest, IPIDaNFeSomenteQuandoInformado)
{
    // Item 2 (CST 53, no framework code): the untaxed group with "999", kept in the document.
    QString xml = escrever();
    // The third argument asks for the second <IPI> of the document. It belongs to the second item
    // because the first one has IPI too.
    EXPECT_EQ(Trecho(xml, u"IPI"_s, 2), u"<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"_s);
    EXPECT_EQ(item(1).Imposto.IPI.cEnq, u"999"_s);
    // Item 3 keeps the defaults: no IPI at all.
    EXPECT_TRUE(Trecho(Trecho(xml, u"det"_s, 3), u"IPI"_s).isEmpty());

    // Rate and quantity together: the alert, and the quantity form.
    TIPI &ipi = item().Imposto.IPI;
    // The fixture already gave this item a base and a rate. The added quantity makes the writer
    // drop both and use the quantity form, with vIPI still at 10.00 and the unset vUnid as zero.
    ipi.qUnid = moeda("5");
    xml = escrever();
    EXPECT_EQ(Trecho(xml, u"IPITrib"_s),
              u"<IPITrib><CST>50</CST><qUnid>5.0000</qUnid><vUnid>0.0000</vUnid><vIPI>10.00</vIPI></IPITrib>"_s);
    EXPECT_TRUE(alertas().contains(u"ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas "
                                   "em conjunto com as TAG <qUnid> e <vUnid>."_s))
        << alertas().toStdString();

    // Untaxed items are left out when asked.
    escritor.Opcoes.GerarTagIPIparaNaoTributado = false;
    // The second item's untaxed CST 53 no longer produces a group when the option is off.
    EXPECT_EQ(Ocorrencias(escrever(), u"IPINT"_s), 0);

    // An NFC-e never has IPI.
    TNFe nfce;
    PreencherNFCe(nfce);
    // A taxed code and a non-zero amount are set so that the missing group can be explained by the
    // document model and not by empty values.
    nfce.Det[0].Imposto.IPI.CST = TCstIpi::ipi50;
    nfce.Det[0].Imposto.IPI.vIPI = moeda("1");
    TNFeW w(nfce);
    w.GerarXml();
    EXPECT_FALSE(w.Gerador.ArquivoFormatoXML.contains(u"<IPI>"_s));
}

// In an NFC-e a taxed code with zero amounts writes nothing, while an untaxed code is still
// written. In an NF-e the groups are written even when they are all zero.
TEST_F(TNFeWItensTest, PISECOFINSConformeModelo)
{
    TNFe nfce;
    PreencherNFCe(nfce);
    TNFeW w(nfce);
    TPIS &pis = nfce.Det[0].Imposto.PIS;
    // Code 07 needs no amounts: its group holds the CST alone, so it is not treated as empty.
    pis.CST = TCstPis::pis07;
    nfce.Det[0].Imposto.COFINS.CST = TCstCofins::cof01;
    w.GerarXml();
    QString det = Trecho(w.Gerador.ArquivoFormatoXML, u"det"_s);
    EXPECT_TRUE(det.contains(u"<PIS><PISNT><CST>07</CST></PISNT></PIS>"_s)) << det.toStdString();
    EXPECT_FALSE(det.contains(u"<COFINS>"_s));  // CST 01 with no value: nothing for an NFC-e

    // Moving the same item to a taxed code, with its amounts still at zero, makes the group
    // disappear.
    pis.CST = TCstPis::pis01;
    w.GerarXml();
    EXPECT_FALSE(Trecho(w.Gerador.ArquivoFormatoXML, u"det"_s).contains(u"<PIS>"_s));

    // A model 55 item always has both.
    item().Imposto.PIS = TPIS();
    // Both taxes go back to their defaults, which are written as CST 01 with zero amounts.
    item().Imposto.COFINS = TCOFINS();
    const QString det55 = Trecho(escrever(), u"det"_s);
    EXPECT_TRUE(det55.contains(u"<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS>"
                               "</PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC>"
                               "<pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSAliq></COFINS>"_s))
        << det55.toStdString();

    // Other operations by quantity.
    item().Imposto.PIS.CST = TCstPis::pis99;
    // With a quantity filled, the group takes the quantity form and leaves out vBC and pPIS: 10
    // units at 0.50 give 5.00.
    item().Imposto.PIS.qBCProd = moeda("10");
    item().Imposto.PIS.vAliqProd = moeda("0.5");
    item().Imposto.PIS.vPIS = moeda("5");
    EXPECT_EQ(Trecho(escrever(), u"PIS"_s),
              u"<PIS><PISOutr><CST>99</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>5.00</vPIS>"
              "</PISOutr></PIS>"_s);
}

// The rate and the quantity each bring a PISST group of their own, so an item may have none, one
// or two.
TEST_F(TNFeWItensTest, SubstituicaoDoPISEDaCOFINS)
{
    TPISST &pisst = item().Imposto.PISST;
    // An amount alone does not tell which form applies, so no group is written.
    pisst.vPIS = moeda("1");
    EXPECT_EQ(Ocorrencias(escrever(), u"PISST"_s), 0);  // neither a rate nor a quantity

    // Fills both forms at once: the expected result is two groups with the same vPIS plus an
    // alert. vAliqProd was never set and shows as zero.
    pisst.vBc = moeda("100");
    pisst.pPis = moeda("1.65");
    pisst.qBCProd = moeda("10");
    pisst.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
    const QString xml = escrever();
    EXPECT_EQ(Trecho(xml, u"PISST"_s, 1),
              u"<PISST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.00</vPIS><indSomaPISST>1</indSomaPISST></PISST>"_s);
    EXPECT_EQ(Trecho(xml, u"PISST"_s, 2),
              u"<PISST><qBCProd>10.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vPIS>1.00</vPIS>"
              "<indSomaPISST>1</indSomaPISST></PISST>"_s);
    EXPECT_TRUE(alertas().contains(u"ID:R01/PISST(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser "
                                   "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."_s))
        << alertas().toStdString();

    // The same data at 3.10 loses indSomaPISST, which is a tag of the later layout.
    nfe.infNFe.Versao = 3.10;
    EXPECT_FALSE(escrever().contains(u"<indSomaPISST>"_s));

    // Back to 4.00 before testing COFINSST, since the version set above would otherwise remain in
    // force.
    nfe.infNFe.Versao = 4.0;
    TCOFINSST &cofinsst = item().Imposto.COFINSST;
    cofinsst.vBC = moeda("100");
    cofinsst.pCOFINS = moeda("7.6");
    cofinsst.vCOFINS = moeda("7.6");
    // indSomaCOFINSST was left at its default, so its tag does not appear, even at 4.00.
    EXPECT_EQ(Trecho(escrever(), u"COFINSST"_s),
              u"<COFINSST><vBC>100.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>7.60</vCOFINS></COFINSST>"_s);
}

// PIS and COFINS share their groups: with the same code and amounts COFINS writes what PIS writes,
// under its own names, in every group and in the consumer receipt, where an empty group is left out.
TEST_F(TNFeWItensTest, COFINSEscreveOsMesmosGruposDoPIS)
{
    // The rows cover taxation by rate (1.65% of 100 is 1.65), by quantity (10 at 0.50 is 5.00),
    // groups with no amounts, and one row where CST 99 has both forms filled. The amounts are
    // text, converted by moeda() in the loop.
    const struct {
        TCstPis cst;
        const char *vBC, *aliquota, *valor, *qBCProd, *vAliqProd;
    } casos[] = {
        {TCstPis::pis01, "100", "1.65", "1.65", "0", "0"}, {TCstPis::pis03, "0", "0", "5", "10", "0.5"},
        {TCstPis::pis07, "0", "0", "0", "0", "0"},         {TCstPis::pis49, "0", "0", "0", "0", "0"},
        {TCstPis::pis50, "0", "0", "0", "0", "0"},         {TCstPis::pis99, "100", "1.65", "5", "10", "0.5"},
        {TCstPis::pis99, "100", "1.65", "1.65", "0", "0"},
    };
    // Gathers the alerts of all the runs, because a new write replaces the writer's list and the
    // checks come after the loops.
    QString avisos;
    for (int modelo : {55, 65}) {
        for (const auto &c : casos) {
            // The two taxes have separate enumerations, so the code is carried from one to the
            // other through its text.
            const QString cst = CstPisParaTexto(c.cst);
            SCOPED_TRACE(cst.toStdString() + " " + std::to_string(modelo));
            nfe.Ide.modelo = modelo;
            TImposto &imp = item().Imposto;
            // Filled by position: code, base, rate, amount, quantity, rate per unit. Reordering
            // the members of TPIS would move amounts to other fields without a compile error.
            imp.PIS = {c.cst, moeda(c.vBC), moeda(c.aliquota), moeda(c.valor), moeda(c.qBCProd), moeda(c.vAliqProd)};
            bool ok = false;
            imp.COFINS = TCOFINS();
            imp.COFINS.CST = TextoParaCstCofins(ok, cst);
            imp.COFINS.vBC = moeda(c.vBC);
            imp.COFINS.pCOFINS = moeda(c.aliquota);
            imp.COFINS.vCOFINS = moeda(c.valor);
            imp.COFINS.qBCProd = moeda(c.qBCProd);
            imp.COFINS.vAliqProd = moeda(c.vAliqProd);
            // The positions differ from those of TPIS: here the amount comes after the quantity
            // and the rate per unit.
            imp.PISST = {moeda(c.vBC), moeda(c.aliquota), moeda(c.qBCProd), moeda(c.vAliqProd), moeda(c.valor),
                         TIndSomaPISST::ispPISSTCompoe};
            imp.COFINSST = TCOFINSST();
            imp.COFINSST.vBC = moeda(c.vBC);
            imp.COFINSST.pCOFINS = moeda(c.aliquota);
            imp.COFINSST.vCOFINS = moeda(c.valor);
            imp.COFINSST.qBCProd = moeda(c.qBCProd);
            imp.COFINSST.vAliqProd = moeda(c.vAliqProd);
            imp.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTCompoe;
            const QString det = Trecho(escrever(), u"det"_s);
            avisos += alertas();
            const QString pis = Trecho(det, u"PIS"_s);
            // Replacing the name also renames the inner tags, such as PISAliq, pPIS and vPIS. The
            // replacement runs on a copy because replace() changes the string in place and pis is
            // needed on the next line.
            EXPECT_EQ(Trecho(det, u"COFINS"_s), QString(pis).replace(u"PIS"_s, u"COFINS"_s));
            // For model 65 the CST 50 row alone is expected to be empty. The CST 49 row also has
            // no amounts, yet its group is written.
            EXPECT_EQ(pis.isEmpty(), modelo == 65 && c.cst == TCstPis::pis50);
            // Compares the counts first, since the loop below goes through the PISST groups and
            // would not notice an extra COFINSST.
            EXPECT_EQ(Ocorrencias(det, u"COFINSST"_s), Ocorrencias(det, u"PISST"_s));
            // The row with both forms filled yields two groups, so each occurrence is compared
            // with its counterpart.
            for (int n = 1; n <= Ocorrencias(det, u"PISST"_s); ++n)
                EXPECT_EQ(Trecho(det, u"COFINSST"_s, n), Trecho(det, u"PISST"_s, n).replace(u"PIS"_s, u"COFINS"_s));
        }
    }
    // The mixed "other operations" group is the one each tax warns about, under its own ids.
    EXPECT_TRUE(avisos.contains(u"ID:Q05/PISOutr("_s)) << avisos.toStdString();
    EXPECT_TRUE(avisos.contains(u"ID:S05/COFINSOutr("_s));
    EXPECT_TRUE(avisos.contains(u"ID:T01/COFINSST(Grupo de COFINS Substituição Tributária) - As TAG <vBC> e "
                                   "<pCOFINS> não podem"_s));
}

// The import tax group is triggered by the CFOP: codes that start with 3 are entries from abroad.
TEST_F(TNFeWItensTest, ImpostoDeImportacaoPelasEntradasDoExterior)
{
    EXPECT_EQ(Ocorrencias(escrever(), u"II"_s), 0);
    // No import amount is filled, so the group that appears with zeros comes from the CFOP alone.
    item().Prod.CFOP = u"3102"_s;
    EXPECT_EQ(Trecho(escrever(), u"II"_s),
              u"<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>"_s);
}

// Covers what closes the item: the interstate share as the last tax, then the returned IPI and the
// remarks, both outside <imposto>.
TEST_F(TNFeWItensTest, PartilhaDevolucaoEObservacoesDoItem)
{
    TDetCollectionItem &det = item();
    // These two percentages are enough to bring in the whole group, with the other fields at zero.
    // 12 is written with two decimals and 100 with four.
    det.Imposto.ICMSUFDest.pICMSInterPart = moeda("100");
    det.Imposto.ICMSUFDest.pICMSInter = moeda("12");
    det.pDevol = moeda("50");
    det.vIPIDevol = moeda("5");
    // The surrounding spaces are removed, so the attribute is written as "Campo".
    det.obsCont.xCampo = u"  Campo  "_s;
    det.obsCont.xTexto = u"Texto"_s;
    // These 22 characters exceed the limit of the field. The name is still written whole, and the
    // alert reports the excess.
    det.obsFisco.xCampo = u"Um nome de campo longo"_s;
    det.obsFisco.xTexto = u"Fisco"_s;
    const QString xml = escrever();
    const QString item1 = Trecho(xml, u"det"_s);
    EXPECT_TRUE(item1.contains(u"</COFINS><ICMSUFDest><vBCUFDest>0.00</vBCUFDest><vBCFCPUFDest>0.00</vBCFCPUFDest>"
                               "<pFCPUFDest>0.0000</pFCPUFDest><pICMSUFDest>0.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
                               "<pICMSInterPart>100.0000</pICMSInterPart>"_s))
        << item1.toStdString();
    EXPECT_TRUE(item1.contains(u"</imposto><impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>5.00</vIPIDevol></IPI>"
                               "</impostoDevol><obsItem><obsCont xCampo=\"Campo\"><xTexto>Texto</xTexto></obsCont>"
                               "<obsFisco xCampo=\"Um nome de campo longo\"><xTexto>Fisco</xTexto></obsFisco></obsItem></det>"_s));
    EXPECT_TRUE(alertas().contains(u"ID:VA06/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."_s))
        << alertas().toStdString();
    // Exactly one alert: neither the trimmed name nor the partly filled share group adds another.
    EXPECT_EQ(escritor.Gerador.ListaDeAlertas.size(), 1);
}

TEST_F(TNFeWItensTest, ServicoNaVersao300)
{
    nfe.infNFe.Versao = 3.0;
    TISSQN &issqn = item().Imposto.ISSQN;
    // At 3.00 this code makes the item a service, which cListServ alone did not do in the earlier
    // test. The code itself is not among the expected tags.
    issqn.cSitTrib = TISSQNcSitTrib::ISSQNcSitTribNORMAL;
    issqn.cListServ = u"1401"_s;
    issqn.cMunFG = 3550308;
    // A filled deduction that this version does not write, so it must be missing from the expected
    // group.
    issqn.vDeducao = moeda("1");
    EXPECT_EQ(Trecho(escrever(), u"ISSQN"_s),
              u"<ISSQN><vBC>0.00</vBC><vAliq>0.00</vAliq><vISSQN>0.00</vISSQN><cMunFG>3550308</cMunFG>"
              "<cListServ>1401</cListServ></ISSQN>"_s);
}

}  // namespace
