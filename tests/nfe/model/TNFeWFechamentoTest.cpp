// The NF-e writer's closing groups: totals, transport, billing, payments, additional information,
// export, purchase, sugar cane and the technical contact with its CSRT digest.
#include "FixturesNFe.h"
#include "ImpressaoQt.h"
#include "ValidacaoSchema.h"

#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFeW.h"

#include <QByteArray>
#include <QDir>
#include <QRegularExpression>

#include <openssl/sha.h>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Common start of the alerts raised when a group repeats too often. Each test appends the allowed
// maximum and a full stop, as in limite + "5.", so an alert that names another maximum does not
// match.
const QString limite = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;

// Holds one document and one writer over it. Tests change nfe in place and write again, so a
// version, an option or a cleared group stays in force for the rest of that test until it is set
// back.
class TNFeWFechamentoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This setting is reached through a free function and outlives the fixture, so TearDown
        // sets it to tzSistema for whatever runs next.
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
        PreencherNFe55(nfe);
    }
    void TearDown() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema); }

    // Generates the whole document again from the present state of nfe and returns the text. The
    // alerts also belong to this run, so alertas() has to be called after the escrever() it is
    // meant to check.
    QString escrever()
    {
        escritor.GerarXml();
        return escritor.Gerador.ArquivoFormatoXML;
    }
    QString alertas() const { return escritor.Gerador.ListaDeAlertas.join(u'\n'); }
    // An empty result means that the document is valid. Tests therefore compare with QString() for
    // success, and expect something different from it for a failure.
    QString schema(const QString &xml) const
    {
        return ValidarComLibxml2(xml, QDir(PastaSchemasNFe()).filePath(u"nfe_v4.00.xsd"_s));
    }
    // The element names of a group, in writing order.
    static QStringList tags(const QString &grupo)
    {
        // Matches opening tags made of letters and digits alone. Closing tags, empty elements such
        // as <placa/> and tags with attributes such as <forDia dia="1"> are passed over, so this
        // suits groups of plain value elements like ICMSTot.
        static const QRegularExpression abertura(u"<([A-Za-z0-9]+)>"_s);
        QStringList nomes;
        for (const QRegularExpressionMatch &m : abertura.globalMatch(grupo))
            nomes << m.captured(1);
        return nomes;
    }

    TNFe nfe;
    // Declared after nfe because it is built from it, and members are initialised in order of
    // declaration.
    TNFeW escritor{nfe};
};

TEST_F(TNFeWFechamentoTest, TotaisNaOrdemDeCadaVersao)
{
    nfe.Total.ICMSTot.vFCPUFDest = moeda("1");
    nfe.Total.ICMSTot.qBCMono = moeda("12.3456");
    nfe.Total.ICMSTot.vTotTrib = moeda("30");
    QString tot = Trecho(escrever(), u"ICMSTot"_s);
    EXPECT_EQ(tags(tot), (QStringList{u"ICMSTot"_s, u"vBC"_s, u"vICMS"_s, u"vICMSDeson"_s, u"vFCPUFDest"_s, u"vFCP"_s,
                                      u"vBCST"_s, u"vST"_s, u"vFCPST"_s, u"vFCPSTRet"_s, u"qBCMono"_s, u"vProd"_s,
                                      u"vFrete"_s, u"vSeg"_s, u"vDesc"_s, u"vII"_s, u"vIPI"_s, u"vIPIDevol"_s, u"vPIS"_s,
                                      u"vCOFINS"_s, u"vOutro"_s, u"vNF"_s, u"vTotTrib"_s}));
    // Quantities of the totals have two decimals, unlike the items'.
    EXPECT_TRUE(tot.contains(u"<qBCMono>12.35</qBCMono>"_s));

    // The values set above stay in place, so the comparison of whole lists also proves what is
    // dropped: vFCP, vFCPST, vFCPSTRet, qBCMono and vIPIDevol are gone, although qBCMono still
    // holds 12.3456.
    nfe.infNFe.Versao = 3.10;
    tot = Trecho(escrever(), u"ICMSTot"_s);
    EXPECT_EQ(tags(tot), (QStringList{u"ICMSTot"_s, u"vBC"_s, u"vICMS"_s, u"vICMSDeson"_s, u"vFCPUFDest"_s, u"vBCST"_s,
                                      u"vST"_s, u"vProd"_s, u"vFrete"_s, u"vSeg"_s, u"vDesc"_s, u"vII"_s, u"vIPI"_s,
                                      u"vPIS"_s, u"vCOFINS"_s, u"vOutro"_s, u"vNF"_s, u"vTotTrib"_s}));
    EXPECT_TRUE(tot.contains(u"<vICMSDeson>0.00</vICMSDeson>"_s));

    // vFCPUFDest is still 1 here, so its absence comes from the version and not from a zero value.
    nfe.infNFe.Versao = 3.0;
    tot = Trecho(escrever(), u"ICMSTot"_s);
    EXPECT_FALSE(tot.contains(u"<vICMSDeson>"_s));
    EXPECT_FALSE(tot.contains(u"<vFCPUFDest>"_s));
}

