// Loading an event batch from its INI form, and the events such a batch writes.
#include "AmbienteNFe.h"
#include "FixturesNFe.h"
#include "ValidacaoSchema.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/ssl/TDFeSSL.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/transmission/TEventoNFe.h"
#include "platform/money/ConversionError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// The demo company's NF-e number 123 of March 2024, with its check digit.
const QString chaveIni = [] {
    // The 43 digits end without the check digit; DigitoMod11 works it out from them and appending
    // it gives the 44-character key the readers expect.
    const QString digitos = u"3524054785123600010355001000000123112345670"_s;
    return digitos + QString::number(DigitoMod11(digitos));
}();

// Counts from zero, so [EVENTO001] is item 0. The result refers into lote, which must outlive it.
const TInfEvento &evento(const TEventoNFe &lote, int i) { return lote.Evento.Items(i).InfEvento; }

TEST(EventoIniTest, ReadingCases)
{
    struct Caso {
        const char *nome;
        // INI text handed to LerFromIni as it stands, with no file involved.
        QString ini;
        // Second argument of LerFromIni; when true the events are loaded as correction letters
        // whatever type the text names.
        bool CCe;
        std::function<void(const TEventoNFe &)> conferir;
    };
    // Ends inside [EVENTO001] with a line break, so a case can append more keys to that section
    // before it opens another one.
    const QString e1 = u"[EVENTO001]\nchNFe="_s + chaveIni + u"\ndhEvento=05/03/2024 14:07:09\n"_s;
    const Caso casos[] = {
        {"only the batch id", u"[EVENTO]\nidLote=7\n"_s, false,
         [](const TEventoNFe &l) {
             EXPECT_EQ(l.idLote, 7);
             // The loop puts one event in the batch before reading, so zero here also proves that
             // the reading emptied it.
             EXPECT_EQ(l.Evento.Count(), 0);
         }},
        {"EVENTO's batch id wins over CCE's", u"[CCE]\nidLote=3\n[EVENTO]\nidLote=9\n"_s, false,
         [](const TEventoNFe &l) { EXPECT_EQ(l.idLote, 9); }},
        {"CCE's batch id as the default", u"[cce]\nidlote=3\n"_s, false, [](const TEventoNFe &l) { EXPECT_EQ(l.idLote, 3); }},
        {"FIM ends the events", u"[EVENTO001]\nchNFe=FIM\ntpEvento=110111\n"_s, false,
         [](const TEventoNFe &l) { EXPECT_EQ(l.Evento.Count(), 0); }},
        {"a gap ends the events", e1 + u"tpEvento=110111\n[EVENTO003]\nchNFe="_s + chaveIni + u"\n"_s, false,
         [](const TEventoNFe &l) { EXPECT_EQ(l.Evento.Count(), 1); }},
        {"defaults of an event", e1 + u"tpEvento=110111\n"_s, false,
         [](const TEventoNFe &l) {
             const TInfEvento &e = evento(l, 0);
             // Only key, date and type 110111 are in the text; the sequence, the versions and the
             // author's office checked below come from the reader.
             EXPECT_EQ(e.tpEvento, TTpEvento::teCancelamento);
             EXPECT_EQ(e.nSeqEvento, 1);
             EXPECT_EQ(e.versaoEvento, u"1.00"_s);
             EXPECT_EQ(e.detEvento.verAplic, u"1.0"_s);
             EXPECT_EQ(e.detEvento.cOrgaoAutor, 0);
             // Day comes first: 05/03/2024 is 5 March, not 3 May. The expected value carries no
             // offset.
             EXPECT_EQ(e.dhEvento, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
         }},
        {"the correction-letter flag ignores tpEvento", e1 + u"tpEvento=110111\nxCorrecao=Endereço corrigido\n"_s, true,
         [](const TEventoNFe &l) {
             const TInfEvento &e = evento(l, 0);
             // The text says 110111, a cancellation, but the flag is true and wins.
             EXPECT_EQ(e.tpEvento, TTpEvento::teCCe);
             EXPECT_EQ(e.detEvento.xCorrecao, u"Endereço corrigido"_s);
             // The INI gives no xCondUso, yet a loaded letter answers with the fixed conditions
             // text.
             EXPECT_EQ(e.detEvento.xCondUso(), TInfEvento::TextoCondicaoUso);
         }},
        {"EPEC defaults and the recipient",
         e1 + u"tpEvento=110140\nvNF=1.234,56\n[DEST]\nDestUF=RJ\nDestCNPJCPF=12345678909\n"_s, false,
         [](const TEventoNFe &l) {
             const TDetEvento &d = evento(l, 0).detEvento;
             EXPECT_EQ(evento(l, 0).tpEvento, TTpEvento::teEPECNFe);
             // Neither tpNF nor tpAutor is in the INI: an outgoing note and the issuing company
             // are what the reader falls back to.
             EXPECT_EQ(d.tpNF, TTipoNFe::tnSaida);
             EXPECT_EQ(d.tpAutor, TTipoAutor::taEmpresaEmitente);
             // INI amounts use the Brazilian form, dot for thousands and comma for decimals, so
             // 1.234,56 must become 1234.56.
             EXPECT_EQ(d.vNF, Currency::fromDecimal(Decimal::parse(u"1234.56"_s).value()));
             EXPECT_EQ(d.dest.UF, u"RJ"_s);
             EXPECT_EQ(d.dest.CNPJCPF, u"12345678909"_s);
         }},
        {"two extension requests share the items",
         e1 + u"tpEvento=111500\n[EVENTO002]\nchNFe="_s + chaveIni
             + u"\ntpEvento=111500\n[itemPedido001]\nnumItem=1\nqtdeItem=2,5\n[itemPedido002]\nnumItem=2\nqtdeItem=FIM\n"_s,
         false,
         [](const TEventoNFe &l) {
             ASSERT_EQ(l.Evento.Count(), 2);
             // The itemPedido sections carry no event number, so the same list has to turn up in
             // both events.
             for (int i = 0; i < 2; ++i) {
                 const QList<TItemPedido> &itens = evento(l, i).detEvento.itemPedido;
                 // The second section has qtdeItem=FIM, which ends the list before numItem=2 is
                 // added. The assertion also guards first() below, which needs a non-empty list.
                 ASSERT_EQ(itens.size(), 1);
                 EXPECT_EQ(itens.first().numItem, 1);
                 EXPECT_EQ(itens.first().qtdeItem, Decimal::parse(u"2.5"_s).value());
             }
         }},
        {"payments of a financial reconciliation",
         e1 + u"tpEvento=110750\n[dePag001]\nvPag=1.234,56\ntPag=17\ndPag=06/03/2024\n[dePag002]\nvPag=sem valor\n"_s, false,
         [](const TEventoNFe &l) {
             const QList<TDetPagEvento> &pags = evento(l, 0).detEvento.detPag;
             // "sem valor" is no amount, and here that ends the list quietly after the first
             // payment; a bad dhEvento, by contrast, raises ConversionError.
             ASSERT_EQ(pags.size(), 1);
             EXPECT_EQ(pags.first().vPag, Currency::fromDecimal(Decimal::parse(u"1234.56"_s).value()));
             EXPECT_EQ(pags.first().tPag, TFormaPagamento::fpPagamentoInstantaneo);
             EXPECT_EQ(pags.first().dPag.date(), QDate(2024, 3, 6));
         }},
        {"failed delivery takes its authority 92",
         e1 + u"tpEvento=110192\ntpMotivo=4\n"_s, false,
         [](const TEventoNFe &l) {
             // cOrgaoAutor is absent from the text. For this type it becomes 92, where the
             // cancellation case above gets 0.
             EXPECT_EQ(evento(l, 0).detEvento.cOrgaoAutor, 92);
             EXPECT_EQ(evento(l, 0).detEvento.tpMotivo, TtpMotivo::tmOutro);
         }},
        {"interested party keeps the digits of each document",
         e1 + u"tpEvento=110150\n[autXML01]\nCNPJCPF=47.851.236/0001-03\n[autXML02]\nCNPJCPF=FIM\n"_s, false,
         [](const TEventoNFe &l) { EXPECT_EQ(evento(l, 0).detEvento.autXML, QStringList{u"47851236000103"_s}); }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TEventoNFe lote;
        // An event from earlier use must not survive the reading; if it did, Items(0) in the
        // checks would be this one and the counts would be one too high.
        lote.Evento.New().InfEvento.chNFe = u"left over"_s;
        ASSERT_TRUE(lote.LerFromIni(caso.ini, caso.CCe));
        // A failed ASSERT inside conferir leaves just that lambda, so the remaining cases still
        // run.
        caso.conferir(lote);
    }
}

TEST(EventoIniTest, BadInput)
{
    TEventoNFe lote;
    // LerFromIni wants the INI text itself. A bare path is refused with an exception instead of
    // being opened; LerFromIniArquivo is the one that takes paths.
    EXPECT_THROW(lote.LerFromIni(u"/tmp/eventos.ini"_s), ENexoDFeException);
    try {
        lote.LerFromIniArquivo(u"/nao/existe/eventos.ini"_s);
        FAIL() << "a missing file was read";
    } catch (const ENexoDFeException &erro) {
        // The whole message is compared, path included, so the caller can show it as it is.
        EXPECT_EQ(erro.mensagem(), u"Arquivo: /nao/existe/eventos.ini não encontrado."_s);
    }

    // A date that is not one stops the reading: the complete events before it stay, the one being
    // read does not.
    const QString ini = u"[EVENTO001]\nchNFe="_s + chaveIni + u"\ntpEvento=110111\n[EVENTO002]\nchNFe="_s + chaveIni
                        + u"\ntpEvento=110111\nnSeqEvento=2\n[EVENTO003]\nchNFe="_s + chaveIni + u"\ndhEvento=ontem\n"_s;
    try {
        lote.LerFromIni(ini);
        FAIL() << "a bad date was read";
    } catch (const ConversionError &erro) {
        // The error has to name the offending key, since the text holds three events and many
        // values.
        EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(u"dhEvento"_s)) << erro.what();
    }
    // The third event had its key read before its date failed; a count of 3 would mean the
    // half-read event stayed in the batch.
    ASSERT_EQ(lote.Evento.Count(), 2);
    EXPECT_EQ(evento(lote, 1).nSeqEvento, 2);
}

TEST(EventoIniTest, FileNamedByTheCaller)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(u"eventos.ini"_s);
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // Written as UTF-8, so the "ç" checked at the end shows that the file is decoded the same way.
    arquivo.write((u"[EVENTO]\nidLote=4\n[EVENTO001]\nchNFe="_s + chaveIni + u"\nxCorrecao=Endereço corrigido\n"_s).toUtf8());
    // Closing flushes the buffer; without it the loader could find an incomplete file.
    arquivo.close();
    TEventoNFe lote;
    // The file names no tpEvento; the true here makes its event a correction letter.
    ASSERT_TRUE(lote.LerFromIniArquivo(caminho, true));
    EXPECT_EQ(lote.idLote, 4);
    ASSERT_EQ(lote.Evento.Count(), 1);
    EXPECT_EQ(evento(lote, 0).detEvento.xCorrecao, u"Endereço corrigido"_s);
}

