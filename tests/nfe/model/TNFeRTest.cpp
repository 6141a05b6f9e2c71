// Reading an NF-e back: the writer's own text reaches a fixed point, and hand-written texts with the
// tolerated variations read as they should.
#include "FixturesNFe.h"
#include "ImpressaoQt.h"
#include "ValidacaoSchema.h"

#include "dfe/ENexoDFeException.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFeR.h"
#include "nfe/model/TNFeW.h"
#include "platform/Clock.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Reads NF-e texts with TNFeR and checks the result field by field, or by writing it again with
// TNFeW and comparing the two texts byte for byte. escrever and ler are the single steps, and
// pontoFixo chains write, read and write. The other texts are a small hand-written NFC-e with
// tolerated variations, the same one damaged or made extreme, and the writer's own output altered
// to look like that of other issuers. The last test enters through TNFe::SetXMLString, which takes
// bytes. SetUp selects time zones by state, so offsets do not depend on the machine; TearDown puts
// back that setting and the clock.
class TNFeRTest : public ::testing::Test {
protected:
    void SetUp() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF); }
    void TearDown() override
    {
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema);
        Clock::reset();
    }

    static QString escrever(TNFe &nfe)
    {
        TNFeW escritor{nfe};
        escritor.GerarXml();
        return escritor.Gerador.ArquivoFormatoXML;
    }
    static void ler(TNFe &nfe, const QString &xml)
    {
        TNFeR leitor{nfe};
        leitor.Leitor.Arquivo = xml;
        // A failed ASSERT leaves this helper and not the test that called it, which goes on with
        // the document as it stands. ASSERT also needs a function returning void, hence the
        // document passed by reference.
        ASSERT_TRUE(leitor.LerXml());
    }
    // write(read(write(doc))) must give write(doc) again, byte for byte.
    static void pontoFixo(TNFe &original)
    {
        // A value that the reader drops or alters makes the second text differ from the first. A
        // field that the writer leaves out both times goes unnoticed, so the tests also check
        // fields one by one.
        const QString primeiro = escrever(original);
        TNFe lido;
        ler(lido, primeiro);
        const QString segundo = escrever(lido);
        ASSERT_EQ(segundo.toStdString(), primeiro.toStdString());
    }
};

TEST_F(TNFeRTest, PontoFixoDosDocumentos)
{
    {
        SCOPED_TRACE("NFC-e 4.00");
        TNFe nfce;
        PreencherNFCe(nfce);
        pontoFixo(nfce);
    }
    {
        SCOPED_TRACE("NF-e 4.00");
        TNFe nfe;
        PreencherNFe55(nfe);
        pontoFixo(nfe);
    }
    {
        SCOPED_TRACE("NFC-e 3.10");
        TNFe nfce;
        PreencherNFCe(nfce);
        nfce.infNFe.Versao = 3.10;
        pontoFixo(nfce);
    }
    // Layout 2.00 has the time of departure as an element apart from its date. It is set here so
    // that the round trip covers it.
    for (const double versao : {2.00, 3.00}) {
        SCOPED_TRACE(versao);
        TNFe nfe;
        PreencherNFe55(nfe);
        nfe.infNFe.Versao = versao;
        nfe.Ide.hSaiEnt = QTime(15, 0, 0);
        pontoFixo(nfe);
    }
    {
        SCOPED_TRACE("NF-e 4.00 com protocolo");
        TNFe nfe;
        PreencherNFe55(nfe);
        // With a protocol number the writer puts nfeProc around the NFe, so this case also takes
        // the outer group through the round trip.
        nfe.procNFe.nProt = u"135240000012345"_s;
        nfe.procNFe.chNFe = u"35240512345678000195550010000000011000000010"_s;
        nfe.procNFe.cStat = 100;
        nfe.procNFe.xMotivo = u"Autorizado o uso da NF-e"_s;
        nfe.procNFe.verAplic = u"SP_NFE_PL009_V4"_s;
        nfe.procNFe.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(14, 31, 5));
        nfe.procNFe.digVal = u"AbCdEf0123456789AbCdEf012345="_s;
        pontoFixo(nfe);
    }
}

