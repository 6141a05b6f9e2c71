// Reading the NF-e INI form: the lenient rules, case by case, under the C and the Brazilian locale of
// the process (the form must read alike under both), and the failures.
#include "dfe/ENexoDFeException.h"
#include "dfe/conf/TConfiguracoesNFe.h"
#include "dfe/conf/TWebServicesConf.h"
#include "nfe/ini/TNFeIniLeitor.h"
#include "nfe/model/TNFe.h"
#include "platform/money/ConversionError.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Expected amounts are always written with a point. The text must be one that parses, since the
// result is dereferenced directly.
Currency moeda(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// One reading: the text, what must hold afterwards and, where needed, the state of the document
// beforehand and the defaults given to the reader.
struct Caso {
    // Becomes part of the test name, so it must be unique and hold just letters, digits or
    // underscores.
    const char *nome;
    // Zero-terminated UTF-16, converted without a length, so the text cannot contain a null
    // character.
    const char16_t *ini;
    std::function<void(const TNFe &)> verificar;
    // Left empty by most cases, which then read into a new document. It serves to show whether a
    // missing key leaves a field alone or clears it.
    std::function<void(TNFe &)> antes = {};
    TPadroesIniNFe padroes = {};
};

// Without a time it gives midnight, which is what a form date with no time is read as.
QDateTime dh(int a, int m, int d, int h = 0, int min = 0, int s = 0) { return QDateTime(QDate(a, m, d), QTime(h, min, s)); }

const QString secaoItem = u"[Produto001]\ncProd=1\n"_s;

// Every case runs once per locale. Some results are easy to misjudge: 1.234,56 and 1,234.56 both
// give 1234.56; a key that is present but empty still beats an earlier one with a value, so natOp=
// clears the A; an integer that does not parse falls back to the previous key's value, so mod=x
// leaves 55; and 30/12/1899, day zero of the Delphi calendar, counts as no date.
const Caso casos[] = {
    // Numbers: either separator, thousands dropped, letters give the default; the last key present wins.
    {"DecimalComVirgula", u"[Total]\nvNF=12,5", [](const TNFe &n) { EXPECT_EQ(n.Total.ICMSTot.vNF, moeda("12.5")); }},
    {"DecimalComPontoEBrancos", u"[Total]\nvNF=  12.5  ", [](const TNFe &n) { EXPECT_EQ(n.Total.ICMSTot.vNF, moeda("12.5")); }},
    {"MilharBrasileiro", u"[Total]\nValorNota=1.234,56", [](const TNFe &n) { EXPECT_EQ(n.Total.ICMSTot.vNF, moeda("1234.56")); }},
    {"MilharAmericano", u"[Total]\nvNF=1,234.56", [](const TNFe &n) { EXPECT_EQ(n.Total.ICMSTot.vNF, moeda("1234.56")); }},
    {"LetrasDaoOPadrao", u"[Total]\nvNF=abc", [](const TNFe &n) { EXPECT_EQ(n.Total.ICMSTot.vNF, Currency()); }},
    {"UltimaChavePresenteVence", u"[Total]\nValorNota=1\nvNF=2", [](const TNFe &n) { EXPECT_EQ(n.Total.ICMSTot.vNF, moeda("2")); }},
    {"ChaveDescritivaSozinha", u"[Identificacao]\nNaturezaOperacao=A", [](const TNFe &n) { EXPECT_EQ(n.Ide.natOp, u"A"_s); }},
    {"ChaveDaTagVenceADescritiva", u"[Identificacao]\nNaturezaOperacao=A\nnatOp=B", [](const TNFe &n) { EXPECT_EQ(n.Ide.natOp, u"B"_s); }},
    {"PresenteVaziaContaComoPresente", u"[Identificacao]\nNaturezaOperacao=A\nnatOp=", [](const TNFe &n) { EXPECT_EQ(n.Ide.natOp, QString()); }},
    {"InteiroInvalidoFicaComOAnterior", u"[Identificacao]\nModelo=55\nmod=x", [](const TNFe &n) { EXPECT_EQ(n.Ide.modelo, 55); }},
    // Dates: ".", "-" and "/", day first, a trailing zone dropped; "0" and empty are no date.
    {"DataComHifens", u"[Identificacao]\ndhEmi=05-03-2024", [](const TNFe &n) { EXPECT_EQ(n.Ide.dEmi, dh(2024, 3, 5)); }},
    {"DataComPontos", u"[Identificacao]\ndhEmi=05.03.2024", [](const TNFe &n) { EXPECT_EQ(n.Ide.dEmi, dh(2024, 3, 5)); }},
    {"DataHora", u"[Identificacao]\nEmissao=05/03/2024 14:30:15", [](const TNFe &n) { EXPECT_EQ(n.Ide.dEmi, dh(2024, 3, 5, 14, 30, 15)); }},
    {"DataHoraDoXmlComFuso", u"[Identificacao]\ndhEmi=2024-03-05T14:30:00-03:00", [](const TNFe &n) { EXPECT_EQ(n.Ide.dEmi, dh(2024, 3, 5, 14, 30)); }},
    {"ZeroESemData", u"[Identificacao]\ndhEmi=0\ndhSaiEnt=", [](const TNFe &n) { EXPECT_FALSE(n.Ide.dEmi.isValid()); EXPECT_FALSE(n.Ide.dSaiEnt.isValid()); }},
    {"DiaZeroESemData", u"[Identificacao]\ndhEmi=30/12/1899", [](const TNFe &n) { EXPECT_FALSE(n.Ide.dEmi.isValid()); }},
    // Defaults of a missing identification.
    {"PadroesDaIdentificacao", u"[Emitente]\nxNome=X",
     [](const TNFe &n) {
         // The text has no identification section at all. Model 65, production, offline issue and
         // version 3.10 come from the TPadroesIniNFe at the end of this case (moNFCe, taProducao,
         // 9, ve310); the other values are the reader's own.
         EXPECT_EQ(n.Ide.modelo, 65);
         EXPECT_EQ(n.Ide.serie, 1);
         EXPECT_EQ(n.Emit.CRT, TCRT::crtRegimeNormal);
         EXPECT_EQ(n.Ide.verProc, u"NexoNFe"_s);
         EXPECT_EQ(n.Ide.tpNF, TTipoNFe::tnSaida);
         EXPECT_EQ(n.Ide.tpImp, TTipoImpressao::tiRetrato);
         EXPECT_EQ(n.Ide.tpAmb, TTipoAmbiente::taProducao);
         EXPECT_EQ(n.Ide.tpEmis, TTipoEmissao::teOffLine);
         EXPECT_DOUBLE_EQ(n.infNFe.Versao, 3.10);
     },
     {}, TPadroesIniNFe{TVersaoDF::ve310, TTipoAmbiente::taProducao, 9, TModeloDF::moNFCe}},
    {"SecaoSemDistinguirCaixa", u"[IDENTIFICACAO]\nNATOP=x", [](const TNFe &n) { EXPECT_EQ(n.Ide.natOp, u"x"_s); }},
    {"IdentificacaoVenceIde", u"[ide]\nnatOp=b\n[Identificacao]\nnNF=7",
     [](const TNFe &n) {
         // The two section names are alternatives and are not merged: once [Identificacao] exists,
         // the natOp under [ide] is ignored even though [Identificacao] has none.
         EXPECT_EQ(n.Ide.nNF, 7);
         EXPECT_EQ(n.Ide.natOp, QString());
     }},
    {"SoIde", u"[ide]\nnatOp=b", [](const TNFe &n) { EXPECT_EQ(n.Ide.natOp, u"b"_s); }},
    // The emitter gives the state code and, when missing, the municipality of the event.
    {"CodigoUFDaSiglaDoEmitente", u"[Emitente]\nUF=SP\ncMun=3550308",
     [](const TNFe &n) {
         // The state code is looked up from the abbreviation, SP giving 35, and the municipality
         // of the event falls back to the emitter's cMun. The cases below show that an explicit
         // cUF or cMunFG wins and that an unknown abbreviation gives 0.
         EXPECT_EQ(n.Ide.cUF, 35);
         EXPECT_EQ(n.Ide.cMunFG, 3550308);
     }},
    {"SiglaDesconhecida", u"[emit]\nUF=XX", [](const TNFe &n) { EXPECT_EQ(n.Ide.cUF, 0); }},
    {"CUFInformadoVence", u"[Emitente]\nUF=SP\ncUF=41", [](const TNFe &n) { EXPECT_EQ(n.Ide.cUF, 41); }},
    {"CMunFGDoEmitente", u"[Emitente]\ncMun=3550308\ncMunFG=3509502", [](const TNFe &n) { EXPECT_EQ(n.Ide.cMunFG, 3509502); }},
    {"CMunFGDaIdentificacaoFica", u"[Identificacao]\ncMunFG=3304557\n[Emitente]\ncMunFG=3509502",
     [](const TNFe &n) { EXPECT_EQ(n.Ide.cMunFG, 3304557); }},
    {"NumeroEComplementoAusentesFicam", u"[Emitente]\nxLgr=Rua",
     [](const TNFe &n) {
         // The section is there but lacks both keys, so the values put in beforehand must remain.
         EXPECT_EQ(n.Emit.EnderEmit.nro, u"SN"_s);
         EXPECT_EQ(n.Emit.EnderEmit.xCpl, u"Fundos"_s);
     },
     [](TNFe &n) {
         n.Emit.EnderEmit.nro = u"SN"_s;
         n.Emit.EnderEmit.xCpl = u"Fundos"_s;
     }},
    {"NroVenceNumero", u"[Destinatario]\nNumero=1\nnro=2", [](const TNFe &n) { EXPECT_EQ(n.Dest.EnderDest.nro, u"2"_s); }},
    // Referenced documents.
    {"ReferenciaSoComTipoFicaVaziaEASeguinteELida", u"[NFRef001]\nTipo=NFe\n[NFRef002]\nrefCTe=123",
     [](const TNFe &n) {
         // A section with just a type still takes a place in the list, so the second reference is
         // found at index 1. The count is asserted first because the lines below index into the
         // list.
         ASSERT_EQ(n.Ide.NFref.Count(), 2);
         EXPECT_TRUE(n.Ide.NFref[0].refNFe.isEmpty());
         EXPECT_EQ(n.Ide.NFref[1].refCTe, u"123"_s);
     }},
    {"ReferenciaSoComIEEDeProdutor", u"[NFref001]\nIE=123\nCNPJ=456",
     [](const TNFe &n) {
         // No Tipo is given; the IE key alone makes it a producer's note, and the CNPJ then goes
         // to RefNFP.
         ASSERT_EQ(n.Ide.NFref.Count(), 1);
         EXPECT_EQ(n.Ide.NFref[0].RefNFP.IE, u"123"_s);
         EXPECT_EQ(n.Ide.NFref[0].RefNFP.CNPJCPF, u"456"_s);
     }},
    {"SemAPrimeiraReferenciaNenhuma", u"[NFRef002]\nTipo=NFe\nrefNFe=1", [](const TNFe &n) { EXPECT_EQ(n.Ide.NFref.Count(), 0); }},
    // Parties.
    {"AutXMLDeTresDigitosAntesDeDois", u"[autXML001]\nCNPJ=11.222.333/0001-81\n[autXML01]\nCPF=12345678909\n[autXML02]\nCPF=123",
     [](const TNFe &n) {
         // For index 1 the three-digit name wins and [autXML01] is not read; for index 2 only the
         // two-digit name exists. The CNPJ also loses its punctuation: 11.222.333/0001-81 becomes
         // 11222333000181.
         ASSERT_EQ(n.autXML.Count(), 2);
         EXPECT_EQ(n.autXML[0].CNPJCPF, u"11222333000181"_s);
         EXPECT_EQ(n.autXML[1].CNPJCPF, u"123"_s);
     }},
    {"AvulsaSemCNPJIgnorada", u"[Avulsa]\nxOrgao=SEFAZ", [](const TNFe &n) { EXPECT_TRUE(n.Avulsa.xOrgao.isEmpty()); }},
    {"RetiradaSoComCPF", u"[Retirada]\nCPF=12345678909",
     [](const TNFe &n) {
         // A CPF is enough for the place to be read, and the country missing from the section
         // becomes 1058, BRASIL.
         EXPECT_EQ(n.Retirada.CNPJCPF, u"12345678909"_s);
         EXPECT_EQ(n.Retirada.cPais, 1058);
         EXPECT_EQ(n.Retirada.xPais, u"BRASIL"_s);
     }},
    // Items.
    {"ProdutoEDetAlternados", u"[Produto001]\ncProd=A\n[det002]\nCodigo=B\n[det003]\nxProd=sem codigo",
     [](const TNFe &n) {
         // Either section name is accepted at each index. The third section has a description but
         // no product code, so it adds no item.
         ASSERT_EQ(n.Det.Count(), 2);
         EXPECT_EQ(n.Det[1].Prod.cProd, u"B"_s);
         EXPECT_EQ(n.Det[1].Prod.nItem, 2);
     }},
    {"UnidadeTributavelCopiaAComercial", u"[Produto001]\ncProd=1\nuCom=KG\nqCom=2,5\nvUnCom=3,333",
     [](const TNFe &n) {
         // With no taxable unit in the form, all three values are taken from the commercial ones.
         // A lone comma is a decimal separator even before three digits: 3,333 is 3.333, not 3333.
         const TProd &p = n.Det[0].Prod;
         EXPECT_EQ(p.uTrib, u"KG"_s);
         EXPECT_EQ(p.qTrib, moeda("2.5"));
         EXPECT_EQ(p.vUnTrib, *Decimal::parse(u"3.333"));
     }},
    {"EANSozinhoETomado", u"[Produto001]\ncProd=1\nEAN=789", [](const TNFe &n) { EXPECT_EQ(n.Det[0].Prod.cEAN, u"789"_s); }},
    {"ExportacaoParaNaLacuna", u"[Produto001]\ncProd=1\n[detExport001001]\nnDraw=1\n[detExport001003]\nnDraw=3",
     [](const TNFe &n) { EXPECT_EQ(n.Det[0].Prod.detExport.Count(), 1); }},
    {"DevolucaoDaSecaoPropriaVence", u"[Produto001]\ncProd=1\npDevol=10\n[impostoDevol001]\npDevol=20\nvIPIDevol=2",
     [](const TNFe &n) {
         // The item says 10 and its own return section says 20; the section is the one that
         // counts.
         EXPECT_EQ(n.Det[0].pDevol, moeda("20"));
         EXPECT_EQ(n.Det[0].vIPIDevol, moeda("2"));
     }},
    {"AdicaoSemSequenciaTomaSeuNumero", u"[Produto001]\ncProd=1\n[DI001001]\nnDi=1\n[LADI001001001]\nnAdicao=1\nnSeqAdi=5\n[adi001001002]\nnAdicao=1",
     [](const TNFe &n) {
         // The digits in the name are item, import declaration and addition, three each. The
         // second addition has no nSeqAdi and takes 2 from the end of its name, while the first
         // keeps the 5 it was given. The LADI and adi prefixes can follow one another in the same
         // list.
         const TAdiCollection &adi = n.Det[0].Prod.DI[0].adi;
         ASSERT_EQ(adi.Count(), 2);
         EXPECT_EQ(adi[0].nSeqAdi, 5);
         EXPECT_EQ(adi[1].nSeqAdi, 2);
     }},
    {"MedicamentoSemCodigoAnvisaNaoELido", u"[Produto001]\ncProd=1\n[Medicamento001001]\nnLote=L1\nvPMC=2",
     [](const TNFe &n) { EXPECT_EQ(n.Det[0].Prod.med.Count(), 0); }},
    {"CombustivelComOrigens", u"[Produto001]\ncProd=1\n[comb001]\ncProdANP=210203001\n[origComb00101]\ncUFOrig=35\npOrig=100\n[CIDE001]\nqBCprod=1,5",
     [](const TNFe &n) {
         // The origin's section name has three digits for the item but two for the origin, unlike
         // the three-digit counters of DI and detExport. CIDE goes by the item number alone.
         const TComb &c = n.Det[0].Prod.comb;
         EXPECT_EQ(c.cProdANP, 210203001);
         ASSERT_EQ(c.origComb.Count(), 1);
         EXPECT_EQ(c.origComb[0].cUFOrig, 35);
         EXPECT_EQ(c.CIDE.qBCProd, moeda("1.5"));
     }},
    // Taxes.
    {"IcmsSoComCSOSN", u"[Produto001]\ncProd=1\n[ICMS001]\nCSOSN=102",
     [](const TNFe &n) {
         // The section is read even without a CST, which then keeps its initial cst00.
         EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
         EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, TCSTIcms::cst00);
     }},
    {"IcmsSemMotivoDeDesoneracaoFicaNaoInformado", u"[Produto001]\ncProd=1\n[ICMS001]\nCST=40\nvICMSDeson=5",
     [](const TNFe &n) {
         // A missing reason must stay distinguishable from every real one, so it does not fall
         // back to the first value of the enum. The amount is read all the same.
         EXPECT_EQ(n.Det[0].Imposto.ICMS.motDesICMS, NaoInformado<TMotivoDesoneracaoICMS>());
         EXPECT_EQ(n.Det[0].Imposto.ICMS.vICMSDeson, moeda("5"));
     }},
    {"IpiComCSTDesconhecidoNaoLeValores", u"[Produto001]\ncProd=1\n[IPI001]\nCST=77\ncEnq=999\nvIPI=5",
     [](const TNFe &n) {
         // A code outside the IPI table makes the reader leave the group alone, so even cEnq,
         // which depends on no calculation, stays empty.
         EXPECT_EQ(n.Det[0].Imposto.IPI.vIPI, Currency());
         EXPECT_TRUE(n.Det[0].Imposto.IPI.cEnq.isEmpty());
     }},
    {"PisSTSoComVBC", u"[Produto001]\ncProd=1\n[PISST001]\nvBC=10", [](const TNFe &n) { EXPECT_EQ(n.Det[0].Imposto.PISST.vBc, moeda("10")); }},
    {"PisSTComChavesDescritivasVaziasNaoTentaAsDaTag", u"[Produto001]\ncProd=1\n[PISST001]\nValorBase=\nQuantidade=\nvBC=10",
     [](const TNFe &n) { EXPECT_EQ(n.Det[0].Imposto.PISST.vBc, Currency()); }},
    {"IssqnComBaseZeroNaoELido", u"[Produto001]\ncProd=1\n[ISSQN001]\nvBC=0\nvAliq=5\ncMunFG=x",
     [](const TNFe &n) { EXPECT_EQ(n.Det[0].Imposto.ISSQN.vAliq, Currency()); }},
    // Document sections.
    {"TrocoMaiorQueZeroVence", u"[pag001]\ntPag=01\nvPag=10\nvTroco=5\n[pag002]\ntPag=03\nvTroco=0",
     [](const TNFe &n) {
         // The zero in the second payment does not overwrite the 5 from the first: just a value
         // above zero replaces the change.
         EXPECT_EQ(n.pag.Count(), 2);
         EXPECT_EQ(n.pag.vTroco, moeda("5"));
     }},
    {"VolumeSoComMarca", u"[Volume001]\nMarca=ACME",
     [](const TNFe &n) {
         // A brand alone is enough for a volume to be added; its missing quantity is then 0.
         ASSERT_EQ(n.Transp.Vol.Count(), 1);
         EXPECT_EQ(n.Transp.Vol[0].marca, u"ACME"_s);
         EXPECT_EQ(n.Transp.Vol[0].qVol, 0);
     }},
    {"LacresAntesDeLacre", u"[vol001]\nqVol=1\n[Lacre001001]\nnLacre=A\n[lacres001001]\nnLacre=B",
     [](const TNFe &n) { EXPECT_EQ(n.Transp.Vol[0].Lacres[0].nLacre, u"B"_s); }},
    {"CompraSoComPedido", u"[compra]\nxPed=P1", [](const TNFe &n) { EXPECT_EQ(n.compra.xPed, u"P1"_s); }},
    {"ResponsavelTecnicoAusenteFica", u"[Total]\nvNF=1", [](const TNFe &n) { EXPECT_EQ(n.infRespTec.CNPJ, u"1"_s); },
     [](TNFe &n) { n.infRespTec.CNPJ = u"1"_s; }},
    {"ResponsavelTecnicoPresenteVazioLimpa", u"[infRespTec]\nCNPJ=", [](const TNFe &n) { EXPECT_TRUE(n.infRespTec.CNPJ.isEmpty()); },
     [](TNFe &n) { n.infRespTec.CNPJ = u"1"_s; }},
    {"ProcNFeNuncaELido", u"[procNFe]\nnProt=123\ncStat=100", [](const TNFe &n) { EXPECT_TRUE(n.procNFe.nProt.isEmpty()); }},
    // The INI text's own escapes.
    {"EscapeHexadecimal", u"[Produto001]\ncProd=1\nxProd=Caf\\xE9 \\x5Cx41", [](const TNFe &n) { EXPECT_EQ(n.Det[0].Prod.xProd, u"Café \\x41"_s); }},
};

