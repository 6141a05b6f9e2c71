// Writing the NF-e INI form: the text's shape, the sections a document gets or does not get, and the
// refusals.
#include "FixturesNFe.h"

#include "dfe/ENexoDFeException.h"
#include "nfe/ini/TNFeIniEscritor.h"
#include "nfe/ini/TNFeIniLeitor.h"
#include "nfe/model/TNFeW.h"
#include "platform/ini/IniFile.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Starts each test from a filled NF-e of model 55. Every helper writes the document again when
// called, so a change made to nfe between two checks shows up in the second.
class EscritaIni : public ::testing::Test {
protected:
    void SetUp() override { PreencherNFe55(nfe); }

    QString escrever()
    {
        // The XML is generated first because the INI writer refuses a document without a valid
        // key, as the refusal tests further down show.
        TNFeW(nfe).GerarXml();
        return TNFeIniEscritor().Gerar(nfe);
    }
    QStringList secoes()
    {
        QStringList nomes;
        // In multiline mode $ matches before the line feed, so the carriage return has to be
        // matched explicitly. A header must fill its whole line, and brackets inside a value are
        // not counted.
        static const QRegularExpression secao(u"^\\[(.*)\\]\\r$"_s, QRegularExpression::MultilineOption);
        for (auto it = secao.globalMatch(escrever()); it.hasNext();)
            nomes.append(it.next().captured(1));
        return nomes;
    }
    // The keys of one section, in the order written.
    QStringList chaves(const QString &nomeSecao)
    {
        // Parsed with IniFile rather than by hand, so the keys are seen as a reader of the form
        // would see them.
        const IniFile ini = IniFile::fromText(escrever());
        return ini.readSection(nomeSecao);
    }
    QString valor(const QString &secao, const QString &chave)
    {
        // The default text tells a key that is missing from one that is present but empty.
        return IniFile::fromText(escrever()).readString(secao, chave, u"<ausente>"_s);
    }
    // Writes the document and reads the text into a new, empty TNFe, so what the result holds has
    // come through the INI form.
    TNFe idaEVolta()
    {
        TNFe lido;
        TNFeIniLeitor().LerTexto(lido, escrever());
        return lido;
    }

    TNFe nfe;
};

TEST_F(EscritaIni, LinhasTerminamEmCRLFSemLinhaEmBranco)
{
    const QString texto = escrever();
    EXPECT_TRUE(texto.endsWith(u"\r\n"_s));
    EXPECT_FALSE(texto.contains(u"\r\n\r\n"_s));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(texto.count(u'\n'), texto.count(u"\r\n"_s));
    EXPECT_TRUE(texto.startsWith(u"[infNFe]\r\nID=NFe35"_s));
}

TEST_F(EscritaIni, SecoesNaOrdemDoFormulario)
{
    // This entry is added so that autXML01 appears in the list; it is numbered with two digits
    // where the item sections use three.
    nfe.autXML.New().CNPJCPF = u"11222333000181"_s;
    const QStringList esperadas = {
        u"infNFe"_s,       u"Identificacao"_s, u"Emitente"_s,     u"Destinatario"_s,  u"Produto001"_s,
        u"ICMS001"_s,      u"ICMSUFDEST001"_s, u"IPI001"_s,       u"PIS001"_s,        u"COFINS001"_s,
        u"Produto002"_s,   u"ICMS002"_s,       u"ICMSUFDEST002"_s, u"IPI002"_s,       u"PIS002"_s,
        u"COFINS002"_s,    u"Produto003"_s,    u"ICMS003"_s,      u"ICMSUFDEST003"_s, u"PIS003"_s,
        u"COFINS003"_s,    u"Total"_s,         u"ISSQNtot"_s,     u"retTrib"_s,       u"Transportador"_s,
        u"autXML01"_s,     u"Volume001"_s,     u"Lacre001001"_s,  u"Lacre001002"_s,   u"Fatura"_s,
        u"Duplicata001"_s, u"Duplicata002"_s,  u"Duplicata003"_s, u"pag001"_s,        u"infIntermed"_s,
        u"DadosAdicionais"_s, u"InfAdic001"_s, u"cana"_s,         u"infRespTec"_s,    u"procNFe"_s,
    };
    // The whole list is compared, so an extra, missing or misplaced section fails. Nested groups
    // join the numbers: Lacre001002 is the second seal of the first volume. The third item has no
    // IPI section.
    EXPECT_EQ(secoes(), esperadas);
}