TEST_F(TNFeWFechamentoTest, TotaisDeServicosERetencoes)
{
    TISSQNtot &iss = nfe.Total.ISSQNtot;
    // A date alone does not open the group. It appears once vServ has a value, and then carries
    // the date along.
    iss.dCompet = QDate(2024, 5, 10);
    EXPECT_TRUE(Trecho(escrever(), u"ISSQNtot"_s).isEmpty());

    iss.vServ = moeda("100");
    iss.cRegTrib = TRegTribISSQN::RTISSMEEPP;
    EXPECT_EQ(Trecho(escrever(), u"ISSQNtot"_s),
              u"<ISSQNtot><vServ>100.00</vServ><dCompet>2024-05-10</dCompet><cRegTrib>6</cRegTrib></ISSQNtot>"_s);
    iss.cRegTrib = TRegTribISSQN::RTISSNenhum;
    EXPECT_FALSE(escrever().contains(u"<cRegTrib>"_s));

    // One value is enough to open the group, and the retentions left at zero are not written.
    nfe.Total.retTrib.vIRRF = moeda("1.5");
    EXPECT_EQ(Trecho(escrever(), u"retTrib"_s), u"<retTrib><vIRRF>1.50</vIRRF></retTrib>"_s);
}

TEST_F(TNFeWFechamentoTest, TransporteComVolumesELacres)
{
    const QString xml = escrever();
    EXPECT_EQ(Trecho(xml, u"transp"_s),
              u"<transp><modFrete>0</modFrete><transporta><CNPJ>99988877000108</CNPJ>"
              "<xNome>Transportes Rapidos Ltda</xNome><IE>ISENTO</IE><xEnder>Rodovia Anhanguera, km 20</xEnder>"
              "<xMun>Osasco</xMun><UF>SP</UF></transporta><veicTransp><placa>ABC1D23</placa><UF>SP</UF></veicTransp>"
              "<vol><qVol>2</qVol><esp>CAIXA</esp><marca>BOM PRECO</marca><nVol>1/2</nVol><pesoL>10.500</pesoL>"
              "<pesoB>11.250</pesoB><lacres><nLacre>L-0001</nLacre></lacres><lacres><nLacre>L-0002</nLacre></lacres>"
              "</vol></transp>"_s);

    // A carrier registration keeps its digits; a vehicle given only its RNTC lacks the required plate.
    nfe.Transp.Transporta.IE = u"111.222.333-444"_s;
    // A fresh vehicle clears the plate and the state of the fixture. The state then vanishes from
    // the output, while the required plate is written as an empty element and raises an alert.
    nfe.Transp.veicTransp = TveicTransp();
    nfe.Transp.veicTransp.RNTC = u"12345678"_s;
    const QString outro = Trecho(escrever(), u"transp"_s);
    EXPECT_TRUE(outro.contains(u"<IE>111222333444</IE>"_s));
    EXPECT_TRUE(outro.contains(u"<veicTransp><placa/><RNTC>12345678</RNTC></veicTransp>"_s)) << outro.toStdString();
    EXPECT_TRUE(alertas().contains(u"ID:X19/placa(Placa do Veículo) - Nenhum valor informado."_s));

    // Six trailers are one more than the limit of five. The limit raises an alert but cuts
    // nothing, so all six must still be in the text.
    for (int i = 0; i < 6; ++i)
        nfe.Transp.Reboque.New().placa = u"XYZ1234"_s;
    const QString reboques = escrever();
    EXPECT_EQ(reboques.count(u"<reboque>"_s), 6);
    EXPECT_TRUE(alertas().contains(u"ID:X22/reboque(Reboque) - "_s + limite + u"5."_s)) << alertas().toStdString();

    // A trailer has the vehicle's fields under its own ids.
    nfe.Transp.Reboque.Clear();
    TreboqueCollectionItem &reboque = nfe.Transp.Reboque.New();
    reboque.placa = u"XYZ1234"_s;
    // An invalid state is written as given and reported. The alert must carry the trailer's id
    // X24, and none may appear under X20.
    reboque.UF = u"XX"_s;
    reboque.RNTC = u"87654321"_s;
    EXPECT_EQ(Trecho(escrever(), u"reboque"_s),
              u"<reboque><placa>XYZ1234</placa><UF>XX</UF><RNTC>87654321</RNTC></reboque>"_s);
    EXPECT_TRUE(alertas().contains(u"ID:X24/UF(Sigla da UF) - Conteúdo inválido."_s)) << alertas().toStdString();
    EXPECT_FALSE(alertas().contains(u"ID:X20/"_s));
}

