// The NF-e writer: the frame, the access key, the header groups, the date-times, the texts and the
// alerts.
#include "FixturesNFe.h"
#include "ImpressaoQt.h"
#include "ValidacaoSchema.h"

#include "dfe/ENexoDFeException.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TBuscaMunicipio.h"
#include "nfe/model/TNFeW.h"
#include "platform/Clock.h"

#include <QDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

const QString ns = u"http://www.portalfiscal.inf.br/nfe"_s;

// The tests share one pattern: change the filled document, run the writer, then look at the text,
// the alerts and the values the writer puts back into the document. The time zone settings and the
// clock live outside the fixture, so both have to be restored after each test.
class TNFeWTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Offsets follow the issuer's state here, so the expected date-times do not depend on the
        // zone of the machine that runs the tests.
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
        PreencherNFCe(nfe);
    }
    void TearDown() override
    {
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema);
        // Some tests freeze the clock. Without this reset the frozen time would carry over into
        // the tests that follow.
        Clock::reset();
    }

    // Runs the writer once and returns the whole text. The success flag stays in resultado, so a
    // test that cares about it must check it before the next call overwrites it.
    QString escrever()
    {
        resultado = escritor.GerarXml();
        return escritor.Gerador.ArquivoFormatoXML;
    }
    QStringList alertas() const { return escritor.Gerador.ListaDeAlertas; }
    // Matches part of an alert, so a test can leave out the leading TAG part. Tests that need the
    // exact wording call contains on the list from alertas(), which compares whole entries.
    bool algumAlerta(const QString &trecho) const
    {
        for (const QString &alerta : escritor.Gerador.ListaDeAlertas) {
            if (alerta.contains(trecho))
                return true;
        }
        return false;
    }

    TNFe nfe;
    // Must stay declared after nfe, because members are built in declaration order and the writer
    // is tied to that object. Changes made to nfe after construction show up in the next run, so
    // the tests need no new writer.
    TNFeW escritor{nfe};
    bool resultado = false;
};

TEST_F(TNFeWTest, MolduraNumaLinhaSemDeclaracao)
{
    const QString xml = escrever();
    EXPECT_TRUE(resultado) << alertas().join(u'\n').toStdString();
    EXPECT_TRUE(xml.startsWith(u"<NFe xmlns=\""_s + ns + u"\"><infNFe versao=\"4.00\" Id=\"NFe"_s)) << xml.left(120).toStdString();
    EXPECT_FALSE(xml.contains(u"<?xml"_s));
    EXPECT_FALSE(xml.contains(u'\n'));
    EXPECT_TRUE(xml.endsWith(u"</Signature></NFe>"_s));
    // The supplementary group comes after infNFe and before the signature.
    const qsizetype fimInf = xml.indexOf(u"</infNFe>"_s);
    // indexOf gives -1 for a missing element, so a text without the supplementary group fails the
    // first comparison below and one without the signature fails the second.
    const qsizetype supl = xml.indexOf(u"<infNFeSupl>"_s);
    const qsizetype assinatura = xml.indexOf(u"<Signature"_s);
    EXPECT_LT(fimInf, supl);
    EXPECT_LT(supl, assinatura);
    // The ID is "NFe" plus the 44 digits of the key. mid(3) drops the prefix, so the file name
    // begins with the bare key.
    EXPECT_EQ(escritor.ObterNomeArquivo(), nfe.infNFe.ID.mid(3) + u"-nfe.xml"_s);
}

TEST_F(TNFeWTest, ChaveConferidaAMaoComDigitoECodigoGuardados)
{
    escrever();
    // 35 (SP) 2405 06157250000116 65 001 000000123 1 12345670, then the check digit.
    const QString corpo = u"3524050615725000011665001000000123112345670"_s;
    // Worked by hand: with weights 2 to 9 repeating from the right, the 43 digits add up to 533.
    // The remainder by 11 is 5, and 11 - 5 gives 6. ASSERT stops here if the helper disagrees,
    // since the checks below rest on that digit.
    ASSERT_EQ(DigitoMod11(corpo), 6);
    EXPECT_EQ(nfe.infNFe.ID, u"NFe"_s + corpo + u'6');
    EXPECT_EQ(nfe.Ide.cDV, 6);
    EXPECT_EQ(nfe.Ide.cNF, 12345670);
    const QString xml = escritor.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u"<cNF>12345670</cNF>"_s));
    EXPECT_TRUE(xml.contains(u"<cDV>6</cDV>"_s));
    EXPECT_TRUE(xml.contains(u"<Reference URI=\"#"_s + nfe.infNFe.ID + u"\">"_s));
    // The signature must point at the signed element, so its URI is "#" followed by the same ID,
    // both in the text and in the document.
    EXPECT_EQ(nfe.signature.URI, u"#"_s + nfe.infNFe.ID);
}

