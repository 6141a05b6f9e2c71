// The NF-e INI form both ways: a document written and read back writes the same XML, except for what
// the form is known not to carry.
#include "FixturesNFe.h"

#include "dfe/ENexoDFeException.h"
#include "nfe/ini/TNFeIniEscritor.h"
#include "nfe/ini/TNFeIniLeitor.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFeW.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Runs the document through the XML writer and returns the text it built. The parameter is not
// const because TNFeW works on the caller's own document, not on a copy.
QString Xml(TNFe &nfe)
{
    TNFeW escritor(nfe);
    escritor.GerarXml();
    return escritor.Gerador.ArquivoFormatoXML;
}

// Reads an INI text into a fresh document, so whatever the text lacks shows up as a default of
// TNFe or of padroes. Errors of the reader are not caught here and end the calling test.
TNFe Lido(const QString &ini, const TPadroesIniNFe &padroes = TPadroesIniNFe())
{
    TNFe nfe;
    TNFeIniLeitor(padroes).LerTexto(nfe, ini);
    return nfe;
}

// What the form does not carry, each with how to take it out of a document so that the rest can be
// compared whole.
struct Perda {
    const char *oQue;
    // Edits the document in place, leaving in the group what a reading of the form would leave
    // there, which is not always an empty value.
    std::function<void(TNFe &)> retirar;
};

// RetirarPerdas applies these to the original before its XML and INI are generated, so both sides
// of the comparison lack the same data. An entry that takes out too much hides a real loss,
// because the round trip then no longer looks at that field.
const Perda perdas[] = {
    {"the QR code and consultation address (rebuilt when the note is signed)",
     [](TNFe &n) { n.infNFeSupl = TinfNFeSupl(); }},
    {"the signature (rebuilt when the note is signed)", [](TNFe &n) { n.signature = TSignature(); }},
    {"the CSRT's id and hash (recomputed from the settings' CSRT)",
     [](TNFe &n) {
         // The rest of infRespTec stays and is still compared.
         n.infRespTec.idCSRT = 0;
         n.infRespTec.hashCSRT.clear();
     }},
    {"the exit time of layouts before 3.00", [](TNFe &n) { n.Ide.hSaiEnt = QTime(); }},
    {"the model of a fiscal printer receipt reference",
     [](TNFe &n) {
         // Goes over references of every kind. On those that are not receipts the model carries no
         // information, so resetting it changes nothing that matters.
         for (TNFrefCollectionItem &ref : n.Ide.NFref)
             ref.RefECF.modelo = TECFModRef::ECFModRefVazio;
     }},
    {"the pick-up and delivery places' name, CEP, country, phone, e-mail and IE",
     [](TNFe &n) {
         // Pointers, so that the two places are edited inside the document and not as copies.
         for (TLocal *local : {&n.Retirada, &n.Entrega}) {
             // A place without CNPJ or CPF is left as it is. The country defaults set below belong
             // to a place that was identified.
             if (local->CNPJCPF.isEmpty())
                 continue;
             local->xNome.clear();
             local->CEP = 0;
             // Not cleared but set to 1058 and BRASIL, the country the reader gives a place whose
             // section brings just a CPF. Zero and an empty name here would make the XML differ
             // after reading.
             local->cPais = 1058;
             local->xPais = u"BRASIL"_s;
             local->fone.clear();
             local->Email.clear();
             local->IE.clear();
         }
     }},
    {"an export group with only UFSaidaPais (the empty UFembarq is read last)",
     [](TNFe &n) {
         // A filled UFembarq keeps the whole group in the comparison, as in PreencherCompleta.
         // When it is empty the group goes entirely, UFSaidaPais included.
         if (n.exporta.UFembarq.isEmpty())
             n.exporta = TExporta();
     }},
    {"a purchase group without xNEmp", [](TNFe &n) {
         // Here too one key decides for the group: without xNEmp, the order and contract are
         // dropped with it.
         if (n.compra.xNEmp.isEmpty())
             n.compra = TCompra();
     }},
    {"the processing result (written for reference, never read)", [](TNFe &n) { n.procNFe = TProcNFe(); }},
};