// Every PIS and COFINS amount goes back to its own field, the quantity and ST groups included.
TEST_F(TNFeRTest, LeOsGruposDoPISEDaCOFINS)
{
    TNFe nfe;
    PreencherNFe55(nfe);
    TImposto &imp = nfe.Det[0].Imposto;
    // The values follow the order of the struct's fields, with the amount before quantity and
    // rate: 11 units at 0.5 make 5.5. Reordering those fields would still compile and put the
    // values in the wrong places.
    imp.PIS = {TCstPis::pis03, Currency(), Currency(), moeda("5.5"), moeda("11"), moeda("0.5")};
    // Starts again from an empty group so that nothing of the fixture's COFINS remains beside the
    // quantity: 12 at 0.25 make 3.
    imp.COFINS = TCOFINS();
    imp.COFINS.CST = TCstCofins::cof99;
    imp.COFINS.qBCProd = moeda("12");
    imp.COFINS.vAliqProd = moeda("0.25");
    imp.COFINS.vCOFINS = moeda("3");
    // PISST goes by percentage, 1.65 % of 100, while COFINSST below goes by quantity, 8 at 0.75
    // making 6. Between them both forms of the ST groups are read.
    imp.PISST = {moeda("100"), moeda("1.65"), Currency(), Currency(), moeda("1.65"), TIndSomaPISST::ispPISSTCompoe};
    imp.COFINSST = TCOFINSST();
    imp.COFINSST.qBCProd = moeda("8");
    imp.COFINSST.vAliqProd = moeda("0.75");
    imp.COFINSST.vCOFINS = moeda("6");
    imp.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTNaoCompoe;
    pontoFixo(nfe);

    TNFe lido;
    ler(lido, escrever(nfe));
    // pontoFixo only shows that two texts differ; these checks name the amount that went to the
    // wrong place.
    const TImposto &l = lido.Det[0].Imposto;
    EXPECT_EQ(l.PIS.CST, TCstPis::pis03);
    EXPECT_EQ(l.PIS.qBCProd, moeda("11"));
    EXPECT_EQ(l.PIS.vAliqProd, moeda("0.5"));
    EXPECT_EQ(l.PIS.vPIS, moeda("5.5"));
    EXPECT_EQ(l.COFINS.CST, TCstCofins::cof99);
    EXPECT_EQ(l.COFINS.qBCProd, moeda("12"));
    EXPECT_EQ(l.COFINS.vAliqProd, moeda("0.25"));
    EXPECT_EQ(l.COFINS.vCOFINS, moeda("3"));
    EXPECT_EQ(l.PISST.vBc, moeda("100"));
    EXPECT_EQ(l.PISST.pPis, moeda("1.65"));
    EXPECT_EQ(l.PISST.vPIS, moeda("1.65"));
    EXPECT_EQ(l.PISST.indSomaPISST, TIndSomaPISST::ispPISSTCompoe);
    EXPECT_EQ(l.COFINSST.qBCProd, moeda("8"));
    EXPECT_EQ(l.COFINSST.vAliqProd, moeda("0.75"));
    EXPECT_EQ(l.COFINSST.vCOFINS, moeda("6"));
    EXPECT_EQ(l.COFINSST.indSomaCOFINSST, TIndSomaCOFINSST::iscCOFINSSTNaoCompoe);
}

TEST_F(TNFeRTest, LeOsGruposDoProtocoloEDoDocumento)
{
    TNFe nfe;
    PreencherNFe55(nfe);
    nfe.procNFe.nProt = u"135240000012345"_s;
    nfe.procNFe.cStat = 100;
    const QString xml = escrever(nfe);
    // Without the outer nfeProc there would be no protocol to read, so the test stops here if the
    // writer did not produce it.
    ASSERT_TRUE(xml.startsWith(u"<nfeProc"_s) || xml.contains(u"<nfeProc"_s));
    TNFe lido;
    ler(lido, xml);
    EXPECT_EQ(lido.procNFe.nProt, u"135240000012345"_s);
    EXPECT_EQ(lido.procNFe.cStat, 100);
    EXPECT_EQ(lido.Det.Count(), nfe.Det.Count());
    EXPECT_EQ(lido.infNFe.ID, nfe.infNFe.ID);
    EXPECT_EQ(lido.infNFe.Versao, 4.0);
    EXPECT_EQ(lido.Cobr.Dup.Count(), nfe.Cobr.Dup.Count());
    EXPECT_EQ(lido.Transp.Vol.Count(), nfe.Transp.Vol.Count());
}