TEST_F(TNFeWTest, CodigoSorteadoUmaVezEGuardado)
{
    // Zero means no code was chosen yet, and the writer then draws one.
    nfe.Ide.cNF = 0;
    nfe.Ide.nNF = 12345678;
    const QString primeiro = escrever();
    const int codigo = nfe.Ide.cNF;
    EXPECT_NE(codigo, 0);
    // The document number has eight digits, as many as the code has in the key. The drawn code
    // must not simply repeat it.
    EXPECT_NE(codigo, nfe.Ide.nNF);
    const QString chave = nfe.infNFe.ID.mid(3);
    // Without the prefix the key holds state (2), year and month (4), CNPJ (14), model (2), series
    // (3), number (9), emission type (1) and then the code. The code therefore starts at index 35
    // and fills eight places, with zeros on the left when it is shorter.
    EXPECT_EQ(chave.mid(35, 8), QString::number(codigo).rightJustified(8, u'0'));
    EXPECT_EQ(DigitoMod11(chave.left(43)), chave.right(1).toInt());
    // A second run must give the same text. The code was stored in cNF, so it is no longer zero
    // and no new one is drawn; otherwise each run would change the key.
    EXPECT_EQ(escrever(), primeiro);
    EXPECT_EQ(nfe.Ide.cNF, codigo);
}

TEST_F(TNFeWTest, AvulsaPoeSeuCNPJNaChave)
{
    // When this group carries a CNPJ, that CNPJ takes the issuer's place in the key.
    nfe.Avulsa.CNPJ = u"11222333000181"_s;
    nfe.Avulsa.xOrgao = u"SEFAZ"_s;
    nfe.Avulsa.matr = u"123"_s;
    nfe.Avulsa.xAgente = u"Agente"_s;
    nfe.Avulsa.UF = u"SP"_s;
    nfe.Avulsa.repEmi = u"DRT-1"_s;
    nfe.Avulsa.vDAR = moeda("12.5");
    nfe.Avulsa.dEmi = QDate(2024, 5, 9);
    const QString xml = escrever();
    // The CNPJ starts at 9: three letters of prefix, two digits of state and four of year and
    // month.
    EXPECT_EQ(nfe.infNFe.ID.mid(9, 14), u"11222333000181"_s);
    EXPECT_EQ(Trecho(xml, u"avulsa"_s),
              u"<avulsa><CNPJ>11222333000181</CNPJ><xOrgao>SEFAZ</xOrgao><matr>123</matr><xAgente>Agente</xAgente>"
              "<UF>SP</UF><dEmi>2024-05-09</dEmi><vDAR>12.50</vDAR><repEmi>DRT-1</repEmi></avulsa>"_s);
}

TEST_F(TNFeWTest, NumeroMaiorQueOCampoDaChaveEhAlertado)
{
    // Ten digits, one more than the nine the key reserves for the number. Two alerts are expected,
    // one from building the key (A03) and one from writing the field itself (B08).
    nfe.Ide.nNF = 1234567890;
    escrever();
    EXPECT_FALSE(resultado);
    EXPECT_TRUE(algumAlerta(u"ID:A03/Id(Chave de Acesso) - Valor não cabe na chave de acesso: nNF [1234567890]."_s))
        << alertas().join(u'\n').toStdString();
    EXPECT_TRUE(algumAlerta(u"ID:B08/nNF(Numero do Documento Fiscal) - Tamanho maior que o máximo permitido [1234567890]."_s));
}

struct CasoFuso {
    int cUF;
    QDate data;
    const char16_t *offset;
};

// Checks the offset for a state code on a given day. The date is part of each case because the
// same state changes offset in the former summer time: SP is -03:00 in May 2018 terms but -02:00
// on 2018-12-10.
TEST_F(TNFeWTest, DataHoraComOFusoDoEstado)
{
    const CasoFuso casos[] = {
        {12, QDate(2024, 5, 10), u"-05:00"},  // AC
        {13, QDate(2024, 5, 10), u"-04:00"},  // AM
        {51, QDate(2024, 5, 10), u"-04:00"},  // MT
        {35, QDate(2024, 5, 10), u"-03:00"},  // SP
        {29, QDate(2024, 5, 10), u"-03:00"},  // BA
        {53, QDate(2024, 5, 10), u"-03:00"},  // DF
        {91, QDate(2018, 12, 10), u"-02:00"}, // counts as DF, in the former summer time
        {35, QDate(2018, 12, 10), u"-02:00"}, // SP in the former summer time
        {51, QDate(2018, 12, 10), u"-03:00"}, // MT in the former summer time
        {13, QDate(2018, 12, 10), u"-04:00"}, // AM never had it
        {29, QDate(2018, 12, 10), u"-03:00"}, // BA not in the list
        {35, QDate(2019, 12, 10), u"-03:00"}, // no season from 2019 on
        {99, QDate(2018, 12, 10), u"-03:00"}, // no state
    };
    for (const CasoFuso &caso : casos) {
        nfe.Ide.cUF = caso.cUF;
        // The date-time has no explicit zone, and its wall time is kept as it stands. Each case
        // expects 14:30:00 whatever the state, and only the offset after it differs.
        nfe.Ide.dEmi = QDateTime(caso.data, QTime(14, 30, 0));
        const QString xml = escrever();
        const QString esperado = caso.data.toString(u"yyyy-MM-dd"_s) + u"T14:30:00"_s + QString::fromUtf16(caso.offset);
        EXPECT_EQ(Trecho(xml, u"dhEmi"_s), u"<dhEmi>"_s + esperado + u"</dhEmi>"_s) << "cUF " << caso.cUF;
    }
}