// The process locale, set both ways in turn: Qt's default locale and the C library's.
class LeituraIni : public ::testing::TestWithParam<std::tuple<const char *, Caso>> {
protected:
    // Both locales are set because number conversion may go through either library, and a comma as
    // decimal separator in one of them could change what is read.
    void SetUp() override
    {
        // With a null locale, setlocale changes nothing and returns the current name.
        m_anterior = std::setlocale(LC_ALL, nullptr);
        const QString nome = QString::fromLatin1(std::get<0>(GetParam()));
        QLocale::setDefault(QLocale(nome));
        // Where the system has no Brazilian locale the C library keeps its own; Qt's is always there.
        if (nome != u"C"_s && !std::setlocale(LC_ALL, "pt_BR.UTF-8"))
            std::setlocale(LC_ALL, "pt_BR");
        if (nome == u"C"_s)
            std::setlocale(LC_ALL, "C");
    }
    void TearDown() override
    {
        // Locales belong to the process, so leaving the Brazilian one in force would affect the
        // tests that run afterwards.
        std::setlocale(LC_ALL, m_anterior.c_str());
        QLocale::setDefault(QLocale::c());
    }

private:
    // Holds a copy of the name, since the buffer returned by setlocale may be overwritten by the
    // next call to it.
    std::string m_anterior;
};