// A hand-written NFC-e with the variations the reader tolerates.
QString NFCeMinima(const QString &qrCode, const QString &aspas = u"\""_s)
{
    // Each capital Q in the literal stands for an attribute quote, filled in at the end. The
    // variations are deliberate: a cNF of zeros, an nNF with leading zeros, XNOME in capitals,
    // decimal commas, an IPI without its inner group, and a delivery place after the totals.
    QString xml = uR"(<?xml version="1.0" encoding="UTF-8"?><NFe><infNFe versao=Q4.00Q Id=QNFe35240512345678000195650010000000011000000000Q>)"
                  uR"(<ide><cUF>35</cUF><cNF>00000000</cNF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie><nNF>000123</nNF>)"
                  uR"(<dhEmi>2024-05-10T14:30:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>)"
                  uR"(<tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>)"
                  uR"(<indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide>)"
                  uR"(<emit><CNPJ>12345678000195</CNPJ><XNOME>LOJA &amp; CIA</XNOME><enderEmit><xLgr>RUA A</xLgr><cMun>3550308</cMun></enderEmit><CRT>1</CRT></emit>)"
                  uR"(<det nItem=Q1Q><prod><cProd>1</cProd><xProd>ARROZ</xProd><CFOP>5102</CFOP><qCom>1,5</qCom><vUnCom>1.234,56</vUnCom><vProd>1851,84</vProd></prod>)"
                  uR"(<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>)"
                  uR"(<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI></imposto></det>)"
                  uR"(<det nItem=Q2Q><prod><cProd>2</cProd><indTot>1</indTot></prod><imposto><ICMS><ICMSST><orig>0</orig><CST>60</CST></ICMSST></ICMS>)"
                  uR"(<IPI><cEnq>999</cEnq></IPI></imposto></det>)"
                  uR"(<det nItem=Q3Q><prod><cProd>3</cProd></prod><imposto><ICMS><ICMSPart><orig>0</orig><CST>90</CST></ICMSPart></ICMS></imposto></det>)"
                  uR"(<total><ICMSTot><vNF>1851,84</vNF></ICMSTot></total>)"
                  uR"(<entrega><xLgr>RUA B</xLgr></entrega>)"
                  uR"(</infNFe><infNFeSupl><qrCode>)"_s
                  + qrCode + uR"(</qrCode><urlChave>x</urlChave></infNFeSupl></NFe>)"_s;
    // The replacement respects case, so the q of qCom and qrCode stays. A capital Q anywhere else,
    // the qrCode argument included, would be turned into a quote as well.
    xml.replace(u"Q"_s, aspas);
    return xml;
}