// The NF-e of the fixtures with every other group of the form filled, each field away from its default.
void PreencherCompleta(TNFe &nfe)
{
    // Starts from the plain NF-e and builds on it. The code below indexes Det[0], Det[2] and
    // pag[0], so that fixture must go on providing at least three items and one payment.
    PreencherNFe55(nfe);
    // The five seconds are there to be lost: a time cut to the minute on the way would change the
    // result.
    nfe.Ide.dhCont = QDateTime(QDate(2024, 5, 10), QTime(8, 0, 5));
    nfe.Ide.xJust = u"Falha de comunicação com a SEFAZ autorizadora"_s;
    nfe.Ide.finNFe = TFinalidadeNFe::fnDevolucao;
    nfe.Ide.tpEmis = TTipoEmissao::teContingencia;
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
    // New() appends an entry and returns it by reference. Five references follow, one of each
    // kind: NF-e, paper note, producer's note, CT-e and fiscal receipt.
    TNFrefCollectionItem &refNFe = nfe.Ide.NFref.New();
    refNFe.refNFe = u"35240506157250000116550020000045661202405105"_s;
    TNFrefCollectionItem &refNF = nfe.Ide.NFref.New();
    // Filled by position, like the other brace lists in this function, so reordering the fields of
    // the struct would silently move values that have the same type.
    refNF.RefNF = {35, u"2404"_s, u"06157250000116"_s, 1, 3, 777};
    TNFrefCollectionItem &refNFP = nfe.Ide.NFref.New();
    refNFP.RefNFP.cUF = 31;
    refNFP.RefNFP.AAMM = u"2403"_s;
    refNFP.RefNFP.CNPJCPF = u"12345678909"_s;
    refNFP.RefNFP.IE = u"0623079040081"_s;
    refNFP.RefNFP.modelo = u"04"_s;
    refNFP.RefNFP.serie = 2;
    refNFP.RefNFP.nNF = 99;
    nfe.Ide.NFref.New().refCTe = u"35240506157250000116570010000001231000001234"_s;
    TNFrefCollectionItem &refECF = nfe.Ide.NFref.New();
    // RetirarPerdas clears the model again before the round trip. The two texts after it must
    // survive.
    refECF.RefECF = {TECFModRef::ECFModRef2D, u"001"_s, u"123456"_s};

    nfe.Emit.IEST = u"123456789"_s;
    nfe.Emit.IM = u"998877"_s;
    nfe.Emit.CNAE = u"4751201"_s;
    nfe.Emit.EnderEmit.xCpl = u"Sala 2"_s;
    nfe.Avulsa = {u"11222333000181"_s, u"SEFAZ SP"_s, u"12345"_s, u"Fulano de Tal"_s, u"1133334444"_s,
                  u"SP"_s, u"DAR-1"_s, QDate(2024, 5, 9), moeda("12.34"), u"Posto Fiscal Centro"_s,
                  QDate(2024, 5, 9)};
    nfe.Dest.ISUF = u"123456789"_s;
    nfe.Dest.IM = u"4455"_s;
    nfe.Dest.EnderDest.xCpl = u"Andar 3"_s;
    nfe.Dest.EnderDest.fone = u"3132221111"_s;
    // Both places get the same data. Name, CEP and phone are taken out again by RetirarPerdas,
    // while the document number and the address lines must come back.
    for (TLocal *local : {&nfe.Retirada, &nfe.Entrega}) {
        local->CNPJCPF = u"12345678909"_s;
        local->xNome = u"Depósito"_s;
        local->xLgr = u"Rua do Porto"_s;
        local->nro = u"7"_s;
        local->xCpl = u"Galpão B"_s;
        local->xBairro = u"Cais"_s;
        local->cMun = 3548500;
        local->xMun = u"Santos"_s;
        local->UF = u"SP"_s;
        local->CEP = 11010000;
        local->fone = u"1332221111"_s;
    }
    // One 14-digit CNPJ and one 11-digit CPF, since both kinds end up in the same CNPJCPF field.
    nfe.autXML.New().CNPJCPF = u"11222333000181"_s;
    nfe.autXML.New().CNPJCPF = u"12345678909"_s;

    // The references to this item and its parts stay in use far below, which holds because nothing
    // in this function adds to nfe.Det.
    TDetCollectionItem &det = nfe.Det[0];
    TProd &p = det.Prod;
    // Ten decimal places, so that a value rounded or shortened on the way no longer matches.
    p.vUnCom = decimal("100.1234567891");
    p.cBarra = u"ABC123"_s;
    p.cBenef = u"SP070001"_s;
    p.indEscala = TIndEscala::ieNaoRelevante;
    p.CNPJFab = u"06157250000116"_s;
    p.EXTIPI = u"01"_s;
    p.vFrete = moeda("1.5");
    p.vSeg = moeda("0.25");
    p.vOutro = moeda("0.75");
    p.xPed = u"PED-1"_s;
    p.nItemPed = u"10"_s;
    p.nFCI = u"B01F70AF-10BF-4B1F-848C-65FF57F616FE"_s;
    p.nRECOPI = u"20240510123456789012"_s;
    // Two entries with different values, here and in NVE, so that a list that loses its second
    // entry or repeats the first is noticed.
    p.CredPresumido.New() = {u"SP123456"_s, decimal("2.5"), decimal("2.5")};
    p.CredPresumido.New() = {u"SP654321"_s, decimal("1.25"), decimal("1.25")};
    p.NVE.New().NVE = u"AA0001"_s;
    p.NVE.New().NVE = u"BB0002"_s;
    p.rastro.New() = {u"L-77"_s, moeda("3.5"), QDate(2024, 1, 2), QDate(2025, 1, 2), u"AGR1"_s};
    TDICollectionItem &di = p.DI.New();
    di.nDi = u"2412345678"_s;
    di.dDi = QDate(2024, 4, 1);
    di.xLocDesemb = u"Santos"_s;
    di.UFDesemb = u"SP"_s;
    di.dDesemb = QDate(2024, 4, 3);
    di.cExportador = u"EXP-9"_s;
    di.tpViaTransp = TTipoViaTransp::tvMaritima;
    di.vAFRMM = moeda("25");
    di.tpIntermedio = TTipoIntermedio::tiContaOrdem;
    di.CNPJ = u"11222333000181"_s;
    di.UFTerceiro = u"RJ"_s;
    // The first addition is complete; the second has a zero amount and an empty last text, so that
    // absent optional values make the trip as well.
    di.adi.New() = {1, 1, u"FAB-1"_s, moeda("2"), u"20240000001"_s};
    di.adi.New() = {1, 2, u"FAB-2"_s, moeda("0"), QString()};
    p.detExport.New() = {u"20240000002"_s, u"123456789012"_s, u"35240506157250000116550020000045661202405105"_s,
                         moeda("1")};
    det.pDevol = moeda("50");
    det.vIPIDevol = moeda("5");
    // Vehicle, medicine, weapon and fuel all sit on this one item, which a real note would not
    // have. Nothing here validates the document, and one item is enough to take every group
    // through the form.
    TveicProd &v = p.veicProd;
    v.tpOP = TTipoOperacao::toFaturamentoDireto;
    v.chassi = u"9BWZZZ377VT004251"_s;
    v.cCor = u"01"_s;
    v.xCor = u"PRATA"_s;
    v.pot = u"110"_s;
    v.Cilin = u"1600"_s;
    v.pesoL = u"1000"_s;
    v.pesoB = u"1200"_s;
    v.nSerie = u"S1"_s;
    v.tpComb = u"16"_s;
    v.nMotor = u"M1"_s;
    v.CMT = u"1500"_s;
    v.dist = u"2500"_s;
    v.anoMod = 2024;
    v.anoFab = 2023;
    v.tpPint = u"M"_s;
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = u"R"_s;
    v.condVeic = TCondicaoVeiculo::cvInacabado;
    v.cMod = u"123456"_s;
    v.cCorDENATRAN = u"10"_s;
    v.lota = 5;
    v.tpRest = 0;
    // Just the first and last values are given. The blanks between them must come back as empty
    // texts, null dates and a zero amount.
    p.med.New() = {u"1234567890123"_s, QString(), QString(), Currency(), QDate(), QDate(), moeda("19.9")};
    p.arma.New() = {TTipoArma::taUsoRestrito, u"SER-1"_s, u"CANO-1"_s, u"Pistola"_s};
    TComb &c = p.comb;
    c.cProdANP = 210203001;
    c.descANP = u"GLP"_s;
    c.pGLP = moeda("60");
    c.pGNn = moeda("30");
    c.pGNi = moeda("10");
    c.vPart = moeda("1.5");
    c.CODIF = u"123"_s;
    c.qTemp = moeda("10.5");
    c.UFcons = u"SP"_s;
    c.pBio = moeda("12");
    // The figures agree with each other: 10 × 0.5 = 5.
    c.CIDE = {moeda("10"), moeda("0.5"), moeda("5")};
    c.encerrante = {1, 2, 3, moeda("1000"), moeda("1010")};
    c.ICMSInter = {moeda("10"), moeda("1.2")};
    c.ICMSCons = {moeda("11"), moeda("1.3"), u"MG"_s};
    c.origComb.New() = {TindImport::iiImportado, 35, moeda("100")};
    TImposto &imp = det.Imposto;
    // The reason has to be given along with the amount: a form that lacks it is read as
    // NaoInformado, not as the first value of the enum.
    imp.ICMS.motDesICMS = TMotivoDesoneracaoICMS::mdiOutros;
    imp.ICMS.vICMSDeson = moeda("1");
    imp.ICMS.cBenefRBC = u"SP999"_s;
    imp.ICMS.indDeduzDeson = TIndicadorEx::tieSim;
    // The interstate share adds up: 100 × (18% − 12%) = 6, and the 2% fund on 100 gives 2.
    imp.ICMSUFDest = {moeda("100"), moeda("100"), moeda("2"), moeda("18"), moeda("12"), moeda("100"),
                      moeda("6"), moeda("0"), moeda("2")};
    imp.IPI.clEnq = u"A1"_s;
    imp.IPI.CNPJProd = u"06157250000116"_s;
    imp.IPI.cSelo = u"SELO"_s;
    imp.IPI.qSelo = 3;
    imp.II = {moeda("80"), moeda("5"), moeda("8"), moeda("1")};
    // PIS carries a percentage base and a quantity base at once, whereas COFINS below is set by
    // quantity: 2 × 1.1 = 2.2.
    imp.PIS = {TCstPis::pis99, moeda("100"), moeda("1.65"), moeda("1.65"), moeda("2"), moeda("0.5")};
    imp.PISST = {moeda("10"), moeda("1"), moeda("2"), moeda("0.1"), moeda("0.1"), TIndSomaPISST::ispPISSTCompoe};
    imp.COFINS.CST = TCstCofins::cof03;
    imp.COFINS.qBCProd = moeda("2");
    imp.COFINS.vAliqProd = moeda("1.1");
    imp.COFINS.vCOFINS = moeda("2.2");
    // The opposite choice to PISST above, so that mixing up the two indicators would show.
    imp.COFINSST = {moeda("10"), moeda("3"), moeda("2"), moeda("0.1"), moeda("0.3"),
                    TIndSomaCOFINSST::iscCOFINSSTNaoCompoe};
    det.obsCont = {u"Lote"_s, u"L-77"_s};
    det.obsFisco = {u"Fisco"_s, u"Obs do fisco"_s};

    TDetCollectionItem &servico = nfe.Det[2];
    TISSQN &iss = servico.Imposto.ISSQN;
    // The base must not be zero, because the reader skips an ISSQN section whose base is zero. The
    // tax follows from it: 50 × 5% = 2.5, repeated in the totals below.
    iss.vBC = moeda("50");
    iss.vAliq = moeda("5");
    iss.vISSQN = moeda("2.5");
    iss.cMunFG = 3550308;
    iss.cListServ = u"14.01"_s;
    iss.vDeducao = moeda("1");
    iss.vOutro = moeda("2");
    iss.vDescIncond = moeda("3");
    iss.vDescCond = moeda("4");
    iss.vISSRet = moeda("0.5");
    iss.indISS = TindISS::iiIsencao;
    iss.cServico = u"1401"_s;
    iss.cMun = 3550308;
    iss.cPais = 1058;
    iss.nProcesso = u"PROC-1"_s;
    iss.indIncentivo = TindIncentivo::iiNao;

    TISSQNtot &isstot = nfe.Total.ISSQNtot;
    isstot.vServ = moeda("50");
    isstot.vBC = moeda("50");
    isstot.vISS = moeda("2.5");
    isstot.dCompet = QDate(2024, 5, 1);
    isstot.cRegTrib = TRegTribISSQN::RTISSMEEPP;
    nfe.Total.retTrib = {moeda("1"), moeda("2"), moeda("3"), moeda("4"), moeda("5"), moeda("6"), moeda("7")};
    nfe.Total.ICMSTot.vICMSDeson = moeda("1");
    nfe.Total.ICMSTot.vFCPUFDest = moeda("2");
    nfe.Total.ICMSTot.vTotTrib = moeda("12.34");

    // 100 × 12% = 12 withheld.
    nfe.Transp.retTransp = {moeda("100"), moeda("100"), moeda("12"), moeda("12"), u"5352"_s, 3550308};
    nfe.Transp.veicTransp.RNTC = u"RNTC1"_s;
    nfe.Transp.vagao = u"VAG-1"_s;
    nfe.Transp.balsa = u"BAL-1"_s;
    nfe.Transp.Reboque.New() = {u"XYZ9A87"_s, u"MG"_s, u"RNTC2"_s};

    nfe.pag[0].xPag = u"Boleto do banco"_s;
    nfe.pag[0].dPag = QDate(2024, 6, 10);
    nfe.pag[0].CNPJPag = u"06157250000116"_s;
    nfe.pag[0].UFPag = u"SP"_s;
    nfe.pag[0].tpIntegra = TtpIntegra::tiPagIntegrado;
    nfe.pag[0].CNPJ = u"11222333000181"_s;
    nfe.pag[0].tBand = TBandeiraCartao::bcElo;
    nfe.pag[0].cAut = u"AUT1"_s;
    nfe.pag[0].CNPJReceb = u"12345678000195"_s;
    nfe.pag[0].idTermPag = u"TERM1"_s;
    TpagCollectionItem &outro = nfe.pag.New();
    outro.tPag = TFormaPagamento::fpPagamentoInstantaneo;
    outro.vPag = moeda("5");
    // The change belongs to the payment list as a whole, although in the form it is a key of the
    // payment sections.
    nfe.pag.vTroco = moeda("5");
    nfe.infIntermed = {u"11222333000181"_s, u"loja-1"_s};
    nfe.InfAdic.obsFisco.New() = {u"Regime"_s, u"Especial"_s};
    nfe.InfAdic.procRef.New() = {u"PROC-9"_s, TIndicadorProcesso::ipJusticaFederal, TtpAto::taTermoAcordo};
    // UFembarq is filled, as is xNEmp in the purchase group below, so RetirarPerdas leaves both
    // groups in the comparison.
    nfe.exporta = {u"SP"_s, u"Porto de Santos"_s, u"SP"_s, u"Santos"_s, u"Aduana"_s};
    nfe.compra = {u"EMP-1"_s, u"PED-2"_s, u"CONT-3"_s};
    nfe.cana.safra = u"2023/2024"_s;
    nfe.cana.ref = u"05/2024"_s;
    // Ten decimals again, and the sums close: 2000 + 1000.1234567891 = 3000.1234567891, and 500 −
    // 50 = 450.
    nfe.cana.qTotMes = decimal("1000.1234567891");
    nfe.cana.qTotAnt = decimal("2000");
    nfe.cana.qTotGer = decimal("3000.1234567891");
    nfe.cana.vFor = moeda("500");
    nfe.cana.vTotDed = moeda("50");
    nfe.cana.vLiqFor = moeda("450");
    nfe.cana.fordia.New() = {1, moeda("10")};
    nfe.cana.fordia.New() = {2, moeda("20.5")};
    nfe.cana.deduc.New() = {u"Taxa"_s, moeda("50")};
    // Reset by RetirarPerdas in the round trip. In the signature test the result stays in the
    // document while the INI is written.
    nfe.procNFe.tpAmb = TTipoAmbiente::taProducao;
    nfe.procNFe.verAplic = u"SP_NFE_PL009"_s;
    nfe.procNFe.nProt = u"135240000000001"_s;
    nfe.procNFe.cStat = 100;
}