TEST_F(TNFeWTest, DataHoraComFusoManualOuDoSistema)
{
    FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    FusoHorarioDocumentos().setTimeZoneStr(u"-02:00"_s);
    // The document is from SP, which would give -03:00 by state. Getting -02:00 shows that the
    // manual setting wins.
    EXPECT_EQ(Trecho(escrever(), u"dhEmi"_s), u"<dhEmi>2024-05-10T14:30:00-02:00</dhEmi>"_s);

    FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema);
    // In system mode the offset comes from the clock's zone, here -04:00 for Manaus. The clock's
    // own 09:00 plays no part, as the document keeps its 14:30.
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(9, 0), QTimeZone("America/Manaus")));
    EXPECT_EQ(Trecho(escrever(), u"dhEmi"_s), u"<dhEmi>2024-05-10T14:30:00-04:00</dhEmi>"_s);
}

TEST(FusoHorario, AntigoHorarioDeVerao)
{
    // Most seasons are tested in pairs, the day before a change and the day of the change. The
    // first day already counts as summer time and the last Sunday no longer does: 2018-02-17 is
    // in, 2018-02-18 is out.
    const std::pair<QDate, bool> dias[] = {
        {QDate(2017, 10, 14), false}, {QDate(2017, 10, 15), true},  // third Sunday of October
        {QDate(2018, 2, 17), true},   {QDate(2018, 2, 18), false},  // third Sunday of February
        {QDate(2012, 2, 25), true},   {QDate(2012, 2, 26), false},  // Carnival on the 19th: a week later
        {QDate(2018, 11, 3), false},  {QDate(2018, 11, 4), true},   // 2018 began in November
        {QDate(2019, 2, 16), true},   {QDate(2019, 2, 17), false},
        {QDate(2019, 10, 20), false}, {QDate(2020, 1, 10), false},  // abolished
        {QDate(2016, 7, 1), false},
    };
    for (const auto &[dia, verao] : dias)
        EXPECT_EQ(HorarioDeVeraoBrasil(dia), verao) << dia.toString(Qt::ISODate).toStdString();
    // The state's letters may be in lower case. On this January day SP moves from -03:00 to -02:00
    // and MS from -04:00 to -03:00, while RR keeps -04:00 because it takes no part.
    EXPECT_EQ(OffsetDaUF(u"sp"_s, QDate(2018, 1, 5)), u"-02:00"_s);
    EXPECT_EQ(OffsetDaUF(u"RR"_s, QDate(2018, 1, 5)), u"-04:00"_s);
    EXPECT_EQ(OffsetDaUF(u"MS"_s, QDate(2018, 1, 5)), u"-03:00"_s);
    EXPECT_EQ(SiglaUFParaFuso(90), u"DF"_s);
    // A code that matches no state gives an empty text rather than a default state.
    EXPECT_EQ(SiglaUFParaFuso(0), QString());
    EXPECT_EQ(DataHoraSemOffset(QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5))), u"2010-01-02T03:04:05"_s);
}

TEST(FusoHorario, AgoraNoFusoConfigurado)
{
    // Noon in São Paulo is 15:00 UTC, and the expected hours below follow from that: 10:00 at
    // -05:00 for AC and 16:00 at +01:00.
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(12, 0), QTimeZone("America/Sao_Paulo")));
    TTimeZoneConf conf;
    // A new configuration starts in system mode, so the state passed in is ignored and the clock's
    // noon comes back unchanged.
    EXPECT_EQ(DataHoraNoFusoConfigurado(conf, u"AC"_s).time(), QTime(12, 0));
    conf.setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
    EXPECT_EQ(DataHoraNoFusoConfigurado(conf, u"AC"_s).time(), QTime(10, 0));
    conf.setModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    conf.setTimeZoneStr(u"+01:00"_s);
    EXPECT_EQ(DataHoraNoFusoConfigurado(conf, u"AC"_s).time(), QTime(16, 0));
    // This test does not use the fixture, so no TearDown resets the clock for it.
    Clock::reset();
}

// Writes the same document as 2.0, 3.10 and 4.00 to pin down which identification fields each
// layout has and where the references go: right after cMunFG in 2.0, at the end of the group in
// 3.10.
TEST_F(TNFeWTest, IdentificacaoNasVersoesAntigas)
{
    nfe.Ide.dSaiEnt = QDateTime(QDate(2024, 5, 11), QTime(8, 0));
    // The 30 seconds differ from the time in dSaiEnt, so the expected 08:00:30 proves that the
    // hour is taken from this field.
    nfe.Ide.hSaiEnt = QTime(8, 0, 30);
    nfe.Ide.NFref.New().refNFeSig = QString(44, u'1');
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;

    nfe.infNFe.Versao = 2.0;
    QString ide = Trecho(escrever(), u"ide"_s);
    EXPECT_TRUE(ide.contains(u"<indPag>0</indPag><mod>65</mod>"_s)) << ide.toStdString();
    EXPECT_TRUE(ide.contains(u"<dEmi>2024-05-10</dEmi><dSaiEnt>2024-05-11</dSaiEnt><hSaiEnt>08:00:30</hSaiEnt><tpNF>"_s))
        << ide.toStdString();
    EXPECT_TRUE(ide.contains(u"<cMunFG>3550308</cMunFG><NFref>"_s));
    // None of these tags may appear in 2.0. indIntermed is filled in above, so its absence comes
    // from the version and not from an empty value.
    for (const char16_t *tag : {u"<idDest>", u"<indFinal>", u"<indPres>", u"<dhEmi>", u"<indIntermed>"})
        EXPECT_FALSE(ide.contains(QString::fromUtf16(tag))) << QString::fromUtf16(tag).toStdString();

    nfe.infNFe.Versao = 3.10;
    ide = Trecho(escrever(), u"ide"_s);
    EXPECT_TRUE(ide.contains(u"<indPag>0</indPag>"_s));
    EXPECT_TRUE(ide.contains(u"<dhEmi>2024-05-10T14:30:00-03:00</dhEmi><tpNF>"_s));  // no dhSaiEnt for model 65
    EXPECT_FALSE(ide.contains(u"<indIntermed>"_s));
    EXPECT_TRUE(ide.endsWith(u"</NFref></ide>"_s));

    nfe.infNFe.Versao = 4.0;
    ide = Trecho(escrever(), u"ide"_s);
    EXPECT_FALSE(ide.contains(u"<indPag>"_s));
    // A value of 0 is a real answer here and is written, not treated as missing.
    EXPECT_TRUE(ide.contains(u"<indPres>1</indPres><indIntermed>0</indIntermed><procEmi>"_s));
}