TEST_F(TNFeRTest, TextoTolerado)
{
    for (const QString &aspas : {u"\""_s, u"'"_s}) {
        SCOPED_TRACE(aspas.toStdString());
        TNFe nfe;
        ler(nfe, NFCeMinima(u"<![CDATA[https://x/?p=1&amp;b=2]]>"_s, aspas));
        EXPECT_EQ(nfe.infNFe.ID, u"NFe35240512345678000195650010000000011000000000"_s);
        EXPECT_EQ(nfe.infNFe.Versao, 4.0);
        // The text has eight zeros, and the reader answers with -2 instead of 0. Code that uses
        // cNF has to expect this negative value.
        EXPECT_EQ(nfe.Ide.cNF, -2);
        EXPECT_EQ(nfe.Ide.nNF, 123);
        EXPECT_EQ(nfe.Ide.dEmi, QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0), Qt::OffsetFromUTC, -3 * 3600));
        EXPECT_EQ(nfe.Emit.xNome, u"LOJA & CIA"_s);  // field names in any case
        // Neither address in the text names a country, so each keeps what a new document starts
        // with: Brazil for the issuer, none for the delivery place.
        EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
        EXPECT_EQ(nfe.Emit.EnderEmit.xPais, u"BRASIL"_s);
        EXPECT_EQ(nfe.Entrega.cPais, 0);
        EXPECT_EQ(nfe.Entrega.xPais, QString());
        // The text has no recipient at all, yet the reader moves the indicator away from the
        // inContribuinte of a new document.
        EXPECT_EQ(nfe.Dest.indIEDest, TindIEDest::inNaoContribuinte);
        ASSERT_EQ(nfe.Det.Count(), 3);
        const TDetCollectionItem &primeiro = nfe.Det[0];
        // The comma is the decimal mark, and a dot before it separates thousands: "1.234,56" reads
        // as 1234.56. The sums agree, as 1.5 times 1234.56 is the 1851.84 of the total.
        EXPECT_EQ(primeiro.Prod.qCom, moeda("1.5"));
        EXPECT_EQ(primeiro.Prod.vUnCom, decimal("1234.56"));
        // The first item has no indTot and reads as not counted in the total, although a new item
        // starts as counted. The second one carries 1 and is counted.
        EXPECT_EQ(primeiro.Prod.IndTot, TIndicadorTotal::itNaoSomaTotalNFe);
        // A CSOSN in the text empties the CST, which would otherwise stay at the cst00 of a new
        // item.
        EXPECT_EQ(primeiro.Imposto.ICMS.CST, TCSTIcms::cstVazio);
        EXPECT_EQ(primeiro.Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
        EXPECT_EQ(primeiro.Imposto.IPI.CST, TCstIpi::ipi53);
        EXPECT_EQ(nfe.Det[1].Prod.IndTot, TIndicadorTotal::itSomaTotalNFe);
        // The group around the CST decides its value: 60 inside ICMSST becomes cstRep60, and 90
        // inside ICMSPart further down becomes cstPart90. The number alone would not be enough.
        EXPECT_EQ(nfe.Det[1].Imposto.ICMS.CST, TCSTIcms::cstRep60);
        EXPECT_EQ(nfe.Det[1].Imposto.IPI.CST, TCstIpi::ipi03);  // outgoing note, no IPITrib nor IPINT
        EXPECT_EQ(nfe.Det[2].Imposto.ICMS.CST, TCSTIcms::cstPart90);
        EXPECT_EQ(nfe.Total.ICMSTot.vNF, moeda("1851.84"));
        EXPECT_EQ(nfe.infNFeSupl.qrCode, u"https://x/?p=1&amp;b=2"_s);  // CDATA: nothing decoded
    }
    // The same address outside CDATA is ordinary XML text, so &amp; is decoded to a plain
    // ampersand.
    TNFe semCdata;
    ler(semCdata, NFCeMinima(u"https://x/?p=1&amp;b=2"_s));
    EXPECT_EQ(semCdata.infNFeSupl.qrCode, u"https://x/?p=1&b=2"_s);
}

TEST_F(TNFeRTest, SemTotalNaoHaItensEUmaBareNFeNaoMexeNoProtocolo)
{
    TNFe nfe;
    // A mark set beforehand, to show whether the reader touches the protocol.
    nfe.procNFe.nProt = u"antes"_s;
    QString xml = NFCeMinima(u"x"_s);
    // Renaming the tags leaves the text well formed but without a total. The three items are still
    // in it, and the reader returns none of them.
    xml.replace(u"<total>"_s, u"<totais>"_s).replace(u"</total>"_s, u"</totais>"_s);
    ler(nfe, xml);
    EXPECT_EQ(nfe.Det.Count(), 0);
    // The text has no nfeProc, so the protocol keeps what it held and is not cleared.
    EXPECT_EQ(nfe.procNFe.nProt, u"antes"_s);
}