TEST_P(LeituraIni, Caso)
{
    const Caso &caso = std::get<1>(GetParam());
    TNFe nfe;
    // Calling an empty std::function would throw, hence the check.
    if (caso.antes)
        caso.antes(nfe);
    TNFeIniLeitor(caso.padroes).LerTexto(nfe, QString::fromUtf16(caso.ini));
    caso.verificar(nfe);
}

INSTANTIATE_TEST_SUITE_P(Casos, LeituraIni, ::testing::Combine(::testing::Values("C", "pt_BR"), ::testing::ValuesIn(casos)),
                         [](const auto &info) {
                             // Gives names such as pt_BR_DecimalComVirgula, so a failure tells
                             // which locale it happened under.
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nome;
                         });

TEST(LeituraIniLocale, OLocaleBrasileiroDoQtEstaEmVigorNoTeste)
{
    // Guards the test above: were Qt's Brazilian locale missing, both runs would read under C.
    QLocale::setDefault(QLocale(u"pt_BR"_s));
    // QLocale() without arguments is the default just set; a comma here proves that the Brazilian
    // data is really in use.
    EXPECT_EQ(QLocale().decimalPoint(), u","_s);
    QLocale::setDefault(QLocale::c());
}

// Failures.

TEST(LeituraIniFalhas, TextoQueNaoEIniNaoEAbertoComoArquivo)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(u"nota.ini"_s);
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("[Identificacao]\nnatOp=do arquivo\n");
    // Closed before reading, so that the content is on disk and not still in the write buffer.
    arquivo.close();

    TNFe nfe;
    try {
        // The path names a file that exists and is valid, so a reader that tried to open its
        // argument would succeed here and fail the test.
        TNFeIniLeitor().LerTexto(nfe, caminho);
        FAIL() << "a path passed as text was read";
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(e.mensagem(), u"String INI informada não é válida."_s);
    }
    // The rejected text must not have touched the document.
    EXPECT_TRUE(nfe.Ide.natOp.isEmpty());

    // The same path through LerArquivo works, which shows that the refusal above was about the
    // text and not about the file.
    TNFeIniLeitor().LerArquivo(nfe, caminho);
    EXPECT_EQ(nfe.Ide.natOp, u"do arquivo"_s);
}