// A cancellation and a correction letter from one INI text, each written, signed with the test
// certificate and checked against the installed schema of its type.
TEST(EventoIniTest, LoadedEventsAreSchemaValid)
{
    // Writing dates by the state's time zone is a setting shared beyond this test, so it is put
    // back in the last line.
    FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
    // The two events write their dates differently, 05/03/2024 and 05-03-2024, and both forms must
    // load.
    const QString ini = u"[EVENTO]\nidLote=12\n"
                        "[EVENTO001]\nchNFe="_s + chaveIni
                        + u"\nCNPJ=47851236000103\ndhEvento=05/03/2024 14:07:09\ntpEvento=110111\n"
                          "nProt=135240000012345\nxJust=Venda desfeita a pedido do cliente\n"
                          "[EVENTO002]\nchNFe="_s + chaveIni
                        + u"\nCNPJ=47851236000103\ndhEvento=05-03-2024 15:00:00\ntpEvento=110110\nnSeqEvento=2\n"
                          "xCorrecao=Corrige o endereço do destinatário\n"_s;
    TEventoNFe lote;
    ASSERT_TRUE(lote.LerFromIni(ini));
    ASSERT_EQ(lote.Evento.Count(), 2);

    QTemporaryDir pasta;
    ComponenteNFe nexo(pasta.path(), TModeloDF::moNFe);
    nexo.usarA1();
    // SSL() hands out a more general type, while Assinar is called through TDFeSSL; a null result
    // of the cast ends the test before it is used.
    auto *ssl = dynamic_cast<TDFeSSL *>(nexo.SSL());
    ASSERT_NE(ssl, nullptr);
    // Same order as the events in the INI: the cancellation first, then the correction letter.
    const QString schemas[] = {u"envEventoCancNFe_v1.00.xsd"_s, u"envCCe_v1.00.xsd"_s};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(schemas[i].toStdString());
        // A batch per event, because each of the two schemas describes requests of one event type.
        TEventoNFe escritor;
        escritor.idLote = lote.idLote;
        escritor.Evento.New().InfEvento = evento(lote, i);
        escritor.GerarXml();
        EXPECT_TRUE(escritor.ListaDeAlertas.isEmpty()) << escritor.ListaDeAlertas.join(u'\n').toStdString();
        const QString &xml = escritor.XmlEnvio;
        const qsizetype inicio = xml.indexOf(u"<evento "_s);
        const qsizetype fim = xml.lastIndexOf(u"</envEvento>"_s);
        // The evento element is signed by itself, with infEvento as the signed part, and is then
        // put back into the request.
        QString assinado = ssl->Assinar(xml.mid(inicio, fim - inicio), u"evento"_s, u"infEvento"_s);
        // An XML declaration is allowed only at the start of a document, so one returned by the
        // signer is cut off; the 2 skips "?>" itself.
        if (assinado.startsWith(u"<?xml"_s))
            assinado = assinado.mid(assinado.indexOf(u"?>"_s) + 2);
        const QString pedido = xml.left(inicio) + assinado + u"</envEvento>"_s;
        // An empty string from the validator means that it found no errors.
        EXPECT_EQ(ValidarComLibxml2(pedido, PastaSchemasNFe() + u'/' + schemas[i]), QString()) << pedido.toStdString();
    }
    FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema);
}

}  // namespace