TEST_F(TNFeRTest, ErrosDeAtributoEDocumentoTruncado)
{
    // Each case replaces de with para in the small NFC-e. A null mensagem means that the type of
    // the exception is enough. An Id of just "NFe", with no key after it, counts as absent, and
    // the last case takes away the end of the third item.
    const struct {
        const char16_t *de;
        const char16_t *para;
        const char16_t *mensagem;
    } casos[] = {
        {u"Id=\"NFe35240512345678000195650010000000011000000000\"", u"Id=\"NFe\"", u"Não encontrei o atributo: Id"},
        {u"versao=\"4.00\"", u"versao=\"x\"", u"Não encontrei o atributo: versao"},
        {u"<det nItem=\"2\">", u"<det nItem=\"dois\">", nullptr},
        {u"<prod><cProd>3</cProd></prod><imposto><ICMS><ICMSPart><orig>0</orig><CST>90</CST></ICMSPart></ICMS></imposto></det>",
         u"<prod><cProd>3</cProd></prod>", nullptr},
    };
    for (const auto &c : casos) {
        QString xml = NFCeMinima(u"x"_s);
        // If NFCeMinima changes and de is no longer in it, the replacement would do nothing and
        // the case would read an undamaged text; this stops it first.
        ASSERT_TRUE(xml.contains(QString::fromUtf16(c.de)));
        xml.replace(QString::fromUtf16(c.de), QString::fromUtf16(c.para));
        TNFe nfe;
        TNFeR leitor{nfe};
        leitor.Leitor.Arquivo = xml;
        try {
            leitor.LerXml();
            ADD_FAILURE() << "sem erro: " << QString::fromUtf16(c.para).toStdString();
        } catch (const ENexoDFeException &e) {
            // ENexoDFeException is the only type caught, so an error of another kind fails the
            // test.
            if (c.mensagem)
                EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf16(c.mensagem));
        }
        EXPECT_EQ(leitor.Leitor.Arquivo, xml);  // the whole text is back after an item failed
    }
}

}  // namespace

namespace {

// Hostile texts: entities are never expanded or fetched, deep nesting and a flood of items end quickly.
TEST_F(TNFeRTest, TextoHostilNaoExpandeNemTrava)
{
    QString xml = NFCeMinima(u"x"_s);
    // Puts a DOCTYPE in place of the declaration, with one entity that points to a file and one
    // built from another entity. natOp then refers to both.
    xml.replace(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s,
                u"<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">"
                u"<!ENTITY a \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY b \"ha\">]>"_s);
    xml.replace(u"<natOp>VENDA</natOp>"_s, u"<natOp>&xxe;&a;</natOp>"_s);
    TNFe nfe;
    ler(nfe, xml);
    // The references come back as the characters typed: nothing is looked up in the DOCTYPE, so
    // neither the file's content nor the repeated text can appear.
    EXPECT_EQ(nfe.Ide.natOp, u"&xxe;&a;"_s);

    QString profundo = NFCeMinima(u"x"_s);
    // 50000 levels of nesting inside total. A reader that called itself once per level could run
    // out of stack here; the items are read as usual.
    profundo.replace(u"<total>"_s, u"<total>"_s + QString(u"<a>"_s).repeated(50000) + QString(u"</a>"_s).repeated(50000));
    TNFe outra;
    ler(outra, profundo);
    EXPECT_EQ(outra.Det.Count(), 3);

    QString muitos = NFCeMinima(u"x"_s);
    const QString item = u"<det nItem=\"9\"><prod><cProd>9</cProd></prod></det>"_s;
    // The 2000 added items follow the original three, hence 2003. They all carry nItem 9, so a
    // repeated number neither merges items nor stops the reading.
    muitos.replace(u"<total>"_s, item.repeated(2000) + u"<total>"_s);
    TNFe cheia;
    ler(cheia, muitos);
    EXPECT_EQ(cheia.Det.Count(), 2003);
}

}  // namespace

namespace {

// Documents from other issuers, made from this writer's own text with the differences they show: read
// and written back, each must come back as it was, byte for byte.
TEST_F(TNFeRTest, DocumentoDeOutroEmissorVoltaComoFoi)
{
    TNFe nfce;
    PreencherNFCe(nfce);
    const QString baseNFCe = escrever(nfce);
    TNFe nfe;
    PreencherNFe55(nfe);
    // Taken before the protocol is filled in, because from then on the writer puts nfeProc around
    // the document, as in baseProc.
    const QString baseNFe = escrever(nfe);
    const QString chaveNFe = u"35240506157250000116550020000045671202405100"_s;
    nfe.procNFe.nProt = u"135240000012345"_s;
    nfe.procNFe.chNFe = chaveNFe;
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = u"Autorizado o uso da NF-e"_s;
    nfe.procNFe.verAplic = u"SP_NFE_PL009_V4"_s;
    nfe.procNFe.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(9, 20, 5));
    const QString baseProc = escrever(nfe);