TEST_F(TNFeWFechamentoTest, NFCeSemFrete)
{
    // Uses its own document and writer, since those of the fixture are filled as an NF-e. The
    // freight group is still written, reduced to the mode 9.
    TNFe nfce;
    PreencherNFCe(nfce);
    TNFeW w(nfce);
    w.GerarXml();
    EXPECT_EQ(Trecho(w.Gerador.ArquivoFormatoXML, u"transp"_s), u"<transp><modFrete>9</modFrete></transp>"_s);
}

TEST_F(TNFeWFechamentoTest, CobrancaComFaturaEDuplicatas)
{
    QString xml = escrever();
    // The fixture's instalments add up to the net value of the invoice: 109.49 + 109.48 + 109.48 =
    // 328.45.
    EXPECT_EQ(Trecho(xml, u"cobr"_s),
              u"<cobr><fat><nFat>4567</nFat><vOrig>328.45</vOrig><vDesc>0.00</vDesc><vLiq>328.45</vLiq></fat>"
              "<dup><nDup>001</nDup><dVenc>2024-06-10</dVenc><vDup>109.49</vDup></dup>"
              "<dup><nDup>002</nDup><dVenc>2024-07-10</dVenc><vDup>109.48</vDup></dup>"
              "<dup><nDup>003</nDup><dVenc>2024-08-10</dVenc><vDup>109.48</vDup></dup></cobr>"_s);

    // A blank invoice number with no values and no instalments: no billing at all.
    nfe.Cobr = TCobr();
    nfe.Cobr.Fat.nFat = u"   "_s;
    EXPECT_TRUE(Trecho(escrever(), u"cobr"_s).isEmpty());

    // Invoice values required at 4.00; the number stays optional, so a missing one is not written.
    nfe.Cobr.Fat.vOrig = moeda("100");
    // One value other than zero opens the group, and the two zero values are then written beside
    // it because CamposFatObrigatorios is still on. With the option off, below, they disappear and
    // vOrig remains.
    EXPECT_EQ(Trecho(escrever(), u"fat"_s),
              u"<fat><vOrig>100.00</vOrig><vDesc>0.00</vDesc><vLiq>0.00</vLiq></fat>"_s);
    EXPECT_FALSE(alertas().contains(u"nFat"_s));
    escritor.Opcoes.CamposFatObrigatorios = false;
    EXPECT_EQ(Trecho(escrever(), u"fat"_s), u"<fat><vOrig>100.00</vOrig></fat>"_s);

    // The instalment number is required from 4.00 only.
    nfe.Cobr.Dup.New().vDup = moeda("10");
    // Neither number nor due date was given. At 4.00 both are written as empty elements, while at
    // 3.10 both are left out and the value stands alone.
    EXPECT_TRUE(Trecho(escrever(), u"dup"_s).startsWith(u"<dup><nDup/><dVenc/>"_s));
    nfe.infNFe.Versao = 3.10;
    EXPECT_EQ(Trecho(escrever(), u"dup"_s), u"<dup><vDup>10.00</vDup></dup>"_s);

    // Back to 4.00 for the count. The 120 copies join the instalment already there, which makes
    // 121, one above the limit, and all of them are written.
    nfe.infNFe.Versao = 4.0;
    for (int i = 0; i < 120; ++i)
        nfe.Cobr.Dup.New() = nfe.Cobr.Dup[0];
    EXPECT_EQ(escrever().count(u"<dup>"_s), 121);
    EXPECT_TRUE(alertas().contains(u"ID:Y07/dup(Numero do item) - "_s + limite + u"120."_s));
}