TEST(LeituraIniFalhas, ArquivoInexistente)
{
    TNFe nfe;
    try {
        TNFeIniLeitor().LerArquivo(nfe, u"/nao/existe.ini"_s);
        FAIL();
    } catch (const ENexoDFeException &e) {
        // The message has to quote the path as it was given.
        EXPECT_EQ(e.mensagem(), u"Arquivo: /nao/existe.ini não encontrado."_s);
    }
}

struct CasoFalha {
    const char *nome;
    // Appended to a text that has already opened [Identificacao], so a case may begin with a key
    // of that section or open another one.
    const char16_t *ini;
    // The section and key that the error message must name.
    const char16_t *secao;
    const char16_t *chave;
};

class LeituraIniConversao : public ::testing::TestWithParam<CasoFalha> {};

// A value that must be a date or an integer and is not stops the reading with an error that names
// where it is; what was read before stays in the document.
TEST_P(LeituraIniConversao, ErroNomeiaSecaoEChaveEOLidoAntesFica)
{
    const CasoFalha &caso = GetParam();
    TNFe nfe;
    try {
        // natOp is placed before the faulty value to show what happens to data already read.
        TNFeIniLeitor().LerTexto(nfe, u"[Identificacao]\nnatOp=antes\n"_s + QString::fromUtf16(caso.ini));
        FAIL() << "no error";
    } catch (const ConversionError &e) {
        // Compared without regard to case, as section names are matched that way in the form; the
        // key below must appear exactly.
        EXPECT_TRUE(e.message().contains(u'[' + QString::fromUtf16(caso.secao) + u']', Qt::CaseInsensitive)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf16(caso.chave))) << e.message().toStdString();
    }
    EXPECT_EQ(nfe.Ide.natOp, u"antes"_s);
    // Some cases put a payment after the faulty value. It must not be there, since reading stops
    // at the error.
    EXPECT_EQ(nfe.pag.Count(), 0);
}