    using Troca = std::pair<QString, QString>;
    using Conferir = std::function<void(const TNFe &)>;
    // One difference per case: the trocas are applied to base in order, conferir looks at the
    // fields read, and then the document is written back and compared.
    struct Caso {
        const char *nome;
        // Refers to one of the three texts above, which must outlive the table.
        const QString &base;
        std::vector<Troca> trocas;
        bool schema;  // the installed schema pack predates the alphanumeric CNPJ
        Conferir conferir;
    };
    // State 35 and month 2405, then the fourteen characters of the CNPJ, and at the end the check
    // digit 5 where the numeric key had 6. The case that uses it therefore changes the key, cDV
    // and the issuer's CNPJ together.
    const QString chaveAlfa = u"352405XT9CDVWJ000172650010000001231123456705"_s;
    const Caso casos[] = {
        {"emissao e saida em -04:00, recebimento em -02:00",
         baseProc,
         {{u"09:15:00-03:00</dhEmi>"_s, u"09:15:00-04:00</dhEmi>"_s},
          {u"10:00:00-03:00</dhSaiEnt>"_s, u"10:00:00-04:00</dhSaiEnt>"_s},
          {u"09:20:05-03:00</dhRecbto>"_s, u"09:20:05-02:00</dhRecbto>"_s}},
         false,
         [](const TNFe &lido) {
             // 09:15 at -04:00 is 13:15 UTC. Detection by state gives this issuer -03:00, so the
             // text only comes back unchanged if each date keeps the offset it was read with.
             EXPECT_EQ(lido.Ide.dEmi.toUTC(), QDateTime(QDate(2024, 5, 10), QTime(13, 15, 0), Qt::UTC));
             EXPECT_EQ(lido.Ide.dSaiEnt.toUTC(), QDateTime(QDate(2024, 5, 10), QTime(14, 0, 0), Qt::UTC));
             EXPECT_EQ(lido.procNFe.dhRecbto.toUTC(), QDateTime(QDate(2024, 5, 10), QTime(11, 20, 5), Qt::UTC));
         }},
        {"responsavel tecnico com CSRT",
         baseNFCe,
         {{u"<fone>1140040000</fone></infRespTec>"_s,
           u"<fone>1140040000</fone><idCSRT>07</idCSRT><hashCSRT>25wApks0W/FcaseCC/5DD3ylZO4=</hashCSRT></infRespTec>"_s}},
         true,
         [](const TNFe &lido) {
             // The text has 07 and the field holds 7, so the writer has to put the leading zero
             // back. The hash must also be written as read, since escrever gives the writer no
             // CSRT to compute one from.
             EXPECT_EQ(lido.infRespTec.idCSRT, 7);
             EXPECT_EQ(lido.infRespTec.hashCSRT, u"25wApks0W/FcaseCC/5DD3ylZO4="_s);
         }},
        {"protocolo com Id",
         baseProc,
         {{u"<infProt>"_s, u"<infProt Id=\"ID135240000012345\">"_s}},
         false,
         [](const TNFe &lido) { EXPECT_EQ(lido.procNFe.Id, u"ID135240000012345"_s); }},
        {"fatura sem numero",
         baseNFe,
         {{u"<fat><nFat>4567</nFat>"_s, u"<fat>"_s}},
         true,
         [](const TNFe &lido) { EXPECT_EQ(lido.Cobr.Fat.nFat, QString()); }},
        {"emitente com CNPJ alfanumerico, e a chave com ele",
         baseNFCe,
         {{u"35240506157250000116650010000001231123456706"_s, chaveAlfa},  // infNFe Id and signature URI
          {u"<cDV>6</cDV>"_s, u"<cDV>5</cDV>"_s},
          {u"<emit><CNPJ>06157250000116</CNPJ>"_s, u"<emit><CNPJ>XT9CDVWJ000172</CNPJ>"_s}},
         false,
         [&chaveAlfa](const TNFe &lido) {
             // Letters in the CNPJ have to survive both reading and writing; keeping digits only
             // would shorten it and the key.
             EXPECT_EQ(lido.Emit.CNPJCPF, u"XT9CDVWJ000172"_s);
             EXPECT_EQ(lido.infNFe.ID, u"NFe"_s + chaveAlfa);
         }},
        {"destinatario com CNPJ alfanumerico",
         baseNFe,
         {{u"<dest><CNPJ>12345678000195</CNPJ>"_s, u"<dest><CNPJ>12ABC34D000166</CNPJ>"_s}},
         false,
         [](const TNFe &lido) { EXPECT_EQ(lido.Dest.CNPJCPF, u"12ABC34D000166"_s); }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QString fonte = caso.base;
        for (const auto &[de, para] : caso.trocas) {
            // A troca that finds nothing would leave the writer's own text in place, and the case
            // would pass without testing its difference.
            ASSERT_TRUE(fonte.contains(de)) << de.toStdString();
            fonte.replace(de, para);
        }
        TNFe lido;
        ler(lido, fonte);
        caso.conferir(lido);
        const QString escrito = escrever(lido);
        // Compared with the altered text and not with the base, so a writer that restored its own
        // form would fail.
        EXPECT_EQ(escrito.toStdString(), fonte.toStdString());
        // The cases with a protocol stay out as well: their root is nfeProc, while this schema
        // describes the NFe alone.
        if (caso.schema)
            EXPECT_EQ(ValidarComLibxml2(escrito, QDir(PastaSchemasNFe()).filePath(u"nfe_v4.00.xsd"_s)), QString());
    }
}

}  // namespace

