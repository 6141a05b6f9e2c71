// NF-e events: the request the batch writes, and sending it to the local tax-authority server over
// mutual TLS after the note was authorised there.
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"
#include "FixturesNFe.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"
#include "ValidacaoSchema.h"

#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/EventoException.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNFeConsulta.h"
#include "nfe/transmission/TNFeEnvEvento.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TWebServices.h"
#include "platform/Clock.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// The demo company's NF-e number 123 of March 2024, with its check digit.
const QString chave = [] {
    const QString digitos = u"3524054785123600010355001000000123112345670"_s;
    return digitos + QString::number(DigitoMod11(digitos));
}();

// A file that cannot be opened gives an empty string, the same as an empty file, so a comparison
// with the expected text fails instead of stopping the test.
QString lerArquivoTEventoNFe(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}

// Shared ground for the writing tests: a fresh batch for each test and the state's time zone in
// force while it runs, so offsets in the XML do not depend on the machine.
class EscritaEventoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
    }
    // Runs after a failed assertion too, so the time zone setting does not leak into later tests.
    void TearDown() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema); }

    // Adds an event with the common fields filled and returns a reference into the batch, so a
    // test can add details before GerarXml and read the id written back afterwards.
    TInfEvento &evento(TTpEvento tipo, int sequencia = 1)
    {
        TInfEvento &e = lote.Evento.New().InfEvento;
        e.tpEvento = tipo;
        e.chNFe = chave;
        e.nSeqEvento = sequencia;
        // Wall time with no offset; the writer adds that of the state, giving
        // 2024-03-05T14:07:09-03:00.
        e.dhEvento = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        return e;
    }

    TEventoNFe lote;
};

TEST_F(EscritaEventoTest, CancellationRequest)
{
    // The batch id shows up twice below: as idLote in the request and as the 7 that opens the file
    // name.
    lote.idLote = 7;
    TInfEvento &cancelamento = evento(TTpEvento::teCancelamento);
    cancelamento.detEvento.nProt = u"135240000012345"_s;
    cancelamento.detEvento.xJust = u"Erro na digitação do valor"_s;
    lote.GerarXml();
    // GerarXml fills in the id: "ID", the type 110111, the 44-digit key and the sequence in two
    // digits, 54 characters in all.
    EXPECT_EQ(cancelamento.id, u"ID110111"_s + chave + u"01"_s);
    // The test sets neither cOrgao nor CNPJ. Their values equal the digits the key holds for state
    // and issuer: 35 at the front and 47851236000103 after the year and month. The accents of
    // xJust are gone in the output.
    EXPECT_EQ(lote.XmlEnvio,
              u"<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>7</idLote>"
              "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID110111"_s
                  + chave
                  + u"01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>47851236000103</CNPJ><chNFe>"_s + chave
                  + u"</chNFe><dhEvento>2024-03-05T14:07:09-03:00</dhEvento><tpEvento>110111</tpEvento>"
                    "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                    "<descEvento>Cancelamento</descEvento><nProt>135240000012345</nProt>"
                    "<xJust>Erro na digitacao do valor</xJust></detEvento></infEvento></evento></envEvento>"_s);
    EXPECT_TRUE(lote.ListaDeAlertas.isEmpty()) << lote.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(lote.ObterNomeArquivo(TTpEvento::teCancelamento), u"7-can-eve.xml"_s);
}

// The details of every other event type, each checked against its own event schema.
struct CasoDetalhe {
    // Shown by SCOPED_TRACE, so a failure tells which row of the table it belongs to.
    const char *nome;
    TTpEvento tipo;
    const char *schema;
    // Document model, 55 or 65, put into the key. The EPEC rows need it, as the same event type
    // has a different detail and schema for each model.
    int modelo;
    // Fills in the detail only; the test sets type, key, sequence and date beforehand.
    std::function<void(TDetEvento &)> preenche;
    // Pieces that must appear in the detail. They catch wrong values and formats that a schema
    // would still accept.
    std::vector<const char *> trechos;
};

QString chaveDoModelo(int modelo)
{
    QString digitos = chave.left(43);
    // The model sits at positions 20 and 21, after state (2), year and month (4) and CNPJ (14).
    // Changing 55 to 65 alters the sum, so the check digit is worked out again.
    digitos.replace(20, 2, QString::number(modelo));
    return digitos + QString::number(DigitoMod11(digitos));
}