TEST_F(TNFeWFechamentoTest, PagamentosComCartaoETroco)
{
    TNFe nfce;
    PreencherNFCe(nfce);
    // Removes the payments of the fixture so that the expected text holds just the two added here.
    nfce.pag.Clear();
    TpagCollectionItem &dinheiro = nfce.pag.New();
    dinheiro.tPag = TFormaPagamento::fpDinheiro;
    dinheiro.vPag = moeda("60");
    TpagCollectionItem &cartao = nfce.pag.New();
    cartao.tPag = TFormaPagamento::fpCartaoCredito;
    cartao.vPag = moeda("40");
    // The card group follows from data such as this and the brand. The cash payment has neither,
    // so it gets no card element.
    cartao.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    cartao.tBand = TBandeiraCartao::bcVisa;
    // The change belongs to the payments as a whole and not to one of them, so it is written once,
    // after the last detPag.
    nfce.pag.vTroco = moeda("10");
    TNFeW w(nfce);
    w.GerarXml();
    EXPECT_EQ(Trecho(w.Gerador.ArquivoFormatoXML, u"pag"_s),
              u"<pag><detPag><tPag>01</tPag><vPag>60.00</vPag></detPag><detPag><tPag>03</tPag><vPag>40.00</vPag>"
              "<card><tpIntegra>2</tpIntegra><tBand>01</tBand></card></detPag><vTroco>10.00</vTroco></pag>"_s);

    // At 3.10 each payment is its own group, without an indicator.
    nfce.infNFe.Versao = 3.10;
    // Set on purpose before writing at 3.10: the check below on indPag proves something only if
    // the field has a value. The writer works on nfce itself, so it sees this change and the new
    // version.
    cartao.indPag = TIndicadorPagamento::ipVista;
    w.GerarXml();
    QString xml = w.Gerador.ArquivoFormatoXML;
    // The last argument of Trecho picks the occurrence, counted from 1: cash is the first pag
    // group and the card the second.
    EXPECT_EQ(Trecho(xml, u"pag"_s, 1), u"<pag><tPag>01</tPag><vPag>60.00</vPag></pag>"_s);
    EXPECT_TRUE(Trecho(xml, u"pag"_s, 2).startsWith(u"<pag><tPag>03</tPag>"_s));
    EXPECT_FALSE(xml.contains(u"<vTroco>"_s));
    EXPECT_FALSE(Trecho(xml, u"pag"_s, 2).contains(u"<indPag>"_s));

    // An NF-e at 3.10 has no payments; at 4.00 it has them with the indicator when set.
    nfe.infNFe.Versao = 3.10;
    // The fixture's payment is still in nfe; at 3.10 it is the version that keeps it out. The same
    // payment comes back once the version is 4.00 again.
    EXPECT_FALSE(escrever().contains(u"<pag>"_s));
    nfe.infNFe.Versao = 4.0;
    EXPECT_EQ(Trecho(escrever(), u"pag"_s),
              u"<pag><detPag><indPag>1</indPag><tPag>15</tPag><vPag>328.45</vPag></detPag></pag>"_s);
}