TEST_F(EscritaIni, ChavesDaIdentificacaoComOsNomesDoFormulario)
{
    // Midnight is chosen on purpose, to show below that this key keeps its zero time.
    nfe.Ide.dhCont = QDateTime(QDate(2024, 5, 10), QTime(0, 0));
    const QStringList esperadas = {u"cUF"_s,    u"cNF"_s,     u"natOp"_s,   u"indPag"_s,      u"Modelo"_s,
                                   u"Serie"_s,  u"nNF"_s,     u"dhEmi"_s,   u"dhSaiEnt"_s,    u"tpNF"_s,
                                   u"idDest"_s, u"cMunFG"_s,  u"tpAmb"_s,   u"tpImp"_s,       u"tpemis"_s,
                                   u"finNFe"_s, u"indFinal"_s, u"indPres"_s, u"indIntermed"_s, u"procEmi"_s,
                                   u"verProc"_s, u"dhCont"_s, u"xJust"_s};
    EXPECT_EQ(chaves(u"Identificacao"_s), esperadas);
    EXPECT_EQ(valor(u"Identificacao"_s, u"dhEmi"_s), u"10/05/2024 09:15:00"_s);
    // The fixed form keeps the midnight the regional form leaves out.
    EXPECT_EQ(valor(u"Identificacao"_s, u"dhCont"_s), u"10/05/2024 00:00:00"_s);
}

TEST_F(EscritaIni, ValoresComVirgulaSemZerosEDatasSemHoraZero)
{
    // Each change aims at one rule: 10.50 loses its trailing zero and becomes "10,5", a tiny value
    // is written out without an exponent, midnight is left out of dhSaiEnt, and a null date is
    // still written, as 30/12/1899.
    nfe.Cobr.Dup[0].vDup = moeda("10.50");
    nfe.Det[0].Prod.vUnCom = decimal("0.0000001");
    nfe.Ide.dSaiEnt = QDateTime(QDate(2024, 5, 11), QTime(0, 0));
    nfe.Cobr.Dup[1].dVenc = QDate();
    EXPECT_EQ(valor(u"Duplicata001"_s, u"vDup"_s), u"10,5"_s);
    EXPECT_EQ(valor(u"Produto001"_s, u"vUnCom"_s), u"0,0000001"_s);
    EXPECT_EQ(valor(u"Identificacao"_s, u"dhSaiEnt"_s), u"11/05/2024"_s);
    EXPECT_EQ(valor(u"Duplicata002"_s, u"dVenc"_s), u"30/12/1899"_s);
    EXPECT_EQ(valor(u"Duplicata003"_s, u"dVenc"_s), u"10/08/2024"_s);
}

TEST_F(EscritaIni, GruposCondicionaisDosItens)
{
    TProd &p = nfe.Det[0].Prod;
    // The blank third entry ends the list: sections 001 and 002 are written, and the entries after
    // the blank appear neither as 003 nor as 004.
    for (const char16_t *nve : {u"AA0001", u"BB0002", u"", u"CC0003", u"DD0004"})
        p.NVE.New().NVE = QString::fromUtf16(nve);
    TDICollectionItem &di = p.DI.New();
    // Road transport on the importer's own account leaves out the freight and third-party keys,
    // which is checked below by an empty filter result.
    di.nDi = u"1"_s;
    di.tpViaTransp = TTipoViaTransp::tvRodoviaria;
    di.tpIntermedio = TTipoIntermedio::tiContaPropria;
    p.detExport.New().nDraw = u"1"_s;
    // This entry has no nDraw, so it gets no section even though nRE is filled. The next one keeps
    // its own number, 003, which leaves a gap, unlike the NVE list that ends at the blank.
    p.detExport.New().nRE = u"sem drawback"_s;
    p.detExport.New().nDraw = u"3"_s;
    // With product code 0 the CIDE group is left out, although it has a value.
    p.comb.cProdANP = 0;
    p.comb.CIDE.vCIDE = moeda("1");

    const QStringList s = secoes();
    EXPECT_TRUE(s.contains(u"NVE001002"_s));
    EXPECT_FALSE(s.contains(u"NVE001003"_s));
    EXPECT_FALSE(s.contains(u"NVE001004"_s));
    EXPECT_EQ(chaves(u"DI001001"_s).filter(QRegularExpression(u"^(vAFRMM|CNPJ|UFTerceiro)$"_s)), QStringList());
    EXPECT_TRUE(s.contains(u"detExport001003"_s));
    EXPECT_FALSE(s.contains(u"detExport001002"_s));
    EXPECT_FALSE(s.contains(u"CIDE001"_s));
    EXPECT_FALSE(s.contains(u"IPI003"_s));  // no cEnq
    EXPECT_EQ(chaves(u"PIS003"_s), QStringList{u"CST"_s});

    const TNFe lido = idaEVolta();
    // The reader stops at the first missing number, so of detExport 001 and 003 just the first
    // comes back.
    EXPECT_EQ(lido.Det[0].Prod.NVE.Count(), 2);
    EXPECT_EQ(lido.Det[0].Prod.detExport.Count(), 1);
}