// The detail group alone, as the event schemas describe it.
QString detEventoDe(const QString &xml)
{
    // Searched without the closing bracket because the tag has a versao attribute.
    const qsizetype inicio = xml.indexOf(u"<detEvento"_s);
    const qsizetype fim = xml.indexOf(u"</detEvento>"_s);
    // Text without a complete detail group gives an empty string, which the caller asserts
    // against.
    if (inicio < 0 || fim < 0)
        return QString();
    // The 12 is the length of "</detEvento>", so the closing tag is kept in the slice.
    QString det = xml.mid(inicio, fim - inicio + 12);
    // Position 10 is just after "<detEvento". The group inherits its namespace from the elements
    // around it and loses it when cut out, so it must be declared here for the schema to match.
    det.insert(10, u" xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s);
    return det;
}

// Has no offset of its own: the same value is written with -03:00 in the rows for São Paulo and
// with -04:00 in the failed delivery in AM.
const QDateTime momento(QDate(2024, 3, 5), QTime(9, 30, 0));

// Built on the first call and shared by two tests. The read-back test takes row 2 by position, so
// new rows belong after the EPEC of an NF-e or that index must change with them.
const std::vector<CasoDetalhe> &casosDetalhe()
{
    static const std::vector<CasoDetalhe> casos = {
        {"extension request", TTpEvento::tePedProrrog1, "e111500_v1.00.xsd", 55,
         [](TDetEvento &d) {
             d.nProt = u"135240000012345"_s;
             // Quantities are written with two decimals: 2.5 becomes 2.50. Item numbers need not
             // be consecutive, here 1 and 3.
             d.itemPedido = {{1, *Decimal::parse(u"2.5")}, {3, *Decimal::parse(u"1")}};
         },
         {"<itemPedido numItem=\"1\"><qtdeItem>2.50</qtdeItem></itemPedido>", "<itemPedido numItem=\"3\">"}},
        {"extension request cancelled", TTpEvento::teCanPedProrrog1, "e111502_v1.00.xsd", 55,
         [](TDetEvento &d) {
             // Full id of the request being cancelled: "ID", type 111500, the key and sequence 01.
             d.idPedidoCancelado = u"ID111500"_s + chave + u"01"_s;
             d.nProt = u"135240000012346"_s;
         },
         {"<idPedidoCancelado>ID111500"}},
        {"EPEC of an NF-e", TTpEvento::teEPECNFe, "e110140NFe_v1.00.xsd", 55,
         [](TDetEvento &d) {
             d.cOrgaoAutor = 35;
             d.verAplic = u"KIVO-1.0"_s;
             d.dhEmi = momento;
             d.tpNF = TTipoNFe::tnSaida;
             d.IE = u"110042490114"_s;
             // The punctuation of the document is dropped on writing, and its 14 remaining digits
             // select the CNPJ tag. The third value stays empty and leaves no tag.
             d.dest = {u"RJ"_s, u"11.222.333/0001-81"_s, QString(), u"81234567"_s};
             d.vNF = *Currency::parse(u"150.00");
             d.vICMS = *Currency::parse(u"27.00");
             // A zero still has to be written, as <vST>0.00</vST>.
             d.vST = *Currency::parse(u"0");
         },
         {"<dhEmi>2024-03-05T09:30:00-03:00</dhEmi><tpNF>1</tpNF>", "<CNPJ>11222333000181</CNPJ><IE>81234567</IE><vNF>150.00</vNF>",
          "<vST>0.00</vST></dest></detEvento>"}},
        {"EPEC of an NFC-e", TTpEvento::teEPECNFe, "e110140NFCe_v1.00.xsd", 65,
         [](TDetEvento &d) {
             d.cOrgaoAutor = 35;
             d.verAplic = u"KIVO-1.0"_s;
             d.dhEmi = momento;
             d.IE = u"110042490114"_s;
             // Eleven digits once the punctuation is gone, so the tag is CPF. The recipient's IE
             // given here must not appear: the expected text closes dest right after the CPF.
             d.dest = {u"SP"_s, u"123.456.789-09"_s, QString(), u"110042490114"_s};
             d.vNF = *Currency::parse(u"18.90");
             // For model 65 the amounts stand after dest, not inside it, and the detail ends with
             // vICMS: no vST is written.
             d.vICMS = *Currency::parse(u"3.40");
         },
         {"<dest><UF>SP</UF><CPF>12345678909</CPF></dest><vNF>18.90</vNF><vICMS>3.40</vICMS></detEvento>"}},
        {"proof of delivery", TTpEvento::teComprEntregaNFe, "e110130_v1.00.xsd", 55,
         [](TDetEvento &d) {
             d.cOrgaoAutor = 35;
             d.verAplic = u"KIVO-1.0"_s;
             d.dhEntrega = momento;
             d.nDoc = u"12345678909"_s;
             // Written as "Jose da Silva"; the accent is removed as in the other free texts.
             d.xNome = u"José da Silva"_s;
             // Coordinates keep six decimals, the final zero included, and the minus sign.
             d.latGPS = *Decimal::parse(u"-23.550520");
             d.longGPS = *Decimal::parse(u"-46.633308");
             d.hashComprovante = u"2jmj7l5rSw0yVb/vlWAYkK/YBwk="_s;
             d.dhHashComprovante = momento;
         },
         {"<xNome>Jose da Silva</xNome><latGPS>-23.550520</latGPS><longGPS>-46.633308</longGPS>"}},
        {"proof of delivery cancelled", TTpEvento::teCancComprEntregaNFe, "e110131_v1.00.xsd", 55,
         [](TDetEvento &d) {
             d.cOrgaoAutor = 35;
             d.verAplic = u"KIVO-1.0"_s;
             // Cancelling refers to the earlier event by its protocol number alone, not by its id
             // as the extension request does.
             d.nProtEvento = u"135240000012347"_s;
         },
         {"<nProtEvento>135240000012347</nProtEvento>"}},
        {"interested party", TTpEvento::teAtorInteressadoNFe, "e110150_v1.00.xsd", 55,
         [](TDetEvento &d) {
             d.cOrgaoAutor = 35;
             d.tpAutor = TTipoAutor::taEmpresaEmitente;
             d.verAplic = u"KIVO-1.0"_s;
             // Fourteen digits, so the entry is written under a CNPJ tag inside autXML.
             d.autXML = {u"11222333000181"_s};
             // Written as 1 and followed by the conditions text, which this row does not set
             // itself.
             d.tpAutorizacao = TAutorizacao::taPermite;
         },
         {"<autXML><CNPJ>11222333000181</CNPJ></autXML><tpAutorizacao>1</tpAutorizacao><xCondUso>O emitente ou "
          "destinatário da NF-e"}},
        {"failed delivery", TTpEvento::teInsucessoEntregaNFe, "e110192_v1.00.xsd", 55,
         [](TDetEvento &d) {
             d.cOrgaoAutor = 35;
             d.verAplic = u"KIVO-1.0"_s;
             // The state of the attempt decides the offset of dhTentativaEntrega: AM gives -04:00
             // although the key and cOrgaoAutor are of state 35.
             d.UF = u"AM"_s;
             d.dhTentativaEntrega = momento;
             // Written padded to three digits, 002.
             d.nTentativa = 2;
             // Reason 4, "other", comes with the free text in xJustMotivo.
             d.tpMotivo = TtpMotivo::tmOutro;
             d.xJustMotivo = u"Portaria fechada no horário combinado"_s;
             d.hashTentativaEntrega = u"2jmj7l5rSw0yVb/vlWAYkK/YBwk="_s;
             d.dhHashTentativaEntrega = momento;
         },
         {"<dhTentativaEntrega>2024-03-05T09:30:00-04:00</dhTentativaEntrega><nTentativa>002</nTentativa>"
          "<tpMotivo>4</tpMotivo><xJustMotivo>"}},
        {"failed delivery cancelled", TTpEvento::teCancInsucessoEntregaNFe, "e110193_v1.00.xsd", 55,
         [](TDetEvento &d) {
             d.cOrgaoAutor = 35;
             d.verAplic = u"KIVO-1.0"_s;
             d.nProtEvento = u"135240000012348"_s;
         },
         {"<nProtEvento>135240000012348</nProtEvento>"}},
        {"financial reconciliation", TTpEvento::teConcFinanceira, "e110750_v1.00.xsd", 55,
         [](TDetEvento &d) {
             d.verAplic = u"KIVO-1.0"_s;
             TDetPagEvento cartao;
             // Becomes tPag 03. indPag is left at its default, which is written as 0.
             cartao.tPag = TFormaPagamento::fpCartaoCredito;
             cartao.vPag = *Currency::parse(u"150.00");
             // Only the day reaches the XML, 2024-03-05; the time of momento is dropped.
             cartao.dPag = momento;
             cartao.CNPJPag = u"11222333000181"_s;
             cartao.UFPag = u"SP"_s;
             cartao.tBand = TBandeiraCartao::bcMasterCard;
             cartao.cAut = u"A1B2C3"_s;
             TDetPagEvento dinheiro;
             // ipNenhum removes the indPag tag altogether, unlike the default of the card payment.
             dinheiro.indPag = TIndicadorPagamento::ipNenhum;
             // No means of payment is set, and 01 is written. The card fields left empty produce
             // no tags, so the group closes right after dPag.
             dinheiro.vPag = *Currency::parse(u"10.00");
             dinheiro.dPag = momento;
             d.detPag = {cartao, dinheiro};
         },
         {"<detPag><indPag>0</indPag><tPag>03</tPag><vPag>150.00</vPag><dPag>2024-03-05</dPag><CNPJPag>",
          "<detPag><tPag>01</tPag><vPag>10.00</vPag><dPag>2024-03-05</dPag></detPag>"}},
        {"financial reconciliation cancelled", TTpEvento::teCancConcFinanceira, "e110751_v1.00.xsd", 55,
         [](TDetEvento &d) {
             d.verAplic = u"KIVO-1.0"_s;
             d.nProtEvento = u"135240000012349"_s;
         },
         {"<nProtEvento>135240000012349</nProtEvento>"}},
    };
    return casos;
}

TEST_F(EscritaEventoTest, DetailsOfEveryOtherTypeMatchTheirSchemas)
{
    for (const CasoDetalhe &caso : casosDetalhe()) {
        SCOPED_TRACE(caso.nome);
        // A batch of its own for each row, since the fixture's would gather the events of earlier
        // rows.
        TEventoNFe umLote;
        TInfEvento &e = umLote.Evento.New().InfEvento;
        e.tpEvento = caso.tipo;
        e.chNFe = chaveDoModelo(caso.modelo);
        e.nSeqEvento = 1;
        e.dhEvento = momento;
        caso.preenche(e.detEvento);
        umLote.GerarXml();
        const QString det = detEventoDe(umLote.XmlEnvio);
        // Stops here if no detail was written: the schema and fragment checks on an empty string
        // would only hide the cause, so the whole request is printed.
        ASSERT_FALSE(det.isEmpty()) << umLote.XmlEnvio.toStdString();
        // Compared as std::string so that the validator's messages are readable in the failure
        // report.
        EXPECT_EQ(ValidarComLibxml2(det, PastaSchemasNFe() + u'/' + QString::fromLatin1(caso.schema)).toStdString(), std::string())
            << det.toStdString();
        for (const char *trecho : caso.trechos)
            EXPECT_TRUE(det.contains(QString::fromUtf8(trecho))) << trecho << "\n" << det.toStdString();
        // A detail can satisfy its schema and still raise an alert, so both are checked.
        EXPECT_TRUE(umLote.ListaDeAlertas.isEmpty()) << umLote.ListaDeAlertas.join(u'\n').toStdString();
    }
}

TEST_F(EscritaEventoTest, EventFilesReadBackIntoABatch)
{
    // A request written by the batch reads back as the same event.
    const CasoDetalhe &epec = casosDetalhe()[2];
    TEventoNFe escrito;
    TInfEvento &original = escrito.Evento.New().InfEvento;
    original.tpEvento = epec.tipo;
    original.chNFe = chave;
    original.nSeqEvento = 1;
    original.dhEvento = momento;
    epec.preenche(original.detEvento);
    // Must run before original.id is used below, as the id is filled in by the writing.
    escrito.GerarXml();

    TEventoNFe lido;
    ASSERT_TRUE(lido.LerXMLFromString(escrito.XmlEnvio));
    ASSERT_EQ(lido.Evento.Count(), 1);
    const TInfEvento &e = lido.Evento.Items(0).InfEvento;
    EXPECT_EQ(e.id, original.id);
    EXPECT_EQ(e.tpEvento, TTpEvento::teEPECNFe);
    EXPECT_EQ(e.chNFe, chave);
    // The test did not set a CNPJ on the original; the value read comes from the XML.
    EXPECT_EQ(e.CNPJ, u"47851236000103"_s);
    // Read back on the offset written (the state's), with the wall time it was written with.
    const auto comoEscrito = [](const QDateTime &lido) { return QDateTime(lido.date(), lido.time()); };
    // The offset is dropped before comparing, because momento has none; the next check but one
    // makes sure an offset was really read.
    EXPECT_EQ(comoEscrito(e.dhEvento), momento);
    EXPECT_EQ(comoEscrito(e.detEvento.dhEmi), momento);
    EXPECT_EQ(e.dhEvento.timeSpec(), Qt::OffsetFromUTC);
    EXPECT_EQ(e.detEvento.IE, u"110042490114"_s);
    // Returns without the punctuation it was given, since only digits were written.
    EXPECT_EQ(e.detEvento.dest.CNPJCPF, u"11222333000181"_s);
    EXPECT_EQ(e.detEvento.dest.IE, u"81234567"_s);
    EXPECT_EQ(e.detEvento.vNF, *Currency::parse(u"150.00"));
    EXPECT_EQ(e.detEvento.vICMS, *Currency::parse(u"27.00"));
    // The request was not signed, so there is no digest to read.
    EXPECT_TRUE(lido.Evento.Items(0).signature.DigestValue.isEmpty());

    // A processed event brings the authority's answer, pending keys included; a single signed evento
    // brings its signature.
    const QString infEvento = escrito.XmlEnvio.mid(escrito.XmlEnvio.indexOf(u"<infEvento"_s));
    // Rebuilds a single evento from the written request: its infEvento, closing tag included (12
    // characters), followed by a signature group.
    const QString assinado =
        u"<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"_s
        + infEvento.left(infEvento.indexOf(u"</infEvento>"_s) + 12)
        + u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#"_s + original.id
        + u"\"><DigestValue>q1w2e3=</DigestValue></Reference></SignedInfo><SignatureValue>c2lnbg==</SignatureValue>"
          "<KeyInfo><X509Data><X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature></evento>"_s;
    // Holds two infEvento elements, that of the request and that of retEvento. The reader must
    // keep them apart: the first fills InfEvento, the second RetInfEvento.
    const QString processado =
        u"<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"_s + assinado
        + u"<retEvento versao=\"1.00\"><infEvento Id=\"ID135240000000009\"><tpAmb>2</tpAmb><verAplic>SP-1</verAplic>"
          "<cOrgao>91</cOrgao><cStat>136</cStat><xMotivo>Evento registrado &amp; vinculado</xMotivo><chNFe>"_s
        + chave
        + u"</chNFe><tpEvento>110140</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2024-03-05T09:31:00-03:00"
          "</dhRegEvento><nProt>891240000000009</nProt><chNFePend>"_s
        + chaveDoModelo(55) + u"</chNFePend><chNFePend>"_s + chaveDoModelo(65)
        + u"</chNFePend></infEvento></retEvento></procEventoNFe>"_s;
    ASSERT_TRUE(lido.LerXMLFromString(processado));
    // Reading adds to the batch instead of replacing it: the first text gave item 0, this one item
    // 1, and the signed event becomes item 2.
    const TInfEventoCollectionItem &comResposta = lido.Evento.Items(1);
    EXPECT_EQ(comResposta.InfEvento.chNFe, chave);
    EXPECT_EQ(comResposta.RetInfEvento.cStat, 136);
    // The escaped &amp; of the source is a plain & once read.
    EXPECT_EQ(comResposta.RetInfEvento.xMotivo, u"Evento registrado & vinculado"_s);
    EXPECT_EQ(comResposta.RetInfEvento.nProt, u"891240000000009"_s);
    // Both pending keys are kept, in the order of the answer.
    EXPECT_EQ(comResposta.RetInfEvento.chNFePend, (QStringList{chaveDoModelo(55), chaveDoModelo(65)}));
    EXPECT_TRUE(comResposta.RetInfEvento.XML.startsWith(u"<infEvento"_s));
    EXPECT_TRUE(comResposta.signature.DigestValue.isEmpty()) << "the processed event's signature is not the root's";

    ASSERT_TRUE(lido.LerXMLFromString(assinado));
    EXPECT_EQ(lido.Evento.Items(2).signature.DigestValue, u"q1w2e3="_s);
    EXPECT_EQ(lido.Evento.Items(2).signature.X509Certificate, u"Y2VydA=="_s);
    // An EPEC has no conditions text in its XML, yet after a reading the getter returns the fixed
    // text.
    EXPECT_EQ(lido.Evento.Items(2).InfEvento.detEvento.xCondUso(), TInfEvento::TextoCondicaoUso);

    // Text that is not XML returns false but still leaves an empty item in the batch, so a caller
    // has to look at the result and not at the count.
    EXPECT_FALSE(lido.LerXMLFromString(u"não é XML"_s));
    ASSERT_EQ(lido.Evento.Count(), 4);
    EXPECT_TRUE(lido.Evento.Items(3).InfEvento.chNFe.isEmpty());
    // The empty item differs from the one above: nothing was read into it, so its conditions text
    // does not count as given.
    EXPECT_FALSE(lido.Evento.Items(3).InfEvento.detEvento.xCondUsoInformado());
}

TEST_F(EscritaEventoTest, AlertsNeverStopTheWriting)
{
    // Sequence 100 has three digits, one more than the two-digit form, and makes the id 2 + 6 + 44
    // + 3 = 55 characters long.
    TInfEvento &carta = evento(TTpEvento::teCCe, 100);
    carta.detEvento.xCorrecao = u"Corrige o endereço do destinatário"_s;
    lote.GerarXml();
    EXPECT_EQ(carta.id.size(), 55);
    // Nothing has set the conditions text yet, so its tag is written empty and an alert is raised;
    // the XML is produced all the same.
    EXPECT_TRUE(lote.XmlEnvio.contains(u"<xCondUso></xCondUso>"_s)) << lote.XmlEnvio.toStdString();
    const QString alertas = lote.ListaDeAlertas.join(u'\n');
    EXPECT_TRUE(alertas.contains(u"xCondUso"_s) && alertas.contains(u"Nenhum valor informado"_s)) << alertas.toStdString();
    // The alert on the sequence quotes the value at fault in brackets.
    EXPECT_TRUE(alertas.contains(u"[100]"_s)) << alertas.toStdString();
    EXPECT_FALSE(alertas.contains(u"ID de Evento inválido"_s));

    // Setting an empty text is not the same as setting none: from here on the fixed conditions
    // text is written.
    carta.detEvento.setxCondUso(QString());
    // Twenty more events join the letter, making 21, one above the limit of 20.
    for (int i = 0; i < 20; ++i)
        evento(TTpEvento::teManifDestCiencia);
    lote.GerarXml();
    EXPECT_TRUE(lote.XmlEnvio.contains(u"<xCondUso>"_s + TInfEvento::TextoCondicaoUso + u"</xCondUso>"_s));
    // The limit is reported once for the batch, not once for every event beyond it.
    EXPECT_EQ(lote.ListaDeAlertas.filter(u"Máximo 20"_s).size(), 1);
    // All 21 events are written nonetheless; refusing an oversized batch is not the writer's job.
    EXPECT_EQ(lote.XmlEnvio.count(u"<evento "_s), 21);
    EXPECT_EQ(mensagemDe([&] { lote.ObterNomeArquivo(TTpEvento::teInsucessoEntregaNFe); }),
              u"Obter nome do arquivo de Evento não Implementado!"_s);
    EXPECT_THROW(lote.ObterNomeArquivo(TTpEvento::teEncerramento), EventoException);
    EXPECT_THROW(lote.ObterNomeArquivo(TTpEvento::teNaoMapeado), EventoException);
    TEventoNFe vazio;
    // With no events, an unsupported type still raises EventoException, while EPEC raises
    // std::out_of_range: its file name depends on an event of the batch.
    EXPECT_THROW(vazio.ObterNomeArquivo(TTpEvento::teInsucessoEntregaNFe), EventoException);
    EXPECT_THROW(vazio.ObterNomeArquivo(TTpEvento::teEPECNFe), std::out_of_range);
}

// The plain and printable descriptions of every type, of this family and of the others that share
// the enumeration; anything else is "" and "Não Definido".
TEST(DescricaoEventoTest, EveryListedTypeHasItsTexts)
{
    using enum TTpEvento;
    const struct {
        // Types are listed one by one on purpose, so a changed text shows up with the name of its
        // type.
        TTpEvento tipo;
        QString desc;
        QString impressa;  // empty: the same as desc
    } casos[] = {
        {teCCe, u"Carta de Correcao"_s, u"CARTA DE CORREÇÃO ELETRÔNICA"_s},
        {teCancelamento, u"Cancelamento"_s, u"CANCELAMENTO DE NF-e"_s},
        {teCancSubst, u"Cancelamento por substituicao"_s, {}},
        {teEPECNFe, u"EPEC"_s, {}},
        {tePedProrrog1, u"Pedido de Prorrogacao"_s, {}},
        {tePedProrrog2, u"Pedido de Prorrogacao"_s, {}},
        {teCanPedProrrog1, u"Cancelamento de Pedido de Prorrogacao"_s, {}},
        {teCanPedProrrog2, u"Cancelamento de Pedido de Prorrogacao"_s, {}},
        {teManifDestConfirmacao, u"Confirmacao da Operacao"_s, u"CONFIRMAÇÃO DA OPERAÇÃO"_s},
        {teManifDestCiencia, u"Ciencia da Operacao"_s, u"CIÊNCIA DA OPERAÇÃO"_s},
        {teManifDestDesconhecimento, u"Desconhecimento da Operacao"_s, u"DESCONHECIMENTO DA OPERAÇÃO"_s},
        {teManifDestOperNaoRealizada, u"Operacao nao Realizada"_s, u"OPERAÇÃO NÃO REALIZADA"_s},
        {teComprEntregaNFe, u"Comprovante de Entrega da NF-e"_s, {}},
        {teCancComprEntregaNFe, u"Cancelamento Comprovante de Entrega da NF-e"_s, {}},
        {teAtorInteressadoNFe, u"Ator interessado na NF-e"_s, {}},
        {teInsucessoEntregaNFe, u"Insucesso na Entrega da NF-e"_s, {}},
        {teCancInsucessoEntregaNFe, u"Cancelamento Insucesso na Entrega da NF-e"_s, {}},
        {teConcFinanceira, u"ECONF"_s, {}},
        {teCancConcFinanceira, u"Cancelamento Conciliação Financeira"_s, {}},
        {teEncerramento, u"Encerramento"_s, u"ENCERRAMENTO"_s},
        {teEPEC, u"EPEC"_s, {}},
        {teInclusaoCondutor, u"Inclusao Condutor"_s, u"INCLUSAO CONDUTOR"_s},
        {teMultiModal, u"Registro Multimodal"_s, u"REGISTRO MULTIMODAL"_s},
        {teRegistroPassagem, u"Registro de Passagem"_s, u"REGISTRO DE PASSAGEM"_s},
        {teRegistroPassagemBRId, u"Registro de Passagem BRId"_s, u"REGISTRO DE PASSAGEM BRId"_s},
        {teRegistroCTe, u"CT-e Autorizado para NF-e"_s, {}},
        {teRegistroPassagemNFeCancelado, u"Registro de Passagem para NF-e Cancelado"_s, {}},
        {teRegistroPassagemNFeRFID, u"Registro de Passagem para NF-e RFID"_s, {}},
        {teCTeCancelado, u"CT-e Cancelado"_s, {}},
        {teMDFeCancelado, u"MDF-e Cancelado"_s, {}},
        {teMDFeCancelado2, u"MDF-e Cancelado"_s, {}},
        {teVistoriaSuframa, u"Vistoria SUFRAMA"_s, {}},
        {teEventoFiscoPP1, u"Evento Fisco"_s, {}},
        {teEventoFiscoPP2, u"Evento Fisco"_s, {}},
        {teEventoFiscoCPP1, u"Evento Fisco"_s, {}},
        {teEventoFiscoCPP2, u"Evento Fisco"_s, {}},
        {teRegistroPassagemNFe, u"Registro de Passagem NF-e"_s, u"REGISTRO DE PASSAGEM NF-e"_s},
        {teConfInternalizacao, u"Confirmacao de Internalizacao da Mercadoria na SUFRAMA"_s, {}},
        {teCTeAutorizado, u"CT-e Autorizado"_s, {}},
        {teMDFeAutorizado, u"MDF-e Autorizado"_s, {}},
        {teMDFeAutorizado2, u"MDF-e Autorizado"_s, {}},
        {teComprEntrega, u"Comprovante de Entrega do CT-e"_s, {}},
    };
    // One event serves every row, as the description depends on tpEvento alone.
    TInfEvento evento;
    for (const auto &caso : casos) {
        evento.tpEvento = caso.tipo;
        // An empty third column means that the printable text equals the plain one.
        const QString impressa = caso.impressa.isEmpty() ? caso.desc : caso.impressa;
        EXPECT_EQ(evento.DescEvento(), caso.desc) << TpEventoParaNome(caso.tipo).toStdString();
        EXPECT_EQ(TInfEvento::DescricaoTipoEvento(caso.tipo), impressa) << TpEventoParaNome(caso.tipo).toStdString();
    }
    // Types of other document families that have no text here: the plain description is empty,
    // while the printable one still says something.
    for (TTpEvento outro : {teNaoMapeado, teGTV, tePrestDesacordo, teCancComprEntrega, teInsucessoEntregaCTe}) {
        evento.tpEvento = outro;
        EXPECT_EQ(evento.DescEvento(), QString()) << TpEventoParaNome(outro).toStdString();
        EXPECT_EQ(TInfEvento::DescricaoTipoEvento(outro), u"Não Definido"_s) << TpEventoParaNome(outro).toStdString();
    }
}

// ---- against the local tax-authority server ----------------------------------------------------

class EventoSefazTest : public SuiteComServidor {
protected:
    // Prepares a component that talks to the local server: service addresses, client certificate
    // and the authority that signed the server's own.
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the lines
        // below would use a server that may not be running.
        if (IsSkipped())
            return;
        nexo = std::make_unique<ComponenteNFe>(pasta.path(), TModeloDF::moNFe);
        // The component finds its services by section and by name with version, so the names and
        // versions here must match those it asks for.
        QString tabela = u"[NFe_SP_H]\n"_s;
        tabela += u"NfeAutorizacao_4.00="_s + servidor->Url(u"ws/NFeAutorizacao4.asmx"_s) + u'\n';
        tabela += u"NfeConsultaProtocolo_4.00="_s + servidor->Url(u"ws/NFeConsultaProtocolo4.asmx"_s) + u'\n';
        tabela += u"RecepcaoEvento_1.00="_s + servidor->Url(u"ws/NFeRecepcaoEvento4.asmx"_s) + u'\n';
        // Events can be routed to these two sections as well as to the state's, so they get the
        // same address.
        for (const char *secao : {"NFe_AN_H", "NFe_SVRS_H"})
            tabela += u'[' + QString::fromLatin1(secao) + u"]\nRecepcaoEvento_1.00="_s
                      + servidor->Url(u"ws/NFeRecepcaoEvento4.asmx"_s) + u'\n';
        nexo->usarTabela(tabela);
        // The server asks for a client certificate, as the connection uses mutual TLS.
        nexo->usarCertificado(servidor->Arquivo(u"cliente.pfx"_s), ServidorSefazTeste::Senha());
        // The server's certificate is checked against this CA file; it is issued for the tests and
        // unknown to the system.
        nexo->SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
    }

    // Authorises NF-e of the test store at the server, leaving them in the batch.
    QStringList autorizar(int quantas, int primeiro = 300)
    {
        QStringList chaves;
        for (int i = 0; i < quantas; ++i) {
            // Each round starts with an empty batch, so after the call just the last note is
            // there; the keys of the others live on in the returned list.
            nexo->NotasFiscais().Clear();
            NotaFiscal &nota = nexo->NotasFiscais().Add();
            NFeDemo(nota.NFe());
            // Must be the same CNPJ that the events below carry as their author.
            nota.NFe().Emit.CNPJCPF = u"11222333000181"_s;
            nota.NFe().Ide.tpAmb = TTipoAmbiente::taHomologacao;
            // Successive numbers give different keys, which the server uses to tell the notes
            // apart.
            nota.NFe().Ide.nNF = primeiro + i;
            // A refused note gives an empty list; callers compare the size first and print the
            // component's log.
            if (!nexo->Enviar(u"9"_s, false, true, false))
                return {};
            chaves << nota.NumID();
        }
        return chaves;
    }

    // Adds a correction letter to the component's own letter batch, not to EventoNFe(), and
    // returns it for further changes.
    TInfEvento &carta(const QString &chaveNFe, int sequencia = 1)
    {
        TInfEvento &e = nexo->CartaCorrecao().Evento.New().InfEvento;
        e.chNFe = chaveNFe;
        e.CNPJ = u"11222333000181"_s;
        e.dhEvento = Clock::now();
        e.nSeqEvento = sequencia;
        e.detEvento.xCorrecao = u"Corrige o endereco de entrega do destinatario"_s;
        // Asks for the fixed conditions text; without this call the tag would be written empty and
        // the letter would not match its schema.
        e.detEvento.setxCondUso(QString());
        return e;
    }

    // Declared before nexo, so it is destroyed after it and the folder outlives the component that
    // writes into it.
    QTemporaryDir pasta;
    std::unique_ptr<ComponenteNFe> nexo;
};