TEST_F(TNFeWFechamentoTest, PagamentoComDadosDoEstabelecimento)
{
    TpagCollectionItem &pag = nfe.pag[0];
    // Giving the state without the payer's CNPJ makes the writer put an empty CNPJPag before it
    // and raise an alert, so the two fields go together.
    pag.UFPag = u"SP"_s;
    pag.dPag = QDate(2024, 5, 10);
    pag.tpIntegra = TtpIntegra::tiPagIntegrado;
    pag.CNPJReceb = u"11222333000181"_s;
    pag.idTermPag = u"T-01"_s;
    const QString detPag = Trecho(escrever(), u"detPag"_s);
    EXPECT_EQ(detPag,
              u"<detPag><indPag>1</indPag><tPag>15</tPag><vPag>328.45</vPag><dPag>2024-05-10</dPag><CNPJPag/>"
              "<UFPag>SP</UFPag><card><tpIntegra>1</tpIntegra><CNPJReceb>11222333000181</CNPJReceb>"
              "<idTermPag>T-01</idTermPag></card></detPag>"_s);
    EXPECT_TRUE(alertas().contains(u"ID:YA03c/CNPJPag(CNPJ Transacional do Pagamento) - Nenhum valor informado."_s));
}

TEST_F(TNFeWFechamentoTest, SemPagamentoNaoHaDocumentoValido)
{
    nfe.pag.Clear();
    const QString xml = escrever();
    // The neighbouring tags pin the order of the groups: transport, billing, payments. The payment
    // group is written even with nothing in it, and the schema check below must then reject the
    // document.
    EXPECT_TRUE(xml.contains(u"</transp><cobr>"_s));
    EXPECT_TRUE(xml.contains(u"</cobr><pag></pag>"_s));
    EXPECT_TRUE(alertas().contains(u"TAG:<pag> ID:YA01a/detPag(Grupo Detalhamento do Pagamento) - Nenhum valor informado."_s))
        << alertas().toStdString();
    EXPECT_NE(schema(xml), QString());
}

TEST_F(TNFeWFechamentoTest, LimiteDePagamentos)
{
    // The fixture brings one payment, so 100 more make 101, one above the limit. The alert is
    // raised on pag, although the repeated element is detPag.
    for (int i = 0; i < 100; ++i)
        nfe.pag.New() = nfe.pag[0];
    EXPECT_EQ(escrever().count(u"<detPag>"_s), 101);
    EXPECT_TRUE(alertas().contains(u"ID:YA01/pag() - "_s + limite + u"100."_s)) << alertas().toStdString();
}