TEST_F(EscritaIni, MedicamentoDoLayout310SemCodigoAnvisaNaoVolta)
{
    // Under layout 3.10 the section is written without cProdANVISA, although the field is filled.
    // The reader then brings no medicine back.
    nfe.infNFe.Versao = 3.10;
    TmedCollectionItem &med = nfe.Det[0].Prod.med.New();
    med.cProdANVISA = u"1234567890123"_s;
    med.nLote = u"L1"_s;
    med.dFab = QDate(2024, 1, 1);
    EXPECT_EQ(chaves(u"Medicamento001001"_s),
              (QStringList{u"nLote"_s, u"qLote"_s, u"dFab"_s, u"dVal"_s, u"vPMC"_s}));
    EXPECT_EQ(idaEVolta().Det[0].Prod.med.Count(), 0);

    // The same item, with nothing but the version changed, now carries cProdANVISA and survives
    // the round trip.
    nfe.infNFe.Versao = 4.0;
    EXPECT_EQ(chaves(u"Medicamento001001"_s), (QStringList{u"cProdANVISA"_s, u"xMotivoIsencao"_s, u"vPMC"_s}));
    EXPECT_EQ(idaEVolta().Det[0].Prod.med.Count(), 1);
}

TEST_F(EscritaIni, TrocoSoNoUltimoPagamento)
{
    // The change belongs to the payment list as a whole, so it is written once, in the last
    // payment's section. With one payment that is pag001, where a zero is written too; a second
    // payment moves it to pag002, and an empty list leaves it out.
    EXPECT_EQ(valor(u"pag001"_s, u"vTroco"_s), u"0"_s);
    nfe.pag.New().tPag = TFormaPagamento::fpDinheiro;
    nfe.pag.vTroco = moeda("5");
    EXPECT_EQ(valor(u"pag001"_s, u"vTroco"_s), u"<ausente>"_s);
    EXPECT_EQ(valor(u"pag002"_s, u"vTroco"_s), u"5"_s);
    nfe.pag.Clear();
    EXPECT_FALSE(escrever().contains(u"vTroco"_s));
}

TEST_F(EscritaIni, ReferenciasAvulsaExportacaoECompra)
{
    TNFrefCollectionItem &ref = nfe.Ide.NFref.New();
    // A key made of blanks counts as empty, so the reference is classed as "NF" by its RefNF data.
    ref.refNFe = u"   "_s;
    ref.RefNF.CNPJ = u"06157250000116"_s;
    nfe.Ide.NFref.New();  // nothing to say: a gap
    nfe.exporta.UFSaidaPais = u"SP"_s;
    // An order number alone is not enough to open the Compra section, whereas UFSaidaPais alone
    // brings Exporta with its 5 keys.
    nfe.compra.xPed = u"P1"_s;
    EXPECT_EQ(valor(u"NFRef001"_s, u"Tipo"_s), u"NF"_s);
    const QStringList s = secoes();
    EXPECT_FALSE(s.contains(u"NFRef002"_s));
    EXPECT_FALSE(s.contains(u"Avulsa"_s));
    EXPECT_FALSE(s.contains(u"Compra"_s));
    EXPECT_EQ(chaves(u"Exporta"_s).size(), 5);

    // The Avulsa section depends on its CNPJ: absent above, present once it is set.
    nfe.Avulsa.CNPJ = u"11222333000181"_s;
    EXPECT_TRUE(secoes().contains(u"Avulsa"_s));
}

