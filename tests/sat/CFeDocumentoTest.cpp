/*
 * Checks the sale document from model to XML and back: what a new document writes, which fields
 * depend on the layout version, how alerts are reported and what the reader does with existing
 * content. Two helpers fill a TCFe, one as a signed answer and one as an application's request;
 * the tests write it, compare or search the text, and often load it into another TCFe. Writing has
 * side effects, since it replaces the stored text and may change the document. Tests that alter
 * one document in several steps therefore depend on their order.
 */
#include "sat/TCFe.h"
#include "sat/TCFeW.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;

namespace {

// The result of parse is dereferenced unchecked, so pass only literals that are valid amounts with
// "." before the decimals.
Currency c(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Cuts just after the first "?>", two characters long. The text must have a declaration: without
// one indexOf gives -1 and the cut would start at position 1.
QString semDeclaracao(const QString &xml) { return xml.mid(xml.indexOf(u"?>"_s) + 2); }

// Reads every token and looks at the error state at the end. atEnd() also turns true after an
// error, so malformed text ends the loop too.
bool bemFormado(const QString &xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

// A signed sale as the device answers it: two items (one of them fuel), a buyer, a delivery address,
// a subtotal discount, two payments and fiscal observations.
void preencherVenda(TCFe &cfe, const char *versao)
{
    // Both version fields get the same value, so the version rules apply alike whichever of the
    // two is consulted.
    cfe.infCFe.versao = c(versao);
    cfe.infCFe.versaoDadosEnt = c(versao);
    cfe.infCFe.versaoSB = 10;
    cfe.infCFe.ID = u"35240311111111111111599000012340000421234567"_s;
    cfe.ide.cUF = 35;
    cfe.ide.cNF = 123456;
    cfe.ide.modelo = 59;
    cfe.ide.nserieSAT = 900001234;
    cfe.ide.nCFe = 42;
    cfe.ide.setdhEmi(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    cfe.ide.cDV = 7;
    cfe.ide.tpAmb = TTipoAmbiente::taProducao;
    cfe.ide.CNPJ = u"16716114000172"_s;
    cfe.ide.signAC = u"SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"_s;
    cfe.ide.assinaturaQRCODE = QString(344, u'Q');
    cfe.ide.numeroCaixa = 1;
    cfe.Emit.CNPJ = u"11111111111111"_s;
    cfe.Emit.xNome = u"MERCADO EXEMPLO LTDA"_s;
    cfe.Emit.xFant = u"MERCADO EXEMPLO"_s;
    cfe.Emit.EnderEmit = {u"RUA DAS FLORES"_s, u"120"_s, u"SALA 2"_s, u"CENTRO"_s, u"SAO PAULO"_s, 1310100};
    cfe.Emit.IE = u"111111111111"_s;
    cfe.Emit.IM = u"123456"_s;
    cfe.Emit.cRegTrib = TRegTrib::RTRegimeNormal;
    cfe.Emit.cRegTribISSQN = TRegTribISSQN::RTISSMicroempresaMunicipal;
    cfe.Emit.indRatISSQN = TindRatISSQN::irNao;
    cfe.Dest.CNPJCPF = u"52998224725"_s;
    cfe.Dest.xNome = u"JOSE DA SILVA"_s;
    cfe.Entrega = {u"AV PAULISTA"_s, u"1000"_s, u"AP 5"_s, u"BELA VISTA"_s, u"SAO PAULO"_s, u"SP"_s};

    // All uses of this reference come before the next NovoItem call, so nothing here relies on it
    // staying valid when the list grows.
    cfe::TDetCollectionItem &a = cfe.NovoItem();
    a.nItem = 1;
    a.Prod.cProd = u"1001"_s;
    a.Prod.cEAN = u"7891000100103"_s;
    a.Prod.xProd = u"ARROZ TIPO 1 5KG"_s;
    a.Prod.NCM = u"10063021"_s;
    a.Prod.CEST = u"1700100"_s;
    a.Prod.CFOP = u"5102"_s;
    a.Prod.uCom = u"UN"_s;
    a.Prod.qCom = 2;
    a.Prod.vUnCom = 25.9;
    // The amounts agree with each other: 2 x 25.90 = 51.80, less the discount of 1.80 gives 50.00.
    a.Prod.vProd = c("51.8");
    a.Prod.vDesc = c("1.8");
    a.Prod.vItem = c("50");
    a.Prod.vRatDesc = c("0.5");
    a.Prod.obsFiscoDet.append({u"xCampoDet1"_s, u"texto do fisco"_s});
    a.Imposto.vItem12741 = c("7.25");
    // The rate is a percentage here, 18% of 50 = 9, whereas PIS and COFINS below take fractions.
    a.Imposto.ICMS = {TOrigemMercadoria::oeNacional, TCSTIcms::cst00, TCSOSNIcms::csosnVazio, c("18"), c("9")};
    a.Imposto.PIS.CST = TCstPis::pis01;
    a.Imposto.PIS.vBC = c("50");
    // A fraction, not a percentage: 50 x 0.0165 = 0.825, recorded as 0.83. COFINS works the same
    // way: 50 x 0.076 = 3.80.
    a.Imposto.PIS.pPIS = c("0.0165");
    a.Imposto.PIS.vPIS = c("0.83");
    a.Imposto.COFINS.CST = TCstCofins::cof01;
    a.Imposto.COFINS.vBC = c("50");
    a.Imposto.COFINS.pCOFINS = c("0.076");
    a.Imposto.COFINS.vCOFINS = c("3.8");
    a.infAdProd = u"lote 12"_s;

    cfe::TDetCollectionItem &b = cfe.NovoItem();
    b.nItem = 2;
    b.Prod.cProd = u"2002"_s;
    b.Prod.xProd = u"GASOLINA COMUM"_s;
    b.Prod.NCM = u"27101259"_s;
    b.Prod.CFOP = u"5656"_s;
    b.Prod.uCom = u"L"_s;
    // indRegra is left unset on this fuel item on purpose: CamposFormatadosEGrupos expects the
    // writer to set it to truncation.
    b.Prod.EhCombustivel = true;
    b.Prod.qCom = 10.5;
    b.Prod.vUnCom = 5.899;
    // 10.5 x 5.899 = 61.9395, cut to 61.93; rounding would have given 61.94. Less the 0.50 share
    // of the discount, vItem is 61.43.
    b.Prod.vProd = c("61.93");
    b.Prod.vItem = c("61.43");
    b.Prod.vRatDesc = c("0.5");
    b.Prod.cANP = 320102001;
    b.Imposto.ICMS.CST = TCSTIcms::cst60;
    b.Imposto.PIS.CST = TCstPis::pis04;
    b.Imposto.COFINS.CST = TCstCofins::cof04;

    cfe.Total.ICMSTot.vICMS = c("9");
    cfe.Total.ICMSTot.vProd = c("113.73");
    cfe.Total.ICMSTot.vDesc = c("1.8");
    cfe.Total.ICMSTot.vPIS = c("0.83");
    cfe.Total.ICMSTot.vCOFINS = c("3.8");
    // Products 51.80 + 61.93 = 113.73, less 1.80 of item discount and 1.00 of subtotal discount,
    // give 110.93.
    cfe.Total.vCFe = c("110.93");
    cfe.Total.DescAcrEntr.vDescSubtot = c("1");
    cfe.Total.vCFeLei12741 = c("7.25");
    cfe.Pagto.New() = {TCodigoMP::mpDinheiro, c("60"), 0, QString()};
    // The two payments add up to 120.93, which is the total of 110.93 plus the change of 10.00.
    cfe.Pagto.New() = {TCodigoMP::mpCartaodeCredito, c("60.93"), 999, u"AUT123"_s};
    cfe.Pagto.vTroco = c("10");
    // The double spaces are deliberate: a later test expects them unchanged in the XML.
    cfe.InfAdic.infCpl = u"Pedido 77;  entregar  pela manha"_s;
    // Up to 0.07 the observation sits in both lists, because the reader fills both from the single
    // place that layout writes. Later layouts write the document's own list, so two entries there
    // are enough.
    if (cfe.infCFe.versaoDadosEnt <= c("0.07")) {
        cfe.InfAdic.obsFisco.append({u"xCampo1"_s, u"texto um"_s});
        cfe.obsFisco.append({u"xCampo1"_s, u"texto um"_s});
    } else {
        cfe.obsFisco.append({u"xCampo1"_s, u"texto um"_s});
        cfe.obsFisco.append({u"xCampo2"_s, u"texto dois"_s});
    }
    // With the signature filled the writer adds the Signature group, which a blank document does
    // not have.
    cfe.signature.DigestValue = u"ZGlnZXN0"_s;
    cfe.signature.SignatureValue = u"c2lnbmF0dXJl"_s;
    cfe.signature.X509Certificate = u"Y2VydA=="_s;
}

// The sale data an application hands to the device for the same sale.
void preencherDadosVenda(TCFe &cfe)
{
    // Only versaoDadosEnt is set; versao, the key, the dates and the totals stay as a new document
    // has them, since application mode writes none of them except a zero vCFeLei12741.
    cfe.infCFe.versaoDadosEnt = c("0.07");
    cfe.ide.CNPJ = u"16716114000172"_s;
    cfe.ide.signAC = u"SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"_s;
    cfe.ide.numeroCaixa = 1;
    cfe.Emit.CNPJ = u"11111111111111"_s;
    cfe.Emit.IE = u"111111111111"_s;
    cfe::TDetCollectionItem &a = cfe.NovoItem();
    a.nItem = 1;
    a.Prod.cProd = u"1001"_s;
    a.Prod.xProd = u"ARROZ"_s;
    a.Prod.CFOP = u"5102"_s;
    a.Prod.uCom = u"UN"_s;
    a.Prod.qCom = 1;
    a.Prod.vUnCom = 10;
    // cRegTrib is not set here, and the expected XML shows that a new document then writes the
    // group chosen by CSOSN, ICMSSN102.
    a.Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    a.Imposto.PIS.CST = TCstPis::pis49;
    a.Imposto.COFINS.CST = TCstCofins::cof49;
    cfe.Pagto.New() = {TCodigoMP::mpDinheiro, c("10"), 0, QString()};
}

}  // namespace

TEST(CFeModelo, DocumentoNovoGeraUmCFeCompletoVazio)
{
    TCFe cfe;
    // GerarXML was not called before: asking for the text of a new document is enough to get a
    // complete one.
    const QString xml = cfe.GetAsXMLString();
    EXPECT_TRUE(xml.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versao=\"0.00\" versaoDadosEnt=\"0.00\" versaoSB=\"000000\" Id=\"\">"_s));
    // Unset values still have a form: an empty CNPJ becomes fourteen zeros and the register number
    // three, while an empty signAC gives an empty element.
    EXPECT_TRUE(xml.contains(u"<ide><tpAmb>2</tpAmb><CNPJ>00000000000000</CNPJ><signAC/><numeroCaixa>000</numeroCaixa></ide>"_s)) << xml.toStdString();
    EXPECT_FALSE(xml.contains(u"Signature"_s));
}

TEST(CFeModelo, ModoAplicativoEmUmaLinhaNaVersao007)
{
    TCFe cfe;
    preencherDadosVenda(cfe);
    const QString xml = cfe.GerarXML(true);
    // The literal fixes order and formatting together: four decimals for the quantity, two for the
    // unit price at this version, the register padded to 001, and defaults such as indRatISSQN S
    // and indRegra A written although the helper did not set them.
    EXPECT_EQ(semDeclaracao(xml).toStdString(),
              u"<CFe><infCFe versaoDadosEnt=\"0.07\"><ide><CNPJ>16716114000172</CNPJ>"
              u"<signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC><numeroCaixa>001</numeroCaixa></ide>"
              u"<emit><CNPJ>11111111111111</CNPJ><IE>111111111111</IE><indRatISSQN>S</indRatISSQN></emit><dest/>"
              u"<det nItem=\"1\"><prod><cProd>1001</cProd><xProd>ARROZ</xProd><CFOP>5102</CFOP><uCom>UN</uCom>"
              u"<qCom>1.0000</qCom><vUnCom>10.00</vUnCom><indRegra>A</indRegra></prod><imposto><ICMS><ICMSSN102>"
              u"<Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISSN><CST>49</CST></PISSN></PIS><COFINS>"
              u"<COFINSSN><CST>49</CST></COFINSSN></COFINS></imposto></det><total><vCFeLei12741>0.00</vCFeLei12741>"
              u"</total><pgto><MP><cMP>01</cMP><vMP>10.00</vMP></MP></pgto></infCFe></CFe>"_s.toStdString());
    // GerarXML replaces the stored text in either mode.
    EXPECT_EQ(cfe.GetAsXMLString(), xml);
}

TEST(CFeModelo, ClearSessaoGuardaOQueVemDaConfiguracao)
{
    TCFe cfe;
    preencherVenda(cfe, "0.08");
    // Writes first so that there is a stored text to lose; otherwise the XMLOriginal check at the
    // end would pass without proving anything.
    cfe.GerarXML();
    cfe.ClearSessao();
    // The values kept are those of the installation: signature text, register, issuer and layout
    // version. Everything tied to one sale, from the number and date to the payments, has to go.
    EXPECT_EQ(cfe.ide.signAC, u"SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"_s);
    EXPECT_EQ(cfe.ide.numeroCaixa, 1);
    EXPECT_EQ(cfe.Emit.xNome, u"MERCADO EXEMPLO LTDA"_s);
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt, c("0.08"));
    EXPECT_EQ(cfe.ide.nCFe, 0);
    EXPECT_FALSE(cfe.ide.dhEmi().isValid());
    EXPECT_TRUE(cfe.Det.isEmpty() && cfe.Pagto.isEmpty() && cfe.obsFisco.isEmpty());
    EXPECT_TRUE(cfe.Pagto.vTroco.isZero() && cfe.Total.vCFe.isZero());
    EXPECT_TRUE(cfe.XMLOriginal().isEmpty() && cfe.signature.DigestValue.isEmpty());
}

TEST(CFeModelo, DataEHoraDaEmissaoSaoVistasDeUmSoValor)
{
    cfe::Tide ide;
    // The time is set while there is still no date, and has to survive until the date arrives.
    ide.sethEmi(QTime(14, 7, 9));
    // Only the date part counts: the 23:59 passed along must not replace the 14:07:09 already set.
    ide.setdEmi(QDateTime(QDate(2024, 3, 5), QTime(23, 59)));
    EXPECT_EQ(ide.dhEmi(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    ide.sethEmi(QTime(8, 0));
    EXPECT_EQ(ide.dEmi(), QDate(2024, 3, 5));
    EXPECT_EQ(ide.hEmi(), QTime(8, 0));
}

// The parameter is the layout version as text, passed on to preencherVenda.
class CFeIdaEVolta : public ::testing::TestWithParam<const char *> {};

TEST_P(CFeIdaEVolta, EscritorLeitorEscritorDaOMesmoXML)
{
    // Runs the full round trip once on a single line and once indented, as the reader has to
    // accept both.
    for (bool indentado : {false, true}) {
        TCFe original;
        preencherVenda(original, GetParam());
        original.IdentarXML = indentado;
        const QString xml = original.GerarXML();
        ASSERT_TRUE(bemFormado(xml)) << xml.toStdString();
        // Makes sure the device's fields were written at all; otherwise two equally incomplete
        // documents could match.
        ASSERT_TRUE(xml.contains(u"<nserieSAT>900001234</nserieSAT>"_s));

        TCFe lido;
        lido.SetXMLString(xml);
        // The reader keeps the text exactly as received, apart from the fields it takes from it.
        EXPECT_EQ(lido.XMLOriginal(), xml);
        EXPECT_EQ(lido.Det.size(), 2);
        // The layout choice is not part of the XML, so it must be set again for the two texts to
        // be comparable.
        lido.IdentarXML = indentado;
        EXPECT_EQ(lido.GerarXML().toStdString(), xml.toStdString()) << GetParam();
    }

    // The application's sale data, read into a blank document, writes the same again.
    TCFe venda;
    preencherVenda(venda, GetParam());
    // Takes the signature away so that the document stands for a sale not yet answered by the
    // device.
    venda.signature.Clear();
    const QString app = venda.GerarXML(true);
    TCFe copia;
    // What the driver's settings give before reading: the version rules and the regime.
    copia.infCFe.versao = venda.infCFe.versaoDadosEnt;
    copia.Emit.cRegTrib = venda.Emit.cRegTrib;
    copia.SetXMLString(app);
    EXPECT_EQ(copia.GerarXML(true).toStdString(), app.toStdString());
}

// Each version adds a suffix of its own to the test name, which tells which layout failed.
INSTANTIATE_TEST_SUITE_P(Versoes, CFeIdaEVolta, ::testing::Values("0.07", "0.08", "0.10"));

TEST(CFeEscritor, RegrasDeVersao)
{
    // tem lists fragments that must be in the XML of that version, naoTem those that must not be.
    struct Caso {
        const char *versao;
        QStringList tem;
        QStringList naoTem;
    };
    // The cases follow the layouts as they grow. At 0.07 the observations close infAdic; 0.08 adds
    // CEST and moves them after it; 0.09 adds the card authorisation; 0.10 adds cANP, a third
    // decimal in the unit price (5.899) and "SEM GTIN" for the fuel item, which has no cEAN.
    const QList<Caso> casos{
        {"0.07", {u"<obsFisco xCampo=\"xCampo1\"><xTexto>texto um</xTexto></obsFisco></infAdic>"_s},
         {u"<CEST>"_s, u"<cAut>"_s, u"SEM GTIN"_s, u"<cANP>"_s}},
        {"0.08", {u"<CEST>1700100</CEST>"_s, u"</infAdic><obsFisco xCampo=\"xCampo1\">"_s},
         {u"<cAut>"_s, u"SEM GTIN"_s}},
        {"0.09", {u"<cAut>AUT123</cAut>"_s}, {u"SEM GTIN"_s}},
        {"0.10", {u"<cEAN>SEM GTIN</cEAN>"_s, u"<cANP>320102001</cANP>"_s, u"<vUnCom>5.899</vUnCom>"_s}, {}},
    };
    for (const Caso &caso : casos) {
        TCFe cfe;
        preencherVenda(cfe, caso.versao);
        // Empties the NCM of the fuel item only. The check at the end of the loop expects an empty
        // NCM element at 0.10 and none in the earlier layouts.
        cfe.Det[1].Prod.NCM.clear();
        const QString xml = cfe.GerarXML();
        for (const QString &t : caso.tem)
            EXPECT_TRUE(xml.contains(t)) << caso.versao << " " << t.toStdString();
        for (const QString &t : caso.naoTem)
            EXPECT_FALSE(xml.contains(t)) << caso.versao << " " << t.toStdString();
        // Compares two truth values, so it fails both when the element is missing at 0.10 and when
        // it appears in another version.
        EXPECT_EQ(xml.contains(u"<NCM/>"_s), QString::fromLatin1(caso.versao) == u"0.10"_s) << caso.versao;
    }
}

TEST(CFeEscritor, CamposFormatadosEGrupos)
{
    TCFe cfe;
    preencherVenda(cfe, "0.08");
    const QString xml = cfe.GerarXML();
    EXPECT_TRUE(xml.contains(u"<nCFe>000042</nCFe>"_s));
    EXPECT_TRUE(xml.contains(u"versaoSB=\"000010\""_s));
    EXPECT_TRUE(xml.contains(u"<numeroCaixa>001</numeroCaixa>"_s));
    EXPECT_TRUE(xml.contains(u"<dEmi>20240305</dEmi><hEmi>140709</hEmi>"_s));
    EXPECT_TRUE(xml.contains(u"<indRegra>T</indRegra>"_s));
    EXPECT_EQ(cfe.Det[1].Prod.indRegra, TindRegra::irTruncamento);  // the writer changes the document
    // The CST does not name its group directly: cst60 is written inside ICMS40.
    EXPECT_TRUE(xml.contains(u"<ICMS40><Orig>0</Orig><CST>60</CST></ICMS40>"_s));
    EXPECT_TRUE(xml.contains(u"<infCpl>Pedido 77;  entregar  pela manha</infCpl>"_s));
    EXPECT_TRUE(xml.contains(u"<vTroco>10.00</vTroco>"_s));
    EXPECT_TRUE(xml.contains(u"<Signature"_s));

    // A service item: the ISSQN group replaces ICMS, its rate zero-filled to six characters.
    cfe.Det[0].Imposto.ISSQN.cNatOp = 1;
    cfe.Det[0].Imposto.ISSQN.vAliq = c("5");
    // Simples Nacional with CSOSN 101 and a normal item with cst10 both get an empty ICMS group.
    cfe.Det[1].Imposto.ICMS.CST = TCSTIcms::cst10;
    QString outro = cfe.GerarXML(true);
    EXPECT_TRUE(outro.contains(u"<vAliq>005.00</vAliq>"_s));
    // Both spellings of an empty element are accepted, since they mean the same in XML.
    EXPECT_TRUE(outro.contains(u"<ICMS></ICMS>"_s) || outro.contains(u"<ICMS/>"_s));
    cfe.Emit.cRegTrib = TRegTrib::RTSimplesNacional;
    cfe.Det[1].Imposto.ICMS.CSOSN = TCSOSNIcms::csosn101;
    outro = cfe.GerarXML(true);
    EXPECT_TRUE(outro.contains(u"<ICMS></ICMS>"_s) || outro.contains(u"<ICMS/>"_s));

    // An issuer without IM writes neither IM nor cRegTribISSQN.
    cfe.Emit.IM.clear();
    // IM was filled until this step, so the missing cRegTribISSQN comes from clearing it and not
    // from the regime, which is still set.
    EXPECT_FALSE(cfe.GerarXML().contains(u"cRegTribISSQN"_s));
}

TEST(CFeEscritor, AlertasNaoInterrompemAEscrita)
{
    TCFe cfe;
    preencherDadosVenda(cfe);
    // With the cash payment from the helper this makes 11, one above the limit of 10.
    for (int i = 0; i < 10; ++i)
        cfe.Pagto.New() = {TCodigoMP::mpCartaodeDebito, c("1"), 0, QString()};
    cfe.Det[0].Imposto.PIS.CST = TCstPis::pis99;
    // Fills both ways of calculating the tax, by percentage (vBC, pPIS) and by quantity (qBCProd,
    // vAliqProd), which exclude each other.
    cfe.Det[0].Imposto.PIS.vBC = c("10");
    cfe.Det[0].Imposto.PIS.pPIS = c("0.0165");
    cfe.Det[0].Imposto.PIS.qBCProd = c("2");
    cfe.Det[0].Imposto.PIS.vAliqProd = c("0.5");
    // Uses the writer directly because the alerts are read from its Gerador, whereas
    // TCFe::GerarXML hands back just the text.
    TCFeW escritor(cfe);
    // The false result reports the alerts; the text has been generated all the same, with the 11
    // payments in it.
    EXPECT_FALSE(escritor.GerarXml(true));
    const QString xml = escritor.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(xml.count(u"<MP>"_s), 11);
    // Exactly one alert is expected for the whole list, not one for each payment beyond the limit.
    EXPECT_EQ(escritor.Gerador.ListaDeAlertas.filter(u"Máximo 10"_s).size(), 1);
    EXPECT_EQ(escritor.Gerador.ListaDeAlertas.filter(u"não podem ser informadas em conjunto"_s).size(), 1);
    // When both pairs are filled, the quantity pair is the one written, with four decimals, and
    // the percentage pair is left out.
    EXPECT_TRUE(xml.contains(u"<PISOutr><CST>99</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd></PISOutr>"_s));
}

TEST(CFeEscritor, RotulosDeObservacaoNaoQuebramOXML)
{
    TCFe cfe;
    preencherVenda(cfe, "0.08");
    // Unescaped, the quote would end the attribute and the rest would open a new element.
    cfe.Det[0].Prod.obsFiscoDet[0].xCampoDet = u"a\"><x y=\"1"_s;
    cfe.obsFisco[0].xCampo = u"b<c>&"_s;
    const QString xml = cfe.GerarXML();
    // Well-formedness is checked with Qt's own parser first, so the result does not depend on how
    // tolerant the document's reader is.
    ASSERT_TRUE(bemFormado(xml)) << xml.toStdString();
    TCFe lido;
    lido.SetXMLString(xml);
    // The sizes are asserted before indexing, so a lost item stops the test here rather than
    // reading past the end of a list.
    ASSERT_EQ(lido.Det.size(), 2) << xml.toStdString();
    ASSERT_EQ(lido.Det[0].Prod.obsFiscoDet.size(), 1) << xml.toStdString();
    EXPECT_EQ(lido.Det[0].Prod.obsFiscoDet[0].xCampoDet, u"a\"><x y=\"1"_s);
    EXPECT_EQ(lido.obsFisco[0].xCampo, u"b<c>&"_s);
}

TEST(CFeLeitor, RespostaDoSATSubstituiTudoEDadosDoAplicativoSomam)
{
    TCFe assinado;
    preencherVenda(assinado, "0.08");
    const QString resposta = assinado.GerarXML();

    TCFe doc;
    preencherDadosVenda(doc);
    // The document starts with two items, one of them blank. After the signed answer is read there
    // must again be two, not four, and two payments, not three.
    doc.NovoItem().nItem = 2;
    doc.SetXMLString(resposta);
    EXPECT_EQ(doc.Det.size(), 2);
    EXPECT_EQ(doc.Det[0].Prod.xProd, u"ARROZ TIPO 1 5KG"_s);
    EXPECT_EQ(doc.XMLOriginal(), resposta);
    EXPECT_EQ(doc.infCFe.ID, u"35240311111111111111599000012340000421234567"_s);
    EXPECT_EQ(doc.Total.vCFe, c("110.93"));
    EXPECT_EQ(doc.Pagto.size(), 2);
    EXPECT_EQ(doc.Pagto[1].cMP, TCodigoMP::mpCartaodeCredito);

    TCFe aplicativo;
    preencherDadosVenda(aplicativo);
    const QString app = aplicativo.GerarXML(true);
    TCFe doisItens;
    preencherDadosVenda(doisItens);
    // Renames the existing item so it can be told apart from the "ARROZ" read from the text.
    doisItens.Det[0].Prod.xProd = u"PRIMEIRO"_s;
    doisItens.NovoItem().nItem = 2;
    // Application data is added to what is there: two items plus one make three, with the new one
    // last, and one payment plus one makes two.
    doisItens.SetXMLString(app);
    ASSERT_EQ(doisItens.Det.size(), 3);
    EXPECT_EQ(doisItens.Det[0].Prod.xProd, u"PRIMEIRO"_s);
    EXPECT_EQ(doisItens.Det[2].Prod.xProd, u"ARROZ"_s);
    EXPECT_EQ(doisItens.Pagto.size(), 2);
}

TEST(CFeLeitor, TextosToleradosOuIncompletos)
{
    TCFe doc;
    // Uses single-quoted attributes, a lower-case key prefix and an item without an ICMS group,
    // none of which may stop the reading.
    doc.SetXMLString(u"<CFe><infCFe versao='0.07' Id='cfe35240311111111111111599000012340000421234567'><ide><nserieSAT>1</nserieSAT></ide>"
                     u"<det nItem='7'><prod><cProd>9</cProd></prod><imposto><PIS><PISNT><CST>04</CST></PISNT></PIS></imposto></det>"
                     u"<total><vCFe>1.00</vCFe></total></infCFe></CFe>"_s);
    EXPECT_EQ(doc.infCFe.ID, u"35240311111111111111599000012340000421234567"_s);
    ASSERT_EQ(doc.Det.size(), 1);
    // The number comes from the nItem attribute, not from the position: the only item is number 7.
    EXPECT_EQ(doc.Det[0].nItem, 7);
    EXPECT_EQ(doc.Det[0].Imposto.ICMS.orig, TOrigemMercadoria::oeNacional);
    EXPECT_EQ(doc.Det[0].Imposto.ICMS.CST, TCSTIcms::cst00);
    EXPECT_EQ(doc.Det[0].Imposto.ICMS.CSOSN, TCSOSNIcms::csosnVazio);
    EXPECT_EQ(doc.Det[0].Imposto.PIS.CST, TCstPis::pis04);
    // With tpAmb absent the reader gives production, although a new document starts with the value
    // written as 2.
    EXPECT_EQ(doc.ide.tpAmb, TTipoAmbiente::taProducao);

    TCFe semTotal;
    // A text with an item but without the total group must leave the item list empty.
    semTotal.SetXMLString(u"<CFe><infCFe><det nItem=\"1\"><prod><cProd>9</cProd></prod></det></infCFe></CFe>"_s);
    EXPECT_TRUE(semTotal.Det.isEmpty());
}

TEST(CFeLeitor, ObservacoesDaVersao007VaoParaAsDuasListas)
{
    TCFe cfe;
    preencherVenda(cfe, "0.07");
    // Added only to the list of infAdic, so the document's own list still has one entry. After
    // reading, both must have two, which shows that the reader fills both from the same elements.
    cfe.InfAdic.obsFisco.append({u"xCampo2"_s, u"texto dois"_s});
    TCFe lido;
    lido.SetXMLString(cfe.GerarXML());
    EXPECT_EQ(lido.InfAdic.obsFisco.size(), 2);
    EXPECT_EQ(lido.obsFisco.size(), 2);
    EXPECT_EQ(lido.obsFisco[1].xTexto, u"texto dois"_s);
}

TEST(CFeModelo, ArquivoGravadoELidoEmUTF8)
{
    const QString arquivo = QDir::tempPath() + u"/cfe-modelo-teste.xml"_s;
    TCFe cfe;
    preencherVenda(cfe, "0.08");
    // Accent removal has to be off, or the accented letters would not reach the file and its
    // encoding could not be checked.
    cfe.RetirarAcentos = false;
    cfe.Emit.xNome = u"AÇOUGUE SÃO JOSÉ"_s;
    cfe.GerarXML();
    ASSERT_TRUE(cfe.SaveToFile(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares raw bytes, independently of the reader: C3 87, C3 83 and C3 89 are the UTF-8 forms
    // of Ç, Ã and É.
    EXPECT_TRUE(f.readAll().contains("A\xC3\x87OUGUE S\xC3\x83O JOS\xC3\x89"));
    TCFe lido;
    ASSERT_TRUE(lido.LoadFromFile(arquivo));
    EXPECT_EQ(lido.Emit.xNome, u"AÇOUGUE SÃO JOSÉ"_s);
    // Loading also records the path the document came from.
    EXPECT_EQ(lido.NomeArquivo, arquivo);
    QFile::remove(arquivo);
}