// 31/02/2024 has the right shape but is no real day, so it fails instead of becoming an empty
// date. The ISSQN cases need a base other than zero, or the section would be skipped before the
// municipality is reached. With no municipality key at all the error names MunicipioFatoGerador;
// with cMunFG=SP it names the key that was found.
const CasoFalha falhas[] = {
    {"DataDeEmissao", u"dhEmi=31/02/2024\n[pag001]\ntPag=01", u"Identificacao", u"dhEmi"},
    {"IssqnSemMunicipio", u"[Produto001]\ncProd=1\n[ISSQN001]\nvBC=10\n[pag001]\ntPag=01", u"ISSQN001", u"MunicipioFatoGerador"},
    {"IssqnComMunicipioInvalido", u"[Produto001]\ncProd=1\n[ISSQN001]\nValorBase=10\ncMunFG=SP", u"ISSQN001", u"cMunFG"},
    {"NumeroDaAdicao", u"[Produto001]\ncProd=1\n[DI001001]\nnDi=1\n[LADI001001001]\nnAdicao=um", u"LADI001001001", u"nAdicao"},
    {"DiaDoFornecimento", u"[forDia001]\ndia=1a", u"forDia001", u"dia"},
    {"VencimentoDaDuplicata", u"[Duplicata001]\nnDup=1\ndVenc=amanha", u"Duplicata001", u"dVenc"},
};