TEST_F(EscritaIni, ElementoComChaveDePresencaVaziaEncerraOGrupoNaVolta)
{
    // The writer still puts out all three duplicates, but the reader ends the group at the one
    // without nDup, so 1 of 3 returns. With the first seal blank, none of the volume's seals
    // return.
    nfe.Cobr.Dup[1].nDup.clear();
    nfe.Transp.Vol[0].Lacres[0].nLacre.clear();
    EXPECT_TRUE(secoes().contains(u"Duplicata003"_s));
    const TNFe lido = idaEVolta();
    EXPECT_EQ(lido.Cobr.Dup.Count(), 1);
    EXPECT_EQ(lido.Transp.Vol[0].Lacres.Count(), 0);
}

// A text of the document cannot add lines, keys or sections to the form, and reads back as it was
// (a line break as the ";" the XML makes of it).
TEST_F(EscritaIni, TextosNaoInjetamLinhasEVoltamComoEram)
{
    // The value tries to open a second Emitente section with another CNPJ. The CRLF and the lone
    // line feed each become one ";", so the text stays on a single line.
    nfe.InfAdic.infCpl = u"linha 1\r\n[Emitente]\nCNPJCPF=99999999999999"_s;
    // Text that already looks like an escape sequence, and a path with a backslash, have to come
    // back character for character.
    nfe.Det[0].Prod.xProd = u"Caixa \\x5B10\\x5D C:\\dados"_s;
    // The count comes from real header lines, and the issuer's CNPJ read back below confirms that
    // the value changed nothing outside its own key.
    EXPECT_EQ(secoes().count(u"Emitente"_s), 1);
    const TNFe lido = idaEVolta();
    EXPECT_EQ(lido.Emit.CNPJCPF, nfe.Emit.CNPJCPF);
    EXPECT_EQ(lido.InfAdic.infCpl, u"linha 1;[Emitente];CNPJCPF=99999999999999"_s);
    EXPECT_EQ(lido.Det[0].Prod.xProd, nfe.Det[0].Prod.xProd);
}

TEST(EscritaIniRecusas, SemChaveValidaNadaEEscrito)
{
    const struct {
        int modelo;
        QString mensagem;
    } casos[] = {{65, u"NFCe Inconsistente para gerar INI. Chave Inválida."_s},
                 {55, u"NFe Inconsistente para gerar INI. Chave Inválida."_s}};
    for (const auto &caso : casos) {
        // The document is filled but its XML is never generated, so it has no valid key. Changing
        // the model alone switches the message between NFCe and NFe.
        TNFe nfe;
        PreencherNFCe(nfe);
        nfe.Ide.modelo = caso.modelo;
        QString texto;
        try {
            texto = TNFeIniEscritor().Gerar(nfe);
            ADD_FAILURE() << "written without a key";
        } catch (const ENexoDFeException &e) {
            EXPECT_EQ(e.mensagem(), caso.mensagem);
        }
        // The exception leaves before the assignment, so no partial text reaches the caller.
        EXPECT_TRUE(texto.isEmpty());
    }
    // The static function must give the same wording as the exception, here for model 65.
    EXPECT_EQ(TNFeIniEscritor::MensagemChaveInvalida(TModeloDF::moNFCe), casos[0].mensagem);
}

TEST(EscritaIniRecusas, ListaMaiorQueOsNumerosDasSecoes)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    TNFeW(nfe).GerarXml();
    // Nine entries, C0 to C8, still fit the numbering of this group's sections. The tenth, added
    // below, must raise an error instead of producing a section number the form has no room for.
    for (int j = 0; j < 9; ++j)
        nfe.Det[0].Prod.CredPresumido.New().cCredPresumido = u"C"_s + QString::number(j);
    EXPECT_NO_THROW(TNFeIniEscritor().Gerar(nfe));
    nfe.Det[0].Prod.CredPresumido.New().cCredPresumido = u"C10"_s;
    EXPECT_THROW(TNFeIniEscritor().Gerar(nfe), ENexoDFeException);
}

}  // namespace