// The order of the entries does not matter, since no two of them touch the same field.
void RetirarPerdas(TNFe &nfe)
{
    for (const Perda &perda : perdas)
        perda.retirar(nfe);
}

// The parameter is a label for the test name and the function that fills the document.
class IdaEVoltaIni : public ::testing::TestWithParam<std::pair<const char *, void (*)(TNFe &)>> {
protected:
    // The time zone mode is shared by the whole process and affects the dates written to the XML,
    // so it is set before any document is generated. TearDown sets tzSistema again for the tests
    // that follow.
    void SetUp() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF); }
    void TearDown() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema); }
};

TEST_P(IdaEVoltaIni, OXmlDoDocumentoLidoEIgualAoOriginalTiradasAsPerdas)
{
    TNFe original;
    GetParam().second(original);
    // Must come before both the XML and the INI are generated; otherwise the original would still
    // hold data that the copy cannot have.
    RetirarPerdas(original);
    const QString xmlOriginal = Xml(original);

    const QString ini = TNFeIniEscritor().Gerar(original);
    // Read with the default TPadroesIniNFe, so version, model and environment have to come from
    // the text wherever the fixture differs from those defaults.
    TNFe lido = Lido(ini);
    EXPECT_EQ(Xml(lido), xmlOriginal);
    // Every property the form carries, whether or not this layout writes it to the XML.
    EXPECT_EQ(TNFeIniEscritor().Gerar(lido), ini);
}