TEST_F(TNFeWFechamentoTest, InformacoesAdicionaisEObservacoes)
{
    TInfAdic &inf = nfe.InfAdic;
    // Covers two steps at once: the blanks at the ends are removed, and the ampersand inside is
    // escaped as &amp; in the attribute.
    inf.obsCont[0].xCampo = u"  Pedido & cia  "_s;
    TobsCollectionItem &fisco = inf.obsFisco.New();
    fisco.xCampo = u" Processo "_s;
    fisco.xTexto = u"123"_s;
    TprocRefCollectionItem &proc = inf.procRef.New();
    proc.nProc = u"0001"_s;
    proc.indProc = TIndicadorProcesso::ipJusticaFederal;
    // This value must not reach the output, because the process is one of the federal courts. The
    // second process keeps the default indProc, written as 0, and there tpAto is written as 10.
    proc.tpAto = TtpAto::taTermoAcordo;
    TprocRefCollectionItem &sefaz = inf.procRef.New();
    sefaz.nProc = u"0002"_s;
    sefaz.tpAto = TtpAto::taRegimeEspecial;
    const QString xml = escrever();
    // The field names are written without blanks at their ends, as the schema wants.
    EXPECT_EQ(Trecho(xml, u"infAdic"_s),
              u"<infAdic><infAdFisco>Documento emitido por ME ou EPP optante</infAdFisco>"
              "<obsCont xCampo=\"Pedido &amp; cia\"><xTexto>PC-7788</xTexto></obsCont>"
              "<obsFisco xCampo=\"Processo\"><xTexto>123</xTexto></obsFisco>"
              "<procRef><nProc>0001</nProc><indProc>1</indProc></procRef>"
              "<procRef><nProc>0002</nProc><indProc>0</indProc><tpAto>10</tpAto></procRef></infAdic>"_s);
    EXPECT_EQ(schema(xml), QString());

    // 25 characters exceed the maximum of the field, and the ten copies below make 11 groups
    // against a limit of 10, so one write raises both kinds of alert.
    inf.obsCont[0].xCampo = QString(25, u'C');
    for (int i = 0; i < 10; ++i)
        inf.obsCont.New() = inf.obsCont[0];
    escrever();
    EXPECT_TRUE(alertas().contains(u"ID:Z04/obsCont(Observações de interesse do Contribuite) - "_s + limite + u"10."_s));
    EXPECT_TRUE(alertas().contains(u"ID:ZO5/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."_s));
    // The count alert comes before the groups' own alerts.
    EXPECT_LT(alertas().indexOf(u"Z04/obsCont"_s), alertas().indexOf(u"ZO5/xCampo"_s));

    // The tax authority's observations follow the same rules under their own ids.
    inf.obsCont.Clear();
    // Blanks alone become an empty name. The attribute is still written, as xCampo="", and the
    // alert speaks of a missing value.
    fisco.xCampo = u"   "_s;
    // A copy by value, independent of the collection that grows in the loop.
    const TobsCollectionItem semCampo = fisco;
    for (int i = 0; i < 10; ++i)
        inf.obsFisco.New() = semCampo;
    const QString comFisco = escrever();
    EXPECT_EQ(Ocorrencias(comFisco, u"obsFisco"_s), 11);
    EXPECT_TRUE(comFisco.contains(u"<obsFisco xCampo=\"\"><xTexto>123</xTexto></obsFisco>"_s));
    EXPECT_TRUE(alertas().contains(u"ID:Z07/obsFisco(Observações de interesse do Fisco) - "_s + limite + u"10."_s))
        << alertas().toStdString();
    EXPECT_TRUE(alertas().contains(u"ID:ZO8/xCampo(Identificação do Campo) - Nenhum valor informado."_s));
    // The ZO5 alerts of the previous write are gone, which shows that the list starts afresh with
    // each generation.
    EXPECT_FALSE(alertas().contains(u"ZO5"_s));
}

TEST_F(TNFeWFechamentoTest, ExportacaoCompraECana)
{
    nfe.exporta.UFSaidaPais = u"SP"_s;
    nfe.exporta.xLocExporta = u"Porto de Santos"_s;
    // Left out of the text expected at 4.00; it comes into use at the end of the test, when the
    // version is 3.0.
    nfe.exporta.UFembarq = u"RJ"_s;
    nfe.compra.xPed = u"P-1"_s;
    TCana &cana = nfe.cana;
    cana.safra = u"2024/2025"_s;
    cana.ref = u"05/2024"_s;
    // 31 days are exactly the limit, so no forDia alert may appear. The 32nd entry, added later,
    // raises it.
    for (int dia = 1; dia <= 31; ++dia) {
        TForDiaCollectionItem &f = cana.fordia.New();
        f.dia = dia;
        f.qtde = moeda("10.5");
    }
    // The five decimal places must all survive and are padded to ten in the output:
    // 1234.5678900000.
    cana.qTotMes = decimal("1234.56789");
    TDeducCollectionItem &ded = cana.deduc.New();
    ded.xDed = u"Taxa"_s;
    ded.vDed = moeda("1");
    QString xml = escrever();
    EXPECT_EQ(Trecho(xml, u"exporta"_s),
              u"<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>Porto de Santos</xLocExporta></exporta>"_s);
    EXPECT_EQ(Trecho(xml, u"compra"_s), u"<compra><xPed>P-1</xPed></compra>"_s);
    const QString canaXml = Trecho(xml, u"cana"_s);
    EXPECT_TRUE(canaXml.startsWith(u"<cana><safra>2024/2025</safra><ref>05/2024</ref><forDia dia=\"1\">"
                                   "<qtde>10.5000000000</qtde></forDia>"_s))
        << canaXml.left(200).toStdString();
    EXPECT_TRUE(canaXml.contains(u"<qTotMes>1234.5678900000</qTotMes><qTotAnt>0.0000000000</qTotAnt>"_s));
    EXPECT_TRUE(canaXml.endsWith(u"<deduc><xDed>Taxa</xDed><vDed>1.00</vDed></deduc><vFor>0.00</vFor>"
                                 "<vTotDed>0.00</vTotDed><vLiqFor>0.00</vLiqFor></cana>"_s));
    EXPECT_FALSE(alertas().contains(u"forDia"_s));
    EXPECT_EQ(schema(xml), QString());

    cana.fordia.New().dia = 32;
    escrever();
    EXPECT_TRUE(alertas().contains(u"ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - "_s + limite + u"31."_s));

    // Before 3.10 the export group names the shipment instead.
    nfe.infNFe.Versao = 3.0;
    // The place of shipment was never set, so it is written as an empty element next to the state.
    EXPECT_EQ(Trecho(escrever(), u"exporta"_s), u"<exporta><UFEmbarq>RJ</UFEmbarq><xLocEmbarq/></exporta>"_s);
}