TEST_F(EventoSefazTest, CancellationAndCorrectionOfAnAuthorisedNFe)
{
    const QStringList chaves = autorizar(1);
    ASSERT_EQ(chaves.size(), 1) << nexo->log.join(u'\n').toStdString();

    struct Caso {
        const char *nome;
        // Sends one event and returns the component's own result; the two kinds go through
        // different calls.
        std::function<bool()> enviar;
        // Type code expected in the event id and in the file name.
        QString tipo;
        QString schemaProcessado;
    };
    // Both events are for the same note, the cancellation first; the server used here accepts a
    // letter afterwards.
    const Caso casos[] = {
        {"cancellation", [&] { return nexo->Cancelamento(u"Venda desfeita a pedido do cliente"_s, 3); }, u"110111"_s,
         u"procEventoCancNFe_v1.00.xsd"_s},
        {"correction letter",
         [&] {
             carta(chaves.first());
             return nexo->EnviarCartaCorrecao(4);
         },
         u"110110"_s, u"procCCeNFe_v1.00.xsd"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(caso.enviar()) << nexo->log.join(u'\n').toStdString();
        // Both calls leave their result in EventoNFe(), the correction letter included, although
        // it was put into CartaCorrecao().
        const TInfEventoCollectionItem &item = nexo->EventoNFe().Evento.Items(0);
        // Two levels of status: 128 says the batch was processed, 135 that this event was
        // registered. The first does not imply the second.
        EXPECT_EQ(nexo->WebServices().EnvEvento().cStat, 128);
        EXPECT_EQ(item.RetInfEvento.cStat, 135);
        EXPECT_EQ(item.RetInfEvento.nProt.size(), 15);
        EXPECT_EQ(item.InfEvento.id, u"ID"_s + caso.tipo + chaves.first() + u"01"_s);
        EXPECT_EQ(ValidarComLibxml2(item.RetInfEvento.XML, PastaSchemasNFe() + u'/' + caso.schemaProcessado), QString());
        // The file is named after the event id without its "ID" prefix.
        EXPECT_TRUE(QFileInfo(item.RetInfEvento.NomeArquivo).fileName()
                    == caso.tipo + chaves.first() + u"01-procEventoNFe.xml"_s)
            << item.RetInfEvento.NomeArquivo.toStdString();
        // The text in memory and the file must be identical, since either may be handed on as the
        // processed event.
        EXPECT_EQ(lerArquivoTEventoNFe(item.RetInfEvento.NomeArquivo), item.RetInfEvento.XML);
        // The server's record of the last request, with its own verdict on signature and schema,
        // so the check does not rest on the sender alone.
        const QJsonObject pedido = servidor->Pedidos().last().toObject();
        EXPECT_EQ(pedido[u"servico"_s].toString(), u"NFeRecepcaoEvento4"_s);
        EXPECT_EQ(pedido[u"assinatura"_s].toString(), u"ok"_s);
        EXPECT_EQ(pedido[u"schema"_s].toString(), u"ok"_s);
    }
}

// The protocol query of a note with events: the cancellation gives the protocol, the note and its events
// make one document, and each event is written to its own file named after its id.
TEST_F(EventoSefazTest, QueryOfANoteWithItsEvents)
{
    // A note of its own: the server keeps the events of every key it was sent.
    const QStringList chaves = autorizar(1, 700);
    ASSERT_EQ(chaves.size(), 1) << nexo->log.join(u'\n').toStdString();
    // One entry per request, in order: the letter gets the plain answer, the cancellation gets a
    // reason with characters that must be escaped in XML.
    servidor->Roteiro(u"NFeRecepcaoEvento4"_s, u"[{}, {\"xMotivo\": \"Evento registrado & <vinculado>\"}]"_s);
    carta(chaves.first());
    ASSERT_TRUE(nexo->EnviarCartaCorrecao(6)) << nexo->log.join(u'\n').toStdString();
    ASSERT_TRUE(nexo->Cancelamento(u"Venda desfeita a pedido do cliente"_s, 7)) << nexo->log.join(u'\n').toStdString();
    // Copied now, because the query that follows is expected to report this same number.
    const QString protocoloCancelamento = nexo->EventoNFe().Evento.Items(0).RetInfEvento.nProt;
    // The files the sending wrote go away, so the ones found below are the query's.
    for (QDirIterator it(pasta.path(), {u"*-procEventoNFe.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        QFile::remove(it.next());

    ASSERT_TRUE(nexo->Consultar(QString(), true)) << nexo->log.join(u'\n').toStdString();
    const TNFeConsulta &consulta = nexo->WebServices().Consulta();
    // 101 is the status of a cancelled note, and the protocol reported is then that of the
    // cancellation, not of the authorisation.
    EXPECT_EQ(consulta.cStat, 101);
    EXPECT_EQ(consulta.Protocolo, protocoloCancelamento);
    // The events come in the order they were registered: letter at 0, cancellation at 1.
    ASSERT_EQ(consulta.procEventoNFe.size(), 2);
    EXPECT_EQ(consulta.procEventoNFe[0].InfEvento.tpEvento, TTpEvento::teCCe);
    EXPECT_EQ(consulta.procEventoNFe[1].retEvento.first().RetInfEvento.xMotivo, u"Evento registrado & <vinculado>"_s);

    TNexoXmlDocument combinado;
    // Loading fails if the & and < of the reason were joined into the document without escaping.
    ASSERT_NO_THROW(combinado.LoadFromXml(consulta.RetNFeDFe)) << consulta.RetNFeDFe.toStdString();
    EXPECT_TRUE(consulta.RetNFeDFe.contains(u"<NFeDFe><procNFe versao=\"4.00\"><NFe"_s));
    // The text has three openings of procEventoNFe for the two events listed, so a change in the
    // way the parts are joined shows up here.
    EXPECT_EQ(consulta.RetNFeDFe.count(u"<procEventoNFe"_s), 3) << consulta.RetNFeDFe.mid(consulta.RetNFeDFe.indexOf(u"</procNFe>"_s)).toStdString();

    QStringList eventos;
    QString combinadoGravado;
    for (QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString arquivo = it.next();
        if (arquivo.endsWith(u"-procEventoNFe.xml"_s))
            eventos << QFileInfo(arquivo).fileName();
        // The combined document is written under the note's key, next to the separate event files.
        if (arquivo.endsWith(chaves.first() + u"-NFeDFe.xml"_s))
            combinadoGravado = lerArquivoTEventoNFe(arquivo);
    }
    // The directory iterator promises no order; sorted, 110110 comes before 110111.
    eventos.sort();
    EXPECT_EQ(eventos, (QStringList{u"110110"_s + chaves.first() + u"01-procEventoNFe.xml"_s,
                                    u"110111"_s + chaves.first() + u"01-procEventoNFe.xml"_s}));
    EXPECT_EQ(combinadoGravado, consulta.RetNFeDFe);
    for (QDirIterator it(pasta.path(), {u"*-procEventoNFe.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString arquivo = it.next();
        // The slash ties the match to the start of the file name, so the same digits inside a key
        // do not count.
        const QString esquema = arquivo.contains(u"/110110"_s) ? u"procCCeNFe_v1.00.xsd"_s : u"procEventoCancNFe_v1.00.xsd"_s;
        EXPECT_EQ(ValidarComLibxml2(lerArquivoTEventoNFe(arquivo), PastaSchemasNFe() + u'/' + esquema).toStdString(), std::string())
            << arquivo.toStdString();
    }
}

// A note of the batch found cancelled: with AtualizarXMLCancelado it takes the cancellation's protocol,
// time and status, and its file is written again carrying them (still a signed note that checks);
// without it the note keeps its authorised text and only its status says cancelled.
TEST_F(EventoSefazTest, QueryOfACancelledNoteOfTheBatch)
{
    for (const bool atualizar : {true, false}) {
        SCOPED_TRACE(atualizar ? "AtualizarXMLCancelado" : "without AtualizarXMLCancelado");
        // A different number for each round gives a different key; otherwise the second round
        // would meet a note already cancelled.
        const QStringList chaves = autorizar(1, atualizar ? 710 : 711);
        ASSERT_EQ(chaves.size(), 1) << nexo->log.join(u'\n').toStdString();
        // A reference into the batch: the query changes this note in place and the checks below
        // read it through the same name.
        NotaFiscal &nota = nexo->NotasFiscais()[0];
        const QString protocoloAutorizacao = nota.NFe().procNFe.nProt;
        // A copy of the text as authorised, taken before cancelling, for the round in which it
        // must stay unchanged.
        const QString autorizada = nota.XMLOriginal();
        ASSERT_TRUE(nexo->Cancelamento(u"Venda desfeita a pedido do cliente"_s, 8)) << nexo->log.join(u'\n').toStdString();
        const TRetInfEvento &cancelamento = nexo->EventoNFe().Evento.Items(0).RetInfEvento;
        const QString protocoloCancelamento = cancelamento.nProt;
        // The checks below tell the two protocols apart, so they would prove nothing if both were
        // equal.
        ASSERT_NE(protocoloCancelamento, protocoloAutorizacao);

        // Has to be set before Consultar, which decides by it whether to rewrite the note.
        nexo->Configuracoes().Geral().AtualizarXMLCancelado = atualizar;
        ASSERT_TRUE(nexo->Consultar()) << nexo->log.join(u'\n').toStdString();
        const TNFeConsulta &consulta = nexo->WebServices().Consulta();
        ASSERT_EQ(consulta.cStat, 101);
        EXPECT_EQ(consulta.Protocolo, protocoloCancelamento);
        const TProcNFe &proc = nota.NFe().procNFe;
        // Status 101 is expected in both rounds; the setting affects protocol, time and text, not
        // the status.
        EXPECT_EQ(proc.cStat, 101);
        EXPECT_TRUE(nota.Cancelada());
        const QString gravado = lerArquivoTEventoNFe(nota.CalcularNomeArquivoCompleto());
        if (!atualizar) {
            EXPECT_EQ(proc.nProt, protocoloAutorizacao);
            EXPECT_EQ(nota.XMLOriginal(), autorizada);
            EXPECT_EQ(gravado, autorizada);
            continue;
        }
        EXPECT_EQ(proc.nProt, protocoloCancelamento);
        // The receipt time becomes the moment the cancellation was registered.
        EXPECT_EQ(proc.dhRecbto, cancelamento.dhRegEvento);
        EXPECT_EQ(proc.xMotivo, consulta.XMotivo);
        EXPECT_EQ(proc.chNFe, chaves.first());
        // Looks at the protNFe group alone, as the numbers could also occur elsewhere in the note.
        const QString protocoloNoTexto = Trecho(nota.XMLOriginal(), u"protNFe"_s);
        EXPECT_TRUE(protocoloNoTexto.contains(u"<nProt>"_s + protocoloCancelamento + u"</nProt>"_s))
            << protocoloNoTexto.toStdString();
        EXPECT_TRUE(protocoloNoTexto.contains(u"<cStat>101</cStat>"_s)) << protocoloNoTexto.toStdString();
        // The old protocol must be replaced, not joined by a second one.
        EXPECT_FALSE(nota.XMLOriginal().contains(protocoloAutorizacao));
        EXPECT_EQ(gravado, nota.XMLOriginal());
        // The protocol lies outside the signed infNFe, so exchanging it must leave the note's
        // signature valid.
        EXPECT_TRUE(nota.VerificarAssinatura()) << nota.ErroValidacao.toStdString();
        EXPECT_EQ(ValidarComLibxml2(gravado, PastaSchemasNFe() + u"/procNFe_v4.00.xsd"_s).toStdString(), std::string());
    }
}

// An event whose id is not a valid event id of a valid key is listed but never named a file.
TEST_F(EventoSefazTest, EventOfTheQueryWithABadIdIsNotWritten)
{
    const QStringList chaves = autorizar(1);
    ASSERT_EQ(chaves.size(), 1);
    // The id starts like that of a correction letter, but path steps stand where the key should
    // be. Since files are named after the id, it must not reach the file system.
    const QString estranho = u"<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                             "<evento versao=\"1.00\"><infEvento Id=\"ID110110../../../../tmp/x\"><tpEvento>110110"
                             "</tpEvento><chNFe>"_s + chaves.first() + u"</chNFe></infEvento></evento></procEventoNFe>"_s;
    // The event travels inside a JSON string, so its quotes need a backslash.
    QString roteiro = u"[{\"eventos\": [\""_s + QString(estranho).replace(u"\""_s, u"\\\""_s) + u"\"]}]"_s;
    servidor->Roteiro(u"NFeConsultaProtocolo4"_s, roteiro);
    ASSERT_TRUE(nexo->Consultar(QString(), true)) << nexo->log.join(u'\n').toStdString();
    // The event still appears in the list; what its id rules out is the file.
    EXPECT_EQ(nexo->WebServices().Consulta().procEventoNFe.size(), 1);
    for (QDirIterator it(pasta.path(), {u"*-procEventoNFe.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        ADD_FAILURE() << "written: " << it.next().toStdString();
}

// The answer's items are matched by key, type and sequence, not by their order; a refused item keeps
// its own status and no processed event.
TEST_F(EventoSefazTest, AnswerItemsAreMatchedToTheirEvents)
{
    const QStringList chaves = autorizar(2);
    ASSERT_EQ(chaves.size(), 2);
    // Both letters carry their own keys, so no note needs to be in the batch when they are sent.
    nexo->NotasFiscais().Clear();
    // The answer comes in reverse order and gives the second event status 573. Matching by
    // position would swap the two results.
    servidor->Roteiro(u"NFeRecepcaoEvento4"_s,
                      u"[{\"inverter\": true, \"itens\": {\"2\": 573}, \"xMotivo\": \"Evento registrado & <ok>\"}]"_s);
    carta(chaves.at(0));
    carta(chaves.at(1));
    // The sending succeeds as a whole even though one item is refused, so callers must look at the
    // status of each event.
    ASSERT_TRUE(nexo->EnviarCartaCorrecao(5)) << nexo->log.join(u'\n').toStdString();

    const TRetInfEvento &primeira = nexo->EventoNFe().Evento.Items(0).RetInfEvento;
    const TRetInfEvento &segunda = nexo->EventoNFe().Evento.Items(1).RetInfEvento;
    EXPECT_EQ(primeira.chNFe, chaves.at(0));
    EXPECT_EQ(primeira.cStat, 135);
    EXPECT_EQ(primeira.xMotivo, u"Evento registrado & <ok>"_s);
    EXPECT_TRUE(primeira.XML.contains(u"<chNFe>"_s + chaves.at(0) + u"</chNFe><tpEvento>110110"_s));
    // The processed event must hold this event only, with nothing of the other one in the same
    // request.
    EXPECT_FALSE(primeira.XML.contains(chaves.at(1)));
    EXPECT_EQ(ValidarComLibxml2(lerArquivoTEventoNFe(primeira.NomeArquivo), PastaSchemasNFe() + u"/procCCeNFe_v1.00.xsd"_s),
              QString());
    EXPECT_EQ(segunda.chNFe, chaves.at(1));
    EXPECT_EQ(segunda.cStat, 573);
    // Refused, so there is no processed event: neither text nor file name is left.
    EXPECT_TRUE(segunda.XML.isEmpty());
    EXPECT_TRUE(segunda.NomeArquivo.isEmpty());
}

TEST_F(EventoSefazTest, EventsRefusedBeforeSending)
{
    const QStringList chaves = autorizar(1);
    ASSERT_EQ(chaves.size(), 1);
    nexo->NotasFiscais().Clear();
    // Counted after the authorisation, whose own request is thus left out of the comparison at the
    // end.
    const qsizetype enviados = servidor->Pedidos().size();
    QString outraChave = chaves.first();
    // Replaces the last digit, at index 43, by the next one, with 9 going to 0; the key then
    // differs from the valid one in its check digit alone.
    outraChave[43] = QChar(u'0' + (outraChave.at(43).digitValue() + 1) % 10);
    struct Caso {
        const char *nome;
        // Spoils one thing in an otherwise valid cancellation, so the message can only come from
        // that change.
        std::function<void(TInfEvento &)> preparar;
        // The beginning tells which check refused the event; the rest of the message holds details
        // that vary.
        QString inicio;
    };
    const Caso casos[] = {
        {"short reason", [](TInfEvento &e) { e.detEvento.xJust = u"curta"_s; }, u"Falha na validação dos dados do Evento: "_s},
        {"sequence out of range", [](TInfEvento &e) { e.nSeqEvento = 100; },
         u"Falha na validação da Mensagem do Evento: "_s},
        {"key with a wrong check digit", [&](TInfEvento &e) { e.chNFe = outraChave; },
         u"Chave de NFe inválida no evento: "_s},
        {"type of another document", [](TInfEvento &e) { e.tpEvento = TTpEvento::teEncerramento; },
         u"Falha na validação da Mensagem do Evento: "_s},
        {"failed delivery without its hash", [](TInfEvento &e) { e.tpEvento = TTpEvento::teInsucessoEntregaNFe; },
         u"Falha na validação dos dados do Evento: "_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Removes the event of the previous case, which would otherwise be refused again and hide
        // the present result.
        nexo->EventoNFe().Evento.Clear();
        TInfEvento &e = nexo->EventoNFe().Evento.New().InfEvento;
        e.tpEvento = TTpEvento::teCancelamento;
        e.chNFe = chaves.first();
        e.CNPJ = u"11222333000181"_s;
        e.dhEvento = Clock::now();
        e.detEvento.nProt = u"135250000000001"_s;
        e.detEvento.xJust = u"Venda desfeita a pedido do cliente"_s;
        caso.preparar(e);
        // mensagemDe turns the exception into its text; with no exception the comparison with
        // caso.inicio fails.
        const QString mensagem = mensagemDe([&] { nexo->EnviarEvento(1); });
        EXPECT_TRUE(mensagem.startsWith(caso.inicio)) << mensagem.toStdString();
    }
    // The count is unchanged: every case was stopped on this side, before anything was sent.
    EXPECT_EQ(servidor->Pedidos().size(), enviados);

    // A batch the authority refuses: its text, and the events keep no answer.
    nexo->EventoNFe().Evento.Clear();
    // The letter batch is emptied as well, so the request holds exactly the one letter added next.
    nexo->CartaCorrecao().Evento.Clear();
    carta(chaves.first());
    // This time the refusal is for the whole batch, with no items in the answer.
    servidor->Roteiro(u"NFeRecepcaoEvento4"_s, u"[{\"cStatLote\": 489, \"xMotivoLote\": \"Rejeicao: CNPJ invalido\"}]"_s);
    EXPECT_EQ(mensagemDe([&] { nexo->EnviarCartaCorrecao(6); }), u"Rejeicao: CNPJ invalido"_s);
    // The status stays at 0, so an event of a refused batch cannot be mistaken for an answered
    // one.
    EXPECT_EQ(nexo->EventoNFe().Evento.Items(0).RetInfEvento.cStat, 0);
    EXPECT_EQ(mensagemDe([&] {
                  // An empty batch is refused with a message of its own.
                  nexo->EventoNFe().Evento.Clear();
                  nexo->EnviarEvento(1);
              }),
              u"ERRO: Nenhum Evento adicionado ao Lote"_s);
}

}  // namespace