TEST_P(IdaEVoltaIni, OTextoNaoLevaAssinaturaNemHashDoCSRT)
{
    TNFe original;
    GetParam().second(original);
    // Set after the fixture has run, so that all three documents have a CSRT and a signature that
    // could leak into the text. RetirarPerdas is not called here, as it would remove the very
    // values being looked for.
    original.infRespTec.idCSRT = 1;
    original.infRespTec.hashCSRT = u"aWv6LeEM4X6u4+qBI2OYZ8grigw="_s;
    original.signature.SignatureValue = u"QXNzaW5hdHVyYVNlY3JldGE="_s;
    // The returned XML is not needed. The call puts the document through the XML writer before the
    // INI is generated, the same order as in the test above.
    Xml(original);
    const QString ini = TNFeIniEscritor().Gerar(original);
    EXPECT_FALSE(ini.contains(original.infRespTec.hashCSRT));
    EXPECT_FALSE(ini.contains(original.signature.SignatureValue));
    // Stricter than the two checks before it: not even a key with CSRT in its name may appear, in
    // whatever case, so an empty idCSRT= would fail too.
    EXPECT_FALSE(ini.contains(u"CSRT"_s, Qt::CaseInsensitive));
}

// Each pair gives one run of both tests, and its label ends the test name, so labels must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, IdaEVoltaIni,
                         ::testing::Values(std::pair{"NFCe", &PreencherNFCe}, std::pair{"NFe55", &PreencherNFe55},
                                           std::pair{"Completa", &PreencherCompleta}),
                         [](const auto &info) { return std::string(info.param.first); });

}  // namespace