TEST_F(TNFeWTest, ContingenciaComDataEJustificativa)
{
    nfe.Ide.tpEmis = TTipoEmissao::teOffLine;
    nfe.Ide.dhCont = QDateTime(QDate(2024, 5, 10), QTime(14, 0));
    nfe.Ide.xJust = u"Falha de comunicação com a SEFAZ"_s;
    const QString ide = Trecho(escrever(), u"ide"_s);
    EXPECT_TRUE(ide.contains(u"<verProc>KIVO PDV 1.0</verProc><dhCont>2024-05-10T14:00:00-03:00</dhCont>"
                             "<xJust>Falha de comunicacao com a SEFAZ</xJust></ide>"_s))
        << ide.toStdString();
    // The emission type sits at index 34 of the key, which is 37 with the prefix. Offline
    // contingency puts a 9 there.
    EXPECT_EQ(nfe.infNFe.ID.mid(37, 1), u"9"_s);
}

TEST_F(TNFeWTest, DestinatarioDaNFCeSoQuandoIdentificado)
{
    EXPECT_TRUE(Trecho(escrever(), u"dest"_s).isEmpty());

    // The foreign state alone is enough for the group to appear, even with no CPF or CNPJ.
    nfe.Dest.EnderDest.UF = u"EX"_s;
    EXPECT_FALSE(Trecho(escrever(), u"dest"_s).isEmpty());

    // Starts again from an empty recipient, so that the foreign state set above cannot influence
    // the next result.
    nfe.Dest = TDest();
    nfe.Dest.CNPJCPF = u"123.456.789-09"_s;
    nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    // The punctuation is removed and the eleven digits select CPF instead of CNPJ. No name was
    // given, yet the fixed homologation text is written, and with no address filled in there is no
    // enderDest.
    EXPECT_EQ(Trecho(escrever(), u"dest"_s),
              u"<dest><CPF>12345678909</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
              "<indIEDest>9</indIEDest></dest>"_s);

    // In production the recipient's own name is used again, with its accents removed.
    nfe.Ide.tpAmb = TTipoAmbiente::taProducao;
    nfe.Dest.xNome = u"José da Silva"_s;
    EXPECT_TRUE(Trecho(escrever(), u"dest"_s).contains(u"<xNome>Jose da Silva</xNome>"_s));
}

TEST_F(TNFeWTest, DestinatarioDaNFeSempreComEndereco)
{
    TNFe nfe55;
    PreencherNFe55(nfe55);
    TNFeW w(nfe55);
    nfe55.Dest.IE = u"ISENTO"_s;
    nfe55.Dest.indIEDest = TindIEDest::inContribuinte;
    w.GerarXml();
    const QString dest = Trecho(w.Gerador.ArquivoFormatoXML, u"dest"_s);
    EXPECT_TRUE(dest.startsWith(u"<dest><CNPJ>12345678000195</CNPJ><xNome>Distribuidora Minas Gerais S/A</xNome><enderDest>"_s))
        << dest.toStdString();
    EXPECT_TRUE(dest.contains(u"</enderDest><indIEDest>1</indIEDest><IE>ISENTO</IE><email>"_s));

    // Before 3.10 no indicator is written, and the document takes "contributor".
    nfe55.infNFe.Versao = 3.0;
    // Set to the opposite value on purpose, so the last check proves that the writer changed the
    // document and did not just find the value there.
    nfe55.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    w.GerarXml();
    EXPECT_FALSE(w.Gerador.ArquivoFormatoXML.contains(u"<indIEDest>"_s));
    EXPECT_EQ(nfe55.Dest.indIEDest, TindIEDest::inContribuinte);
}