// Works out the expected digest without the writer's own code. The 20 raw bytes of the SHA-1, not
// their hexadecimal text, are encoded in Base64, which gives 28 characters with the padding.
QString resumoOpenSSL(const QByteArray &texto)
{
    unsigned char resumo[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char *>(texto.constData()), size_t(texto.size()), resumo);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(resumo), SHA_DIGEST_LENGTH).toBase64());
}

TEST_F(TNFeWFechamentoTest, ResponsavelTecnicoComHashDoCSRT)
{
    const QString csrt = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    nfe.infRespTec.CNPJ = u"11.222.333/0001-81"_s;
    nfe.infRespTec.xContato = u"Suporte"_s;
    nfe.infRespTec.email = u"suporte@kivo.com.br"_s;
    nfe.infRespTec.fone = u"+55 (11) 4004-0000"_s;
    // The identifier and the secret are set on the writer and not in the document. The identifier
    // is written with two digits, so 1 becomes 01.
    escritor.IdCSRT = 1;
    escritor.CSRT = csrt;
    QString xml = escrever();
    // Read after writing, because generation renews the ID from the document's data. The first
    // three characters are a prefix and do not enter the digest, which covers the secret followed
    // by the key.
    const QString chave = nfe.infNFe.ID.mid(3);
    const QString hash = resumoOpenSSL((csrt + chave).toLatin1());
    ASSERT_EQ(hash.size(), 28);
    EXPECT_EQ(Trecho(xml, u"infRespTec"_s),
              u"<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte</xContato><email>suporte@kivo.com.br</email>"
              "<fone>551140040000</fone><idCSRT>01</idCSRT><hashCSRT>"_s + hash + u"</hashCSRT></infRespTec>"_s);
    EXPECT_EQ(schema(xml), QString());
    // The secret itself is written nowhere.
    EXPECT_FALSE(xml.contains(csrt));
    EXPECT_FALSE(alertas().contains(csrt));

    // Another key, another digest.
    nfe.Ide.nNF = 4568;
    xml = escrever();
    EXPECT_FALSE(xml.contains(hash));
    EXPECT_TRUE(xml.contains(resumoOpenSSL((csrt + nfe.infNFe.ID.mid(3)).toLatin1())));

    // The secret is still set; an identifier of zero is enough to leave out both elements.
    escritor.IdCSRT = 0;
    xml = escrever();
    EXPECT_FALSE(xml.contains(u"<idCSRT>"_s));
    EXPECT_FALSE(xml.contains(u"<hashCSRT>"_s));

    // Only from 4.00.
    nfe.infNFe.Versao = 3.10;
    EXPECT_FALSE(escrever().contains(u"<infRespTec>"_s));
}

TEST_F(TNFeWFechamentoTest, Intermediador)
{
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
    nfe.infIntermed.CNPJ = u"11222333000181"_s;
    nfe.infIntermed.idCadIntTran = u"loja-bom-preco"_s;
    const QString xml = escrever();
    // The expected text includes the tags on both sides, since the group has to stand between the
    // payments and the additional information.
    EXPECT_TRUE(xml.contains(u"</pag><infIntermed><CNPJ>11222333000181</CNPJ><idCadIntTran>loja-bom-preco</idCadIntTran>"
                             "</infIntermed><infAdic>"_s));
    EXPECT_EQ(schema(xml), QString());
}

}  // namespace