namespace {

// The document reads an XML text given as bytes: UTF-8 or the single-byte code page give the same
// document, what the text lacks keeps its value, and the reader's errors reach the caller.
TEST_F(TNFeRTest, DocumentoLeTextoDeBytes)
{
    TNFe original;
    PreencherNFCe(original);
    // Writes with the accents kept. Without them the text would be plain ASCII, with the same
    // bytes in both encodings, and the cases below would not differ.
    const auto comAcentos = [](TNFe &nfe) {
        TNFeW escritor{nfe};
        escritor.Gerador.Opcoes.RetirarAcentos = false;
        escritor.GerarXml();
        return escritor.Gerador.ArquivoFormatoXML;
    };
    const QString xml = comAcentos(original);
    // Makes sure that the accents are there, as both cases depend on them.
    ASSERT_TRUE(xml.contains(u"Pão francês"_s));

    const struct {
        const char *codificacao;
        QByteArray bytes;
    } casos[] = {
        {"UTF-8", xml.toUtf8()},
        {"Windows-1252", xml.toLatin1()},  // the fixture's accents are all within Latin-1
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codificacao);
        TNFe nfe;
        nfe.procNFe.nProt = u"antes"_s;
        // The call is given nothing but the bytes, so the document has to find out the encoding by
        // itself.
        nfe.SetXMLString(c.bytes);
        EXPECT_EQ(nfe.Emit.xNome, u"Mercado Bom Preço Ltda"_s);
        ASSERT_EQ(nfe.Det.Count(), original.Det.Count());
        EXPECT_EQ(nfe.Det.Items(2).Prod.xProd, u"Pão francês"_s);
        EXPECT_EQ(nfe.infNFe.ID, original.infNFe.ID);
        EXPECT_EQ(nfe.procNFe.nProt, u"antes"_s);  // a bare NFe carries no protocol
        // The mark has to go before writing: with a protocol number the writer would add nfeProc,
        // and the text could not equal the bare NFe.
        nfe.procNFe.nProt.clear();
        EXPECT_EQ(comAcentos(nfe), xml);
    }

    TNFe semId;
    semId.Emit.xNome = u"Antes"_s;
    QString quebrado = xml;
    // Same damage as in the attribute test, an Id without a key, this time through SetXMLString:
    // the reader's exception must pass through it with its message unchanged.
    quebrado.replace(u"Id=\""_s + original.infNFe.ID + u'"', u"Id=\"NFe\""_s);
    try {
        semId.SetXMLString(quebrado.toUtf8());
        ADD_FAILURE() << "no error for a document without its Id";
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Não encontrei o atributo: Id"_s);
    }
}

}  // namespace