TEST_F(TNFeWTest, InscricoesEnderecoDoEmitente)
{
    nfe.Emit.IE = u"12.345.678"_s;
    nfe.Emit.EnderEmit.cPais = 1234;  // always written as Brazil
    nfe.Emit.EnderEmit.CEP = 1310100;
    QString emitente = Trecho(escrever(), u"emit"_s);
    // The dots are removed from the registration.
    EXPECT_TRUE(emitente.contains(u"<IE>12345678</IE><CRT>1</CRT>"_s)) << emitente.toStdString();
    // The postcode is held as a number and loses its leading zero, so 1310100 must be padded back
    // to eight digits as 01310100.
    EXPECT_TRUE(emitente.contains(u"<CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone>"_s));

    nfe.Emit.IE = u"ISENTO"_s;
    emitente = Trecho(escrever(), u"emit"_s);
    // The word ISENTO has no digits, and must survive the cleaning that reduces other
    // registrations to digits.
    EXPECT_TRUE(emitente.contains(u"<IE>ISENTO</IE>"_s));

    // With the registrations checked, an invalid one is reported for the issuer's state.
    nfe.Emit.IE = u"123"_s;
    // The check is an option, so it has to be switched on before the run.
    escritor.Opcoes.ValidarInscricoes = true;
    escrever();
    EXPECT_TRUE(algumAlerta(u"ID:C17/IE(Inscrição Estadual) - Conteúdo inválido."_s)) << alertas().join(u'\n').toStdString();
}

TEST_F(TNFeWTest, AlertasNoFormatoDoEscritor)
{
    nfe.Ide.cUF = 99;
    // One character over the limit of 60. The alert repeats the whole value in brackets.
    nfe.Emit.xNome = QString(61, u'X');
    const QString xml = escrever();
    EXPECT_FALSE(resultado);
    EXPECT_TRUE(alertas().contains(u"TAG:<ide> ID:B02/cUF(Código IBGE da UF) - Conteúdo inválido."_s))
        << alertas().join(u'\n').toStdString();
    EXPECT_TRUE(alertas().contains(u"TAG:<emit> ID:C03/xNome(Razão social ou Nome) - Tamanho maior que o máximo permitido ["_s
                                   + QString(61, u'X') + u"]."_s));
    // The text is complete all the same.
    EXPECT_TRUE(xml.endsWith(u"</NFe>"_s));
    // The invalid code is reported but still written as it was given. Callers must look at the
    // result or the alerts, because the text alone does not show the problem.
    EXPECT_TRUE(xml.contains(u"<cUF>99</cUF>"_s));
}

TEST_F(TNFeWTest, LimitesDeRepeticaoSoAlertam)
{
    // Eleven entries where ten are allowed, and below 1000 where 999 are allowed: one too many in
    // each case. Nothing is cut off, so the counts in the text stay at 11 and 1000.
    for (int i = 0; i < 11; ++i)
        nfe.autXML.New().CNPJCPF = u"11222333000181"_s;
    for (int i = 0; i < 1000; ++i)
        nfe.Ide.NFref.New().refNFeSig = QString(44, u'2');
    const QString xml = escrever();
    EXPECT_EQ(xml.count(u"<autXML>"_s), 11);
    EXPECT_EQ(xml.count(u"<NFref>"_s), 1000);
    EXPECT_TRUE(alertas().contains(
        u"TAG: ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10."_s))
        << alertas().join(u'\n').toStdString();
    EXPECT_TRUE(alertas().contains(u"TAG:<ide> ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de ocorrências "
                                   "maior que o máximo permitido - Máximo 999."_s));
}

TEST_F(TNFeWTest, DocumentosReferenciados)
{
    nfe.Ide.NFref.New();  // nothing filled: an empty group
    TNFrefCollectionItem &nf = nfe.Ide.NFref.New();
    nf.RefNF.cUF = 35;
    // Month 13 does not exist. The value is written unchanged and raises the period alert checked
    // below.
    nf.RefNF.AAMM = u"2413"_s;
    nf.RefNF.CNPJ = u"06.157.250/0001-16"_s;
    nf.RefNF.modelo = 2;
    nf.RefNF.serie = 1;
    nf.RefNF.nNF = 77;
    TNFrefCollectionItem &ecf = nfe.Ide.NFref.New();
    ecf.RefECF.modelo = TECFModRef::ECFModRef2D;
    ecf.RefECF.nECF = u"5"_s;
    ecf.RefECF.nCOO = u"123"_s;
    // Given with its "NFe" prefix, which the writer must drop to leave the 44 digits. The last
    // digit, 6, is the right check digit for the rest, so no B13 alert may appear.
    nfe.Ide.NFref.New().refNFe = u"NFe35240506157250000116650010000001231123456706"_s;

    const QString xml = escrever();
    EXPECT_EQ(Trecho(xml, u"NFref"_s, 1), u"<NFref></NFref>"_s);
    // The number in the call picks the occurrence, counted from 1. The model is padded to two
    // digits, so 2 becomes 02.
    EXPECT_EQ(Trecho(xml, u"NFref"_s, 2),
              u"<NFref><refNF><cUF>35</cUF><AAMM>2413</AAMM><CNPJ>06157250000116</CNPJ><mod>02</mod><serie>1</serie>"
              "<nNF>77</nNF></refNF></NFref>"_s);
    // The printer number is padded to three digits and the receipt counter to six: 5 becomes 005
    // and 123 becomes 000123.
    EXPECT_EQ(Trecho(xml, u"NFref"_s, 3),
              u"<NFref><refECF><mod>2D</mod><nECF>005</nECF><nCOO>000123</nCOO></refECF></NFref>"_s);
    EXPECT_EQ(Trecho(xml, u"NFref"_s, 4),
              u"<NFref><refNFe>35240506157250000116650010000001231123456706</refNFe></NFref>"_s);
    EXPECT_TRUE(algumAlerta(u"ID:B16/AAMM(Ano e Mês) - Periodo inválido."_s)) << alertas().join(u'\n').toStdString();
    EXPECT_FALSE(algumAlerta(u"Modelo de documento inválido"_s));  // model 2 is accepted from 4.00
    EXPECT_FALSE(algumAlerta(u"ID:B13/"_s));                         // the key checks

    nfe.infNFe.Versao = 3.10;
    escrever();
    EXPECT_TRUE(algumAlerta(u"ID:B18/mod(Modelo do Documento Fiscal) - Modelo de documento inválido."_s));
}