INSTANTIATE_TEST_SUITE_P(Casos, LeituraIniConversao, ::testing::ValuesIn(falhas),
                         [](const auto &info) { return std::string(info.param.nome); });

}  // namespace

namespace {

// The defaults a form without them gets come from the component's settings.
TEST(LeituraIniPadroes, DasConfiguracoesDoComponente)
{
    // Every setting is given a value that can be recognised again after the reading, so one that
    // is not passed on shows up below.
    TConfiguracoesNFe configuracoes;
    configuracoes.Geral().VersaoDF = TVersaoDF::ve310;
    configuracoes.Geral().setModeloDF(TModeloDF::moNFCe);
    configuracoes.Geral().FormaEmissao = TTipoEmissao::teOffLine;
    configuracoes.WebServices().Ambiente = TTipoAmbiente::taProducao;
    const TPadroesIniNFe padroes = TPadroesIniNFe::DasConfiguracoes(configuracoes);
    // The model set as moNFCe must reach the defaults, which describe it as NFCe.
    EXPECT_EQ(padroes.DescricaoModelo(), u"NFCe"_s);

    TNFe nfe;
    // The form has an identification section but none of the keys for version, issue type or
    // environment, so those three must come from the settings.
    TNFeIniLeitor(padroes).LerTexto(nfe, u"[Identificacao]\nnatOp=x"_s);
    // The version is a floating-point number here, so it is compared with a tolerance for
    // rounding.
    EXPECT_DOUBLE_EQ(nfe.infNFe.Versao, 3.10);
    EXPECT_EQ(nfe.Ide.tpEmis, TTipoEmissao::teOffLine);
    EXPECT_EQ(nfe.Ide.tpAmb, TTipoAmbiente::taProducao);
}

}  // namespace