TEST_F(TNFeWTest, QRCodeEEnderecoDeConsultaEscapados)
{
    // Contains "?p=", so the text is written with escapes instead of CDATA. The &, < and > are
    // there to need escaping.
    nfe.infNFeSupl.qrCode = u"https://exemplo.gov.br/qr?p="_s + QString(44, u'3') + u"|2|2|1|ABC&x=<1>|"_s
                          + QString(40, u'F');
    nfe.infNFeSupl.urlChave = u"https://exemplo.gov.br/consulta?a=1&b=2"_s;
    QString xml = escrever();
    EXPECT_TRUE(xml.contains(u"|ABC&amp;x=&lt;1&gt;|"_s)) << Trecho(xml, u"qrCode"_s).toStdString();
    EXPECT_TRUE(xml.contains(u"<urlChave>https://exemplo.gov.br/consulta?a=1&amp;b=2</urlChave>"_s));
    QXmlStreamReader leitor(xml);
    QString qrLido;
    // Reads to the end even after the element is found, so that hasError covers the whole
    // document. The text read back must equal the original, which proves that the escaping loses
    // nothing.
    while (!leitor.atEnd()) {
        if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == u"qrCode"_s)
            qrLido = leitor.readElementText();
    }
    EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
    EXPECT_EQ(qrLido, nfe.infNFeSupl.qrCode);

    // Without "?p=" the text goes in CDATA, whose end mark cannot close it early.
    nfe.infNFeSupl.qrCode = u"chNFe="_s + QString(44, u'3') + u"&nVersao=100&x=]]>&"_s + QString(60, u'A');
    xml = escrever();
    EXPECT_TRUE(Trecho(xml, u"qrCode"_s).startsWith(u"<qrCode><![CDATA[chNFe="_s));
    QXmlStreamReader outro(xml);
    while (!outro.atEnd()) {
        if (outro.readNext() == QXmlStreamReader::StartElement && outro.name() == u"qrCode"_s)
            qrLido = outro.readElementText();
    }
    EXPECT_FALSE(outro.hasError()) << outro.errorString().toStdString();
    // qrLido still holds the first code, which differs from this one, so the check also fails if
    // the second text has no qrCode element.
    EXPECT_EQ(qrLido, nfe.infNFeSupl.qrCode);

    // urlChave only from 4.00, the group only with a QR code.
    nfe.infNFe.Versao = 3.10;
    EXPECT_FALSE(escrever().contains(u"<urlChave>"_s));
    nfe.infNFeSupl.qrCode.clear();
    EXPECT_FALSE(escrever().contains(u"<infNFeSupl>"_s));
}

TEST_F(TNFeWTest, AssinaturaConformeAOpcao)
{
    // With the default option, a document that holds signature data gets its signature written
    // once. After the data is cleared, none is written.
    EXPECT_EQ(Ocorrencias(escrever(), u"Signature"_s), 1);

    nfe.signature = TSignature();
    EXPECT_EQ(Ocorrencias(escrever(), u"Signature"_s), 0);

    escritor.Opcoes.GerarTagAssinatura = TTagAssinatura::taSempre;
    const QString assinatura = Trecho(escrever(), u"Signature"_s);
    // This option writes the group even with nothing in it, leaving the digest and the value as
    // empty elements.
    EXPECT_TRUE(assinatura.contains(u"<DigestValue></DigestValue>"_s)) << assinatura.toStdString();
    EXPECT_TRUE(assinatura.contains(u"<SignatureValue></SignatureValue>"_s));

    escritor.Opcoes.GerarTagAssinatura = TTagAssinatura::taSomenteParaNaoAssinada;
    EXPECT_EQ(Ocorrencias(escrever(), u"Signature"_s), 1);
    // Filling in the digest is enough for the document to count as signed, and this option then
    // leaves the group out.
    nfe.signature.DigestValue = u"AAAA"_s;
    EXPECT_EQ(Ocorrencias(escrever(), u"Signature"_s), 0);

    escritor.Opcoes.GerarTagAssinatura = TTagAssinatura::taNunca;
    // The assignment returns nfe itself, so the same object is refilled and the writer still sees
    // it. The signature data is back, so its absence can only come from the option.
    PreencherNFCe(nfe = TNFe());
    EXPECT_EQ(Ocorrencias(escrever(), u"Signature"_s), 0);
}

TEST_F(TNFeWTest, ProtocoloEnvolveEmNfeProcValido)
{
    nfe.procNFe.tpAmb = TTipoAmbiente::taHomologacao;
    nfe.procNFe.verAplic = u"SP_NFCE_PL_009_V400"_s;
    nfe.procNFe.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5));
    nfe.procNFe.nProt = u"135240000012345"_s;
    nfe.procNFe.digVal = u"AAAA"_s;
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = u"Autorizado o uso da NF-e"_s;
    // The first run is needed only to fill in the ID, from which the protocol takes its key. The
    // second run writes the text that is checked.
    QString xml = escrever();
    nfe.procNFe.chNFe = nfe.infNFe.ID.mid(3);
    xml = escrever();
    EXPECT_TRUE(xml.startsWith(u"<nfeProc versao=\"4.00\" xmlns=\""_s + ns + u"\"><NFe xmlns=\""_s + ns + u"\">"_s));
    EXPECT_TRUE(xml.endsWith(u"</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>"_s
                             + nfe.procNFe.chNFe
                             + u"</chNFe><dhRecbto>2024-05-10T14:30:05-03:00</dhRecbto><nProt>135240000012345</nProt>"
                               "<digVal>AAAA</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                               "</infProt></protNFe></nfeProc>"_s))
        << xml.right(400).toStdString();

    // An empty text means that the schema found no error.
    EXPECT_EQ(ValidarComLibxml2(xml, QDir(PastaSchemasNFe()).filePath(u"procNFe_v4.00.xsd"_s)), QString());

    nfe.procNFe.xMsg = u"Mensagem & aviso"_s;
    xml = escrever();
    // The message code was not set and is written as 0 along with the message. Neither element
    // appeared in the previous text, which had no message.
    EXPECT_TRUE(xml.contains(u"</xMotivo><cMsg>0</cMsg><xMsg>Mensagem &amp; aviso</xMsg></infProt>"_s));

    // Before 3.10 the receipt time has no offset.
    nfe.infNFe.Versao = 3.0;
    EXPECT_TRUE(escrever().contains(u"<dhRecbto>2024-05-10T14:30:05</dhRecbto>"_s));
}

TEST_F(TNFeWTest, TextosNormalizadosMedidosEmCaracteres)
{
    nfe.Ide.natOp = u"  Venda   de\r\nmercadoria & <serviço>  \"já\" 'ok'\nfim  "_s;
    QString xml = escrever();
    // Blanks at the ends go, runs of blanks become one, and each line break becomes a semicolon,
    // with CR LF counting as one break. Accents are removed and the five XML special characters
    // are escaped.
    EXPECT_EQ(Trecho(xml, u"natOp"_s),
              u"<natOp>Venda de;mercadoria &amp; &lt;servico&gt; &quot;ja&quot; &#39;ok&#39;;fim</natOp>"_s);

    // Sizes count characters, not the bytes of their UTF-8 form.
    nfe.Emit.xNome = QString(60, u'ç');
    escrever();
    // Sixty letters take 120 bytes in UTF-8. Counting bytes would wrongly report the name as too
    // long.
    EXPECT_FALSE(algumAlerta(u"ID:C03/"_s)) << alertas().join(u'\n').toStdString();

    // Characters the schema's texts refuse become blanks, and say so.
    nfe.Emit.xNome = u"Loja – Café € 😀 Ltda"_s;
    xml = escrever();
    // The dash, the euro sign and the emoji each turn into blanks, which are then joined with
    // their neighbours, so no double blanks remain.
    EXPECT_EQ(Trecho(xml, u"xNome"_s), u"<xNome>Loja Cafe Ltda</xNome>"_s);
    EXPECT_TRUE(algumAlerta(u"ID:C03/xNome(Razão social ou Nome) - Caracteres não suportados substituídos por espaço"_s))
        << alertas().join(u'\n').toStdString();

    // Keeping accents keeps Latin-1, never what lies above it.
    escritor.Gerador.Opcoes.RetirarAcentos = false;
    xml = escrever();
    EXPECT_EQ(Trecho(xml, u"xNome"_s), u"<xNome>Loja Café Ltda</xNome>"_s);
    EXPECT_TRUE(algumAlerta(u"ID:C03/xNome(Razão social ou Nome) - Caracteres não suportados substituídos por espaço"_s));
    EXPECT_EQ(ValidarComLibxml2(xml, QDir(PastaSchemasNFe()).filePath(u"nfe_v4.00.xsd"_s)), QString());
}

TEST_F(TNFeWTest, DecimaisDoValorExatoENuncaComSinal)
{
    nfe.Det[0].Prod.vProd = moeda("2.675");
    nfe.Det[0].Prod.vUnCom = decimal("1.33333333335");
    nfe.Det[0].Prod.qCom = moeda("0.00005");
    QString prod = Trecho(escrever(), u"prod"_s);
    // 2.675 has no exact binary form and as a double lies just below the half, which would round
    // to 2.67. The exact decimal gives 2.68.
    EXPECT_TRUE(prod.contains(u"<vProd>2.68</vProd>"_s)) << prod.toStdString();
    EXPECT_TRUE(prod.contains(u"<vUnCom>1.3333333334</vUnCom>"_s));
    // Halves round away from zero. Rounding to the even digit would give 0.0000 here.
    EXPECT_TRUE(prod.contains(u"<qCom>0.0001</qCom>"_s));

    nfe.Det[0].Prod.vDesc = moeda("-1.5");
    prod = Trecho(escrever(), u"prod"_s);
    // A negative amount keeps its sign in the text and raises an alert. The alert shows the value
    // without padding, as -1.5 and not -1.50.
    EXPECT_TRUE(prod.contains(u"<vDesc>-1.50</vDesc>"_s));
    EXPECT_TRUE(algumAlerta(u"ID:I17/vDesc(Valor do desconto) - Valor negativo não permitido [-1.5]."_s))
        << alertas().join(u'\n').toStdString();
}

class TabelaMunicipios : public TBuscaMunicipio {
public:
    int BuscarCodigoMunicipio(const QString &xMun, const QString &UF, const QString &Pasta) override
    {
        pasta = Pasta;
        return xMun == u"Campinas"_s && UF == u"SP"_s ? 3509502 : 0;
    }
    void BuscarMunicipioPorCodigo(int cMun, QString &UF, QString &xMun, const QString &, bool gerarExcecao) override
    {
        // Both outputs are cleared first, so an unknown code leaves them empty when no exception
        // was requested.
        UF.clear();
        xMun.clear();
        if (cMun == 3106200) {
            UF = u"MG"_s;
            xMun = u"Belo Horizonte"_s;
        } else if (gerarExcecao) {
            throw ENexoDFeException(u"Município não encontrado"_s);
        }
    }
    QString pasta;
};

TEST_F(TNFeWTest, MunicipiosNormatizadosPelaTabela)
{
    // The writer receives only a pointer, so the table must live through the runs that use it.
    TabelaMunicipios tabela;
    escritor.BuscaMunicipio = &tabela;
    escritor.Opcoes.NormatizarMunicipios = true;
    escritor.Opcoes.PathArquivoMunicipios = u"/dados/ibge"_s;
    // The two addresses test opposite directions: the issuer has a name and no code, the recipient
    // a code and no name. The writer has to find the missing half of each in the table.
    nfe.Emit.EnderEmit.cMun = 0;
    nfe.Emit.EnderEmit.xMun = u"Campinas"_s;
    nfe.Dest.CNPJCPF = u"12345678909"_s;
    nfe.Dest.EnderDest.xLgr = u"Rua A"_s;
    nfe.Dest.EnderDest.nro = u"1"_s;
    nfe.Dest.EnderDest.xBairro = u"B"_s;
    nfe.Dest.EnderDest.cMun = 3106200;
    QString xml = escrever();
    EXPECT_TRUE(Trecho(xml, u"enderEmit"_s).contains(u"<cMun>3509502</cMun><xMun>Campinas</xMun>"_s));
    EXPECT_TRUE(Trecho(xml, u"enderDest"_s).contains(u"<cMun>3106200</cMun><xMun>Belo Horizonte</xMun><UF>MG</UF>"_s));
    EXPECT_EQ(tabela.pasta, u"/dados/ibge"_s);
    EXPECT_EQ(nfe.Emit.EnderEmit.cMun, 0);  // the document is not changed

    // A foreign address is written as abroad.
    nfe.Dest.EnderDest.cPais = 1600;
    // The recipient's code is still 3106200, but a country other than Brazil takes precedence over
    // it.
    nfe.Dest.EnderDest.xPais = u"CHINA"_s;
    xml = escrever();
    EXPECT_TRUE(Trecho(xml, u"enderDest"_s).contains(u"<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"_s));

    // A failed look-up ends the run.
    nfe.Dest.EnderDest.cPais = 1058;
    // The table does not know this code, and it throws only when asked to. The exception therefore
    // also shows that the writer requests it and lets it pass through.
    nfe.Dest.EnderDest.cMun = 1234567;
    EXPECT_THROW(escritor.GerarXml(), ENexoDFeException);
    escritor.BuscaMunicipio = nullptr;
    // Back to a code the table knows, so that only the missing table can cause this exception.
    nfe.Dest.EnderDest.cMun = 3106200;
    EXPECT_THROW(escritor.GerarXml(), ENexoDFeException);
}

TEST_F(TNFeWTest, RetiradaEEntrega)
{
    nfe.Retirada.CNPJCPF = u"12345678909"_s;
    nfe.Retirada.xLgr = u"Rua da Retirada"_s;
    nfe.Retirada.nro = u"10"_s;
    nfe.Retirada.xBairro = u"Centro"_s;
    nfe.Retirada.cMun = 3550308;
    nfe.Retirada.xMun = u"São Paulo"_s;
    nfe.Retirada.UF = u"SP"_s;
    nfe.Retirada.IE = u"ISENTO"_s;
    // Copied after the pickup address is complete, so only the registration and the street differ
    // between the two.
    nfe.Entrega = nfe.Retirada;
    nfe.Entrega.IE = u"11.22"_s;
    // A street made only of blanks counts as empty and suppresses the whole delivery group,
    // although its other fields are filled in.
    nfe.Entrega.xLgr = u"  "_s;
    QString xml = escrever();
    EXPECT_EQ(Trecho(xml, u"retirada"_s),
              u"<retirada><CPF>12345678909</CPF><xLgr>Rua da Retirada</xLgr><nro>10</nro><xBairro>Centro</xBairro>"
              "<cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><IE>ISENTO</IE></retirada>"_s);
    EXPECT_TRUE(Trecho(xml, u"entrega"_s).isEmpty());
    nfe.Entrega.xLgr = u"Rua da Entrega"_s;
    xml = escrever();
    EXPECT_TRUE(Trecho(xml, u"entrega"_s).endsWith(u"<UF>SP</UF><IE>1122</IE></entrega>"_s));
}

}  // namespace
