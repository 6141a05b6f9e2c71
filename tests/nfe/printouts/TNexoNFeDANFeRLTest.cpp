// The A4 DANFE, event and number-range printouts, rendered to PDF and read back with the poppler
// tools and zbarimg.

#include "FixturesNFe.h"

#include "nfe/printouts/LeitorProcEventoNFe.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/printouts/TfrlDANFeRLRetrato.h"
#include "nfe/printouts/TfrmNFeDAInutRL.h"
#include "nfe/transmission/TinutNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/model/IdentificadoresNFe.h"
#include "platform/mail/SmtpMail.h"
#include "support/SumidouroSmtp.h"
#include "platform/reports/PdfTools.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/validacao/ChaveAcesso.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;
using namespace kivo::teste;
using namespace kivo::test;

namespace {

// Builds the 44-digit access key on its own, so the tests compare the printout with a value the
// component did not produce. The 43 leading digits are state 2, year and month 4, CNPJ 14, model
// 2, series 3, number 9, emission type 1 and code 8. The fixtures' note gives 35 2405
// 06157250000116 55 002 000004567 1 20240510, then check digit 0.
QString chaveDe(const TNFe &nfe)
{
    // The widths and zero padding are what keep the key at 43 digits: series 2 must enter as 002
    // and number 4567 as 000004567. The markers are filled from left to right, so inserted digits
    // land before the remaining markers and cannot be read as part of one.
    const QString d43 = u"%1%2%3%4%5%6%7%8"_s.arg(nfe.Ide.cUF, 2, 10, QChar(u'0'))
                            .arg(nfe.Ide.dEmi.toString(u"yyMM"_s))
                            .arg(nfe.Emit.CNPJCPF.rightJustified(14, u'0'))
                            .arg(nfe.Ide.modelo, 2, 10, QChar(u'0'))
                            .arg(nfe.Ide.serie, 3, 10, QChar(u'0'))
                            .arg(nfe.Ide.nNF, 9, 10, QChar(u'0'))
                            .arg(int(nfe.Ide.tpEmis) + 1)
                            .arg(nfe.Ide.cNF, 8, 10, QChar(u'0'));
    // The modulus 11 digit covers the whole 43-digit string, so a change in one field can change
    // the last digit of the key as well.
    return d43 + QString::number(DigitoMod11(d43));
}

// An authorised NF-e of the fixtures (number 4567, series 2), its key set and a protocol.
void NotaAutorizada(TNFe &nfe, int cStat = 100)
{
    // The shared fixture fills the note first and the lines below override parts of it, so the
    // call must stay at the top.
    PreencherNFe55(nfe);
    nfe.Ide.tpEmis = TTipoEmissao::teNormal;
    // The key contains the emission type, so the ID is built after tpEmis is set. A test that
    // later changes the series, number or emission type has to rebuild the ID the same way, or the
    // printed key and the expected one part.
    nfe.infNFe.ID = u"NFe"_s + chaveDe(nfe);
    // Only the status varies with the argument; protocol number, time and the authorised message
    // are filled in for every status. A case that needs them otherwise, such as a rejection with
    // its own reason, overwrites them afterwards.
    nfe.procNFe.cStat = cStat;
    nfe.procNFe.nProt = u"135240000123456"_s;
    nfe.procNFe.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(9, 20, 5));
    nfe.procNFe.xMotivo = u"Autorizado o uso da NF-e"_s;
}

// The lines of a page, blanks collapsed and trimmed.
QStringList linhas(const QString &texto)
{
    // Blank lines stay in the list as empty strings. Callers compare whole entries, or join the
    // list again with line feeds, to prove that a text stands on a line of its own, which the
    // flattened text cannot show.
    QStringList l;
    for (const QString &linha : texto.split(u'\n'))
        l << squeezed(linha).trimmed();
    return l;
}

// Matching only at the start of a line is the point: it proves a line break before the text, where
// a plain search would also accept the text in mid-line.
bool algumaLinhaComeca(const QStringList &l, const QString &inicio)
{
    return std::any_of(l.begin(), l.end(), [&](const QString &x) { return x.startsWith(inicio); });
}

// A page (the first by default) of a printout as a PNG, for a person to look at.
void guardarPrimeiraPagina(const QString &arquivo, const QString &nome, int pagina = 1)
{
    // The rendered page lives in a temporary folder that goes away with this function, so it is
    // copied to the test output folder. The ASSERT below ends only this helper; the calling test
    // goes on, with the failure recorded.
    QTemporaryDir tmp;
    const QStringList pngs = renderPdf(arquivo, tmp.path(), 100, pagina, pagina);
    ASSERT_FALSE(pngs.isEmpty());
    const QString destino = testOutputFolder(u"danfe"_s) + u"/"_s + nome + u".png"_s;
    // QFile::copy does not overwrite, so without this removal the picture of an earlier run would
    // stay in place.
    QFile::remove(destino);
    QFile::copy(pngs.first(), destino);
}

// Base of the DANFE and event tests: a temporary folder, and a printout component set to write
// there without a preview. GoogleTest builds a new fixture for each test, so settings changed on
// the component do not reach the next test; within one test they stay until changed back.
class DANFeA4 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests do not try to
        // print without the report application.
        ASSERT_TRUE(ensureReportApplication());
        RegistrarConversaoTpEventoNFe();
        danfe.MostraPreview = false;
        danfe.Sistema = u"KIVO PDV"_s;
        // The path is given with its closing slash, the same form in which the tests put together
        // the file names they expect.
        danfe.setPathPDF(pasta.path() + u"/"_s);
    }

    // The PDF of one note in the current layout.
    QString pdf(TNFe &nfe, const QString &nome = u"nota"_s)
    {
        // The document name is set before printing and the path is read back from the component,
        // not assumed. The name stays set on the component. Two calls with the same name point at
        // the same path, so a test reads one printout before it prints the next under that name.
        danfe.setNomeDocumento(pasta.path() + u"/"_s + nome + u".pdf"_s);
        danfe.ImprimirDANFEPDF(&nfe);
        return danfe.ArquivoPDF();
    }
    // Declared before the component, so it is destroyed after it: the folder still exists for as
    // long as the component does.
    QTemporaryDir pasta;
    TNexoNFeDANFeRL danfe;
};

// The plain case: an authorised note in portrait on one page. It reads the texts of the blocks,
// decodes the barcode and checks the title and metadata of the PDF. The later portrait tests look
// only at what differs from this.
TEST_F(DANFeA4, RetratoNormalMostraBlocosEChaveLegivel)
{
    TNFe nfe;
    NotaAutorizada(nfe);
    // An address number of "0" must not print. The check for ", 0 " further down depends on this
    // value.
    nfe.Emit.EnderEmit.nro = u"0"_s;
    const QString arquivo = pdf(nfe);
    const QString texto = flattened(pdfText(arquivo));
    for (const QString &t : {u"DANFE"_s, u"Nº 000.004.567"_s, u"SÉRIE 002"_s, u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s,
                             u"135240000123456 10/05/2024 09:20:05"_s, u"DESTINATÁRIO / REMETENTE"_s,
                             u"CÁLCULO DO IMPOSTO"_s, u"TRANSPORTADOR / VOLUMES TRANSPORTADOS"_s, u"DUPLICATAS"_s,
                             u"DADOS DO PRODUTO / SERVIÇOS"_s, u"DADOS ADICIONAIS"_s, u"fl. 1/1"_s,
                             u"RECEBEMOS DE"_s, u"VALOR TOTAL: R$ 328,45"_s, u"0623079040081"_s})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    EXPECT_FALSE(texto.contains(u", 0 "_s));
    EXPECT_EQ(pdfInfo(arquivo).value(u"Pages"_s), u"1"_s);
    // The key is decoded from the picture of the barcode and compared with chaveDe. Searching the
    // text would not do, since the key also prints as digits and would be found even if the bars
    // could not be read.
    EXPECT_TRUE(decodeCodes(arquivo, 300).contains(u"CODE-128:"_s + chaveDe(nfe)));
    const QMap<QString, QString> info = pdfInfo(arquivo);
    EXPECT_EQ(info.value(u"Title"_s), u"DANFE - Nota fiscal nº 000.004.567"_s);
    EXPECT_TRUE(pdfMetadata(arquivo).contains(u"Valor total: 328,45"_s));
    guardarPrimeiraPagina(arquivo, u"retrato"_s);
}

// One row for each state of the note, told apart by status code and environment. Each row lists
// texts that must print and texts that must not, and says how often the cancellation notice
// appears.
TEST_F(DANFeA4, RetratoSituacoesDaNota)
{
    struct Caso {
        const char *nome;
        int cStat;
        TTipoAmbiente ambiente;
        QStringList presentes;
        QStringList ausentes;
        // An exact count rather than a yes or no: portrait prints the notice twice for a cancelled
        // note, and the other rows require that it does not print at all.
        int vezesCancelada;
    };
    // The unsent row has status 0 but still carries the protocol number from NotaAutorizada, so it
    // shows that the warnings follow the status and not a missing protocol. The rejected row
    // likewise loses the protocol caption although a protocol number is present.
    const QList<Caso> casos{
        {"cancelada", 135, TTipoAmbiente::taProducao, {}, {}, 2},
        {"denegada", 110, TTipoAmbiente::taProducao, {u"NF-e DENEGADA"_s}, {}, 0},
        {"rejeitada", 204, TTipoAmbiente::taProducao, {u"Rejeicao: Duplicidade de NF-e"_s},
         {u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s}, 0},
        {"homologacao", 100, TTipoAmbiente::taHomologacao, {u"AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"_s}, {}, 0},
        {"naoenviada", 0, TTipoAmbiente::taProducao,
         {u"NF-E NÃO ENVIADA PARA SEFAZ"_s, u"NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"_s}, {}, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFe nfe;
        NotaAutorizada(nfe, c.cStat);
        nfe.Ide.tpAmb = c.ambiente;
        // NotaAutorizada leaves the authorised message in place for any status, so the rejection
        // needs its own reason here; the row looks for exactly this text.
        if (c.cStat == 204)
            nfe.procNFe.xMotivo = u"Rejeicao: Duplicidade de NF-e"_s;
        const QString texto = flattened(pdfText(pdf(nfe, QString::fromLatin1(c.nome))));
        for (const QString &t : c.presentes)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
        EXPECT_EQ(texto.count(u"NF-e CANCELADA"_s), c.vezesCancelada);
    }
}

// Two contingency forms. FS-DA prints a second key and barcode and the reason for the contingency;
// the EPEC form prints a registration number that comes from the component instead of from the
// note's protocol.
TEST_F(DANFeA4, ContingenciaFSDAeEPEC)
{
    TNFe fsda;
    NotaAutorizada(fsda);
    fsda.Ide.tpEmis = TTipoEmissao::teFSDA;
    fsda.Ide.dhCont = QDateTime(QDate(2024, 5, 10), QTime(8, 0, 0));
    fsda.Ide.xJust = u"Falha de comunicação com a SEFAZ autorizadora"_s;
    // The emission type changed after NotaAutorizada built the key, so the ID is rebuilt.
    // Otherwise the barcode would carry the key of a normal emission, and the comparison with
    // chaveDe(fsda) below would fail.
    fsda.infNFe.ID = u"NFe"_s + chaveDe(fsda);
    const QString arquivo = pdf(fsda, u"fsda"_s);
    const QString texto = flattened(pdfText(arquivo));
    EXPECT_TRUE(texto.contains(u"DADOS DA NF-E"_s));
    EXPECT_TRUE(texto.contains(u"DANFE em Contingência - Impresso em decorrência de problemas técnicos"_s));
    EXPECT_TRUE(texto.contains(u"Motivo contingência: Falha de comunicação"_s));
    guardarPrimeiraPagina(arquivo, u"fsda"_s);
    // the contingency key: 36 digits, in blocks of four as the protocol value and in its own barcode
    const QString chaveContingencia = TNexoNFe::GerarChaveContingencia(fsda);
    // SomenteNumeros takes the digits alone, so the length is checked whatever else the component
    // returns around them.
    EXPECT_EQ(SomenteNumeros(chaveContingencia).size(), 36) << chaveContingencia.toStdString();
    EXPECT_TRUE(texto.contains(ChaveAcessoEmBlocos(chaveContingencia)));
    const QStringList codigos = decodeCodes(arquivo, 300);
    // Both barcodes must be found on the same page: the access key and the contingency key. The
    // decoded list is printed on failure, to show which of the two could not be read.
    EXPECT_TRUE(codigos.contains(u"CODE-128:"_s + chaveDe(fsda))) << codigos.join(u' ').toStdString();
    EXPECT_TRUE(codigos.contains(u"CODE-128:"_s + chaveContingencia)) << codigos.join(u' ').toStdString();

    TNFe epec;
    NotaAutorizada(epec, 0);
    epec.Ide.tpEmis = TTipoEmissao::teDPEC;
    // With the note's own protocol empty and status 0, the number found in the text can only be
    // the one set in danfe.Protocolo.
    epec.procNFe.nProt.clear();
    danfe.Protocolo = u"891240000000077"_s;
    const QString t2 = flattened(pdfText(pdf(epec, u"epec"_s)));
    EXPECT_TRUE(t2.contains(u"NÚMERO DE REGISTRO DO EPEC"_s));
    EXPECT_TRUE(t2.contains(u"891240000000077"_s));
    EXPECT_TRUE(t2.contains(u"DPEC regularmente recebida pela Receita Federal do Brasil"_s));
}

// Overfills every block of variable size at once: items, instalments, payments, volumes and
// additional information. Instalments and payments are cut at a limit, while items and the long
// text run on to further pages and must arrive complete.
TEST_F(DANFeA4, RetratoTransbordamentos)
{
    TNFe nfe;
    NotaAutorizada(nfe);
    // Taken by value, so the template does not change while the list it came from grows in the
    // loop below.
    const TDetCollectionItem modelo = nfe.Det.Items(0);
    while (nfe.Det.Count() < 40) {
        TDetCollectionItem &det = nfe.Det.New();
        det = modelo;
        // The code is the item's position in the list, because Count already includes the new one.
        // The last item is therefore P040, and finding it in the text proves that the items were
        // printed through to the end.
        det.Prod.cProd = u"P%1"_s.arg(nfe.Det.Count(), 3, 10, QChar(u'0'));
    }
    nfe.Cobr.Dup.Clear();
    // One more than the block holds: D060 must print and D061 must not, which fixes the limit at
    // 60.
    for (int i = 1; i <= 61; ++i) {
        auto &dup = nfe.Cobr.Dup.New();
        dup.nDup = u"D%1"_s.arg(i, 3, 10, QChar(u'0'));
        dup.dVenc = QDate(2024, 6, 1).addMonths(i);
        dup.vDup = moeda("10");
    }
    // The note's own payments are removed so that the values below alone decide where the cut
    // falls.
    nfe.pag.Clear();
    // Payments of 101.00 to 117.00, each value different so that it can be recognised. The
    // sixteenth, 116,00, must print and the seventeenth, 117,00, must not.
    for (int i = 1; i <= 17; ++i) {
        auto &p = nfe.pag.New();
        p.tPag = TFormaPagamento::fpDinheiro;
        p.vPag = *Currency::parse(u"%1.00"_s.arg(100 + i));
    }
    danfe.ExibeCampoDePagamento = TInformacoesDePagamento::eipQuadro;
    for (int v = 0; v < 2; ++v) {
        auto &vol = nfe.Transp.Vol.New();
        vol.qVol = 7 + v;
        vol.esp = u"PALETE%1"_s.arg(v);
    }
    QString longo;
    for (int i = 0; i < 120; ++i)
        longo += u"palavra%1 "_s.arg(i);
    // The closing word has no blank after it and stands at the very end, so its presence proves
    // that the tail of the text was not lost when it was divided between pages.
    nfe.InfAdic.infCpl = longo + u"FIMDOTEXTO"_s;
    const QString arquivo = pdf(nfe, u"transborda"_s);
    const QStringList paginas = pdfPages(arquivo);
    // Fatal, because paginas[1] is read below.
    ASSERT_GE(paginas.size(), 2);
    const QString texto = flattened(paginas.join(u' '));
    EXPECT_TRUE(texto.contains(u"D060"_s));
    EXPECT_FALSE(texto.contains(u"D061"_s));
    EXPECT_TRUE(texto.contains(u"116,00"_s));
    EXPECT_FALSE(texto.contains(u"117,00"_s));
    EXPECT_TRUE(texto.contains(u"PALETE1"_s));
    EXPECT_TRUE(texto.contains(u"P040"_s));
    EXPECT_TRUE(flattened(paginas[1]).contains(u"CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"_s));
    EXPECT_TRUE(flattened(paginas[1]).contains(u"fl. 2/"_s));
    // The receipt stub belongs to the first page only.
    EXPECT_FALSE(flattened(paginas[1]).contains(u"RECEBEMOS DE"_s));
    EXPECT_TRUE(texto.contains(u"CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"_s));
    EXPECT_TRUE(texto.contains(u"FIMDOTEXTO"_s));
    // every word is printed whole, once
    for (int i : {0, 60, 119})
        EXPECT_EQ(texto.count(u"palavra%1 "_s.arg(i)), 1) << i;
    // The continued text must come after the items on the last page. indexOf gives -1 for a text
    // that is absent, so the heading has to be on this page, while the check also holds if the
    // last item already ended on the page before.
    EXPECT_TRUE(flattened(paginas.last()).indexOf(u"CONTINUAÇÃO DAS INFORMAÇÕES"_s) >
                flattened(paginas.last()).indexOf(u"P040"_s));
    // The page count stored in the PDF must agree with the number of pages the text was split
    // into.
    EXPECT_EQ(pdfInfo(arquivo).value(u"Pages"_s).toInt(), paginas.size());
}

// Tests the text splitter alone, without printing. The same two output strings serve all three
// calls, so each call must also overwrite what the previous one left in them.
TEST(DividirDadosAdicionais, CortaEmPalavraInteiraETermina)
{
    QString parte, resto;
    // Makes a test for "fits in n characters". With 9, "um dois" has 7 and fits, while "um dois
    // tres" has 12 and does not, so the cut falls between them and the blank at the cut belongs to
    // neither part.
    const auto cabe = [](int n) { return [n](const QString &t) { return t.size() <= n; }; };
    TfrlDANFeRLRetrato::DividirTexto(u"um dois tres quatro"_s, cabe(9), parte, resto);
    EXPECT_EQ(parte, u"um dois"_s);
    EXPECT_EQ(resto, u"tres quatro"_s);
    TfrlDANFeRLRetrato::DividirTexto(u"semespacos"_s, cabe(3), parte, resto);
    // When not even the first word fits, nothing is cut: the part is empty and the whole text
    // remains. A caller that repeats the split until the rest is empty must give more room in this
    // case.
    EXPECT_EQ(parte, QString());
    EXPECT_EQ(resto, u"semespacos"_s);
    TfrlDANFeRLRetrato::DividirTexto(u"cabe"_s, cabe(10), parte, resto);
    EXPECT_EQ(parte, u"cabe"_s);
    EXPECT_TRUE(resto.isEmpty());
}

// What landscape does differently from portrait: the series prints without zeros, the cancellation
// notice appears once and the denial twice, an EAN column is available and instalments stop at
// D015.
TEST_F(DANFeA4, PaisagemDiferencas)
{
    danfe.setTipoDANFE(TTipoImpressao::tiPaisagem);
    // The layout has to be set first. As the end of this test shows, the EAN setting does not take
    // effect in portrait, which is also where it is reset.
    danfe.setExibeEAN(true);
    TNFe nfe;
    NotaAutorizada(nfe, 101);
    nfe.Ide.serie = 1;
    // The series is part of the key, so the ID follows the change from series 2 to series 1.
    nfe.infNFe.ID = u"NFe"_s + chaveDe(nfe);
    for (int i = 4; i <= 16; ++i) {
        auto &dup = nfe.Cobr.Dup.New();
        dup.nDup = u"D%1"_s.arg(i, 3, 10, QChar(u'0'));
        dup.dVenc = QDate(2024, 9, 1).addMonths(i);
        dup.vDup = moeda("1");
    }
    const QString arquivo = pdf(nfe, u"paisagem"_s);
    const QString texto = flattened(pdfText(arquivo));
    EXPECT_TRUE(texto.contains(u"SÉRIE 1 "_s));
    EXPECT_TRUE(texto.contains(u"D015"_s));
    EXPECT_FALSE(texto.contains(u"D016"_s));
    EXPECT_TRUE(texto.contains(u"EAN"_s));
    EXPECT_EQ(texto.count(u"NF-e CANCELADA"_s), 1);
    // The entry reads like "width x height unit", so after the split field 0 is the width, field 1
    // the "x" and field 2 the height. Three fields must exist before the comparison that proves
    // the landscape format.
    const QStringList tamanho = pdfInfo(arquivo).value(u"Page size"_s).split(u' ');
    ASSERT_GE(tamanho.size(), 3);
    EXPECT_GT(tamanho[0].toDouble(), tamanho[2].toDouble()) << tamanho.join(u' ').toStdString();
    EXPECT_TRUE(decodeCodes(arquivo, 300).contains(u"CODE-128:"_s + chaveDe(nfe)));
    guardarPrimeiraPagina(arquivo, u"paisagem"_s);

    TNFe denegada;
    NotaAutorizada(denegada, 110);
    // A separate note and file, printed while the component is still in landscape.
    EXPECT_EQ(flattened(pdfText(pdf(denegada, u"paisagem-denegada"_s))).count(u"NF-e DENEGADA"_s), 2);

    danfe.setTipoDANFE(TTipoImpressao::tiRetrato);
    // Going back to portrait clears the EAN setting, and setting it again there is ignored.
    EXPECT_FALSE(danfe.ExibeEAN());
    danfe.setExibeEAN(true);
    EXPECT_FALSE(danfe.ExibeEAN());
}

// The left edges (in points) of the words of a page that read so, in reading order.
QList<double> inicioDaPalavra(const QString &pdf, int pagina, const QString &palavra)
{
    const QString p = QString::number(pagina);
    // With -bbox, pdftotext writes one word element with its coordinates for each word. Giving the
    // same page as first and last limits the output to that page, and "-" sends it to standard
    // output.
    const QString html = runTool(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, p, u"-l"_s, p, pdf, u"-"_s}).out;
    static const QRegularExpression re(u"<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"_s);
    QList<double> x;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The whole word must match. Since words are split at blanks, a search text containing a
        // blank is not found; callers pass a single word of a caption.
        if (m.captured(2) == palavra)
            x << m.captured(1).toDouble();
    }
    return x;
}

// The text of a PDF in the order it was drawn: a memo's wrapped lines stay together instead of
// interleaving with the columns beside them.
QString textoCorrido(const QString &pdf)
{
    // Used where a long description must be found as one string. The default reading order could
    // put text of the neighbouring columns between its wrapped lines.
    return flattened(runTool(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s}).out);
}

// The detail rules of the item descriptions and of the additional-information box, read off the
// printed page: each row prepares the note and the component and names what must and must not print.
TEST_F(DANFeA4, DetalhesDosItensEInformacoesAdicionais)
{
    using Preparo = std::function<void(TNFe &, TNexoNFeDANFeRL &)>;
    // The note and the component are both handed to preparar, because some rules depend on the
    // note's data and others on a setting. The text in nota names the failing row.
    struct Caso {
        const char *nota;
        Preparo preparar;
        QStringList presentes;
        QStringList ausentes;
    };
    // Fills the batch as well as the ANVISA code. The rows for layouts 4.00 and 3.10 share this
    // data, so what is missing from each printout is left out by the rule for the version and not
    // for want of data.
    const auto medicamento = [](TNFe &nfe) {
        auto &med = nfe.Det.Items(0).Prod.med.New();
        med.cProdANVISA = u"1234567890123"_s;
        med.nLote = u"LT9"_s;
        med.qLote = moeda("2.5");
        med.vPMC = moeda("10");
    };
    // Digits 21 and 22 of each key hold the document model: 55 in the first two, 57 in the third
    // and 65 in the last. The row on referenced documents relies on them to get three different
    // headings, even though the 65 key is stored in refNFe like the 55 ones.
    const QString chave1 = u"35240506157250000116550020000000011000000019"_s;
    const QString chave2 = u"35240506157250000116550020000000021000000027"_s;
    const QString chaveCTe = u"35240506157250000116570010000000031000000035"_s;
    const QString chaveNFCe = u"35240506157250000116650010000000041000000043"_s;
    const auto blocos = [](const QString &k) { return ChaveAcessoEmBlocos(k); };
    const QList<Caso> casos{
        {"a medicine of a 4.00 note: its ANVISA code and maximum price, no batch",
         [&](TNFe &nfe, TNexoNFeDANFeRL &) { medicamento(nfe); },
         {u"Furadeira elétrica - C.P. ANVISA 1234567890123 - PMC: R$10,00"_s}, {u"LOTE: LT9"_s}},
        {"a medicine of an older note: its batch, quantity with three decimals and price",
         [&](TNFe &nfe, TNexoNFeDANFeRL &) {
             // Same medicine as in the row above; only the version differs, and it turns the
             // ANVISA code off and the batch on.
             medicamento(nfe);
             nfe.infNFe.Versao = 3.10;
         },
         {u"LOTE: LT9 - QTD: 2,500"_s, u"PMC: R$10,00"_s}, {u"C.P. ANVISA"_s}},
        {"an arm, every line",
         [](TNFe &nfe, TNexoNFeDANFeRL &) {
             auto &arma = nfe.Det.Items(0).Prod.arma.New();
             arma.nSerie = u"SA1"_s;
             arma.nCano = u"SC1"_s;
             arma.descr = u"PISTOLA"_s;
         },
         {u"TIPO DE ARMA: 0-USO PERMITIDO - No. SÉRIE ARMA: SA1 - No. SÉRIE CANO: SC1 - DESCRIÇÃO ARMA: PISTOLA"_s}, {}},
        {"fuel: ANP code, CIDE and the pump meter; no pump number when it is 0",
         [](TNFe &nfe, TNexoNFeDANFeRL &) {
             TComb &comb = nfe.Det.Items(0).Prod.comb;
             // The code that makes the fuel details print at all. A later row fills in the pump
             // meter without it and expects nothing.
             comb.cProdANP = 320102001;
             comb.UFcons = u"SP"_s;
             comb.CIDE.qBCProd = moeda("100");
             comb.CIDE.vAliqProd = moeda("0.1");
             comb.CIDE.vCIDE = moeda("10");
             comb.encerrante.nBico = 3;
             comb.encerrante.nTanque = 1;
             comb.encerrante.vEncIni = moeda("1000.5");
             comb.encerrante.vEncFin = moeda("1100.25");
         },
         {u"CÓD. PRODUTO ANP: 320102001 - UF DE CONSUMO: SP - BASE DE CÁLCULO CIDE: 100,0000 - "
          u"ALÍQUOTA CIDE: 0,1000 - VALOR CIDE: 10,00 - ENCERRANTE - BICO: 3 - TANQUE: 1 - "
          u"NO INÍCIO: 1.000,500 - NO FINAL: 1.100,250"_s},
         {u"BOMBA:"_s, u"AUTORIZAÇÃO/CODIF"_s, u"QTD. FATURADA"_s}},
        {"a pump meter without an ANP code prints nothing",
         [](TNFe &nfe, TNexoNFeDANFeRL &) {
             // No cProdANP is set here, so even a filled nozzle number must leave the description
             // without a pump meter.
             nfe.Det.Items(0).Prod.comb.encerrante.nBico = 3;
         },
         {}, {u"ENCERRANTE"_s, u"BICO:"_s}},
        {"traceability: batch, quantity, dates; no aggregation code when empty",
         [](TNFe &nfe, TNexoNFeDANFeRL &) {
             auto &r = nfe.Det.Items(0).Prod.rastro.New();
             r.nLote = u"R1"_s;
             r.qLote = moeda("5");
             r.dFab = QDate(2024, 1, 2);
             r.dVal = QDate(2025, 1, 2);
         },
         {u"LOTE: R1 - QTD: 5,00 - FAB: 02/01/2024 - VAL: 02/01/2025"_s}, {u"C.AGREGAÇÃO"_s}},
        {"approximate tax with its share of the product value",
         [](TNFe &nfe, TNexoNFeDANFeRL &danfe) {
             // The share is taken of the item's product value: 30,00 of 100,00 gives the 30,00%
             // expected below.
             danfe.ExibeTotalTributosItem = true;
             nfe.Det.Items(0).Imposto.vTotTrib = moeda("30");
         },
         {u"Furadeira elétrica - Val Aprox Tributos: 30,00 (30,00%)"_s}, {}},
        {"approximate tax over the item's note value: product, freight and IPI",
         [](TNFe &nfe, TNexoNFeDANFeRL &danfe) {
             danfe.ExibeTotalTributosItem = true;
             // The base is now the item's part of the note value: product 100,00 plus freight
             // 20,00 plus IPI 10,00 is 130,00, and 30,00 of that is 23,08%. The row also forbids
             // "(30,00%)", so falling back to the product value alone would be noticed.
             danfe.setTributosPercentual(TPercentualTributos::ptValorNF);
             nfe.Det.Items(0).Imposto.vTotTrib = moeda("30");
             nfe.Det.Items(0).Prod.vFrete = moeda("20");
         },
         {u"Val Aprox Tributos: 30,00 (23,08%)"_s}, {u"(30,00%)"_s}},
        {"referenced documents under one heading each, by the key's model",
         [&](TNFe &nfe, TNexoNFeDANFeRL &) {
             // Expected as one string: the two keys of model 55 share a heading, and each further
             // model opens its own after a comma.
             nfe.Ide.NFref.New().refNFe = chave1;
             auto &segunda = nfe.Ide.NFref.New();
             segunda.refNFe = chave2;
             segunda.RefNFP.serie = 7;  // a producer note without a number: left out
             nfe.Ide.NFref.New().refCTe = chaveCTe;
             nfe.Ide.NFref.New().refNFe = chaveNFCe;
         },
         {u"NFe Ref.:("_s + blocos(chave1) + u"), ("_s + blocos(chave2) + u"), CTe Ref.:("_s + blocos(chaveCTe) +
          u"), NFCe Ref.:("_s + blocos(chaveNFCe) + u")"_s},
         {u"NFP Ref.:"_s}},
        {"payments in the additional information",
         [](TNFe &nfe, TNexoNFeDANFeRL &danfe) {
             danfe.ExibeCampoDePagamento = TInformacoesDePagamento::eipAdicionais;
             // The fixture's payments are removed, and the two below add up to the note total of
             // 328,45. The row also requires that the separate payment box is not printed when the
             // payments go to the additional information.
             nfe.pag.Clear();
             auto &dinheiro = nfe.pag.New();
             dinheiro.tPag = TFormaPagamento::fpDinheiro;
             dinheiro.vPag = moeda("100");
             auto &cartao = nfe.pag.New();
             cartao.tPag = TFormaPagamento::fpCartaoCredito;
             cartao.vPag = moeda("228.45");
         },
         {u"Pagamento(s): (Dinheiro R$100,00, Cartão de Crédito R$228,45)"_s}, {u"PAGAMENTO DESCRIÇÃO"_s}},
        {"the SUFRAMA registration in the additional information",
         [](TNFe &nfe, TNexoNFeDANFeRL &) { nfe.Dest.ISUF = u"200123456"_s; },
         {u"INSCRIÇÃO SUFRAMA: 200123456"_s}, {}},
        {"the SUFRAMA registration left out by the setting",
         [](TNFe &nfe, TNexoNFeDANFeRL &danfe) {
             nfe.Dest.ISUF = u"200123456"_s;
             danfe.ExibeDadosInscricaoSuframa = false;
         },
         {}, {u"SUFRAMA"_s}},
        {"details left out by the setting",
         [&](TNFe &nfe, TNexoNFeDANFeRL &danfe) {
             medicamento(nfe);
             danfe.ImprimeDetalhamentoEspecifico = false;
         },
         {}, {u"ANVISA"_s, u"PMC:"_s}},
        {"landscape: the discount as a share of unit price times quantity",
         [](TNFe &nfe, TNexoNFeDANFeRL &danfe) {
             danfe.setTipoDANFE(TTipoImpressao::tiPaisagem);
             danfe.ImprimeDescPorPercentual = true;
             // 12,30 of 150,00 is 8,2%, printed as 8,20 in the discount column. The note total
             // below gets the same discount so that item and total agree.
             nfe.Det.Items(1).Prod.vDesc = moeda("12.3");  // of 2 x 75,00
             nfe.Total.ICMSTot.vDesc = moeda("12.3");
         },
         {u"PERC.(%)"_s, u"B-200 Tinta acrílica 18L 32091010 010 6401 UN 2,00 75,00 150,00 8,20 "_s}, {}},
    };
    // Numbers the output files, so that each row has a PDF of its own in the shared folder.
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nota);
        TNFe nfe;
        NotaAutorizada(nfe);
        // A component of its own for each row instead of the fixture's one, since the rows change
        // settings that would otherwise carry over to the next.
        TNexoNFeDANFeRL componente;
        componente.MostraPreview = false;
        componente.QuebraLinhaEmDetalhamentos = false;  // " - " between the details: one line of text to read
        componente.setPathPDF(pasta.path() + u"/"_s);
        // Runs after the common settings, so a row may override them, and before the document name
        // is set and the note printed.
        c.preparar(nfe, componente);
        componente.setNomeDocumento(pasta.path() + u"/detalhe%1.pdf"_s.arg(n++));
        componente.ImprimirDANFEPDF(&nfe);
        const QString texto = textoCorrido(componente.ArquivoPDF());
        for (const QString &t : c.presentes)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
    }
}

// The boxes (in report pixels, 96 to the inch) of the words of a page that read so, in reading order.
QList<QRectF> caixasDaPalavra(const QString &pdf, int pagina, const QString &palavra)
{
    const QString p = QString::number(pagina);
    const QString html = runTool(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, p, u"-l"_s, p, pdf, u"-"_s}).out;
    static const QRegularExpression re(
        u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"_s);
    // pdftotext measures in points, 72 to the inch, so a length of 9 points becomes 12 pixels. In
    // this unit the boxes can be compared directly with pages rendered at 96 dpi and with sizes of
    // the report design.
    const double px = 96.0 / 72.0;
    QList<QRectF> caixas;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(5) == palavra)
            caixas << QRectF(QPointF(m.captured(1).toDouble() * px, m.captured(2).toDouble() * px),
                             QPointF(m.captured(3).toDouble() * px, m.captured(4).toDouble() * px));
    }
    return caixas;
}

// Where a pure colour is painted on a page rendered at 96 dpi (one pixel per report pixel).
QRect areaDaCor(const QString &pdf, int pagina, const QColor &cor)
{
    // Returns the smallest rectangle around all pixels of the colour, so the colour must not occur
    // elsewhere on the page: one distant pixel would stretch the result. An empty rectangle means
    // that the page was not rendered or the colour not found, and callers assert against it before
    // measuring.
    QTemporaryDir tmp;
    const QStringList pngs = renderPdf(pdf, tmp.path(), 96, pagina, pagina);
    if (pngs.isEmpty())
        return {};
    const QImage imagem(pngs.first());
    QRect area;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor c = imagem.pixelColor(x, y);
            // Each channel may differ by up to 23, which accepts slight shifts from rendering but
            // drops blended edge pixels. The measured size can therefore be a little off, and the
            // callers allow a few pixels.
            if (qAbs(c.red() - cor.red()) < 24 && qAbs(c.green() - cor.green()) < 24 && qAbs(c.blue() - cor.blue()) < 24)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

// A watermark picture of one colour, so that it can be found on the rendered page.
QString marcaDagua(const QString &pasta, const QColor &cor)
{
    // One flat colour lets areaDaCor find the picture after scaling. The file has a fixed name in
    // the given folder, so a second call replaces it, and it must still exist when the note is
    // printed.
    QImage imagem(60, 60, QImage::Format_RGB32);
    imagem.fill(cor);
    const QString arquivo = pasta + u"/marca.png"_s;
    imagem.save(arquivo);
    return arquivo;
}

// Page 1: the watermark is centred between the item header and the additional-data footer, wherever
// the blocks above put the header; later pages: 300 pixels under the top of the band area.
TEST_F(DANFeA4, MarcaDaguaCentradaEntreItensERodape)
{
    const QColor vermelho(Qt::red);
    danfe.MarcadAgua = marcaDagua(pasta.path(), vermelho);
    TNFe nfe;
    NotaAutorizada(nfe);
    const TDetCollectionItem modelo = nfe.Det.Items(0);
    // Enough items to reach a second page, where the other placement rule of the watermark
    // applies.
    while (nfe.Det.Count() < 40) {
        TDetCollectionItem &det = nfe.Det.New();
        det = modelo;
        det.Prod.cProd = u"P%1"_s.arg(nfe.Det.Count(), 3, 10, QChar(u'0'));
    }
    struct Caso {
        const char *nota;
        int duplicatas;  // more instalments: a taller block above the items
        bool issqn;      // one more footer
    };
    // Both cases use the same note and the instalments add up, so the case without any has to come
    // first.
    for (const Caso &c : {Caso{"few instalments", 0, false}, Caso{"many instalments and the ISSQN footer", 40, true}}) {
        SCOPED_TRACE(c.nota);
        for (int i = 0; i < c.duplicatas; ++i) {
            auto &dup = nfe.Cobr.Dup.New();
            dup.nDup = u"X%1"_s.arg(i);
            dup.vDup = moeda("1");
        }
        danfe.ExibeDadosISSQN = c.issqn;
        const QString arquivo = pdf(nfe, u"marca"_s);
        ASSERT_GE(pdfPages(arquivo).size(), 2);
        const QRect marca = areaDaCor(arquivo, 1, vermelho);
        ASSERT_FALSE(marca.isEmpty());
        // The picture is 60 pixels wide but is expected at 300, so the component scales it to its
        // own size.
        EXPECT_NEAR(marca.width(), 300, 3);
        QList<QRectF> itens = caixasDaPalavra(arquivo, 1, u"SERVIÇOS"_s);  // the item header's title is at the left edge
        // Drops other occurrences of the word further to the right, leaving the title at the left
        // edge as the reference for the top of the item header.
        itens.removeIf([](const QRectF &r) { return r.left() > 200; });
        const QList<QRectF> rodape = caixasDaPalavra(arquivo, 1, u"ADICIONAIS"_s);
        ASSERT_FALSE(itens.isEmpty());
        ASSERT_FALSE(rodape.isEmpty());
        // both titles stand at the top of their bands
        EXPECT_NEAR(marca.center().y(), (itens.first().top() + rodape.last().top()) / 2, 5)
            << itens.first().top() << " " << rodape.last().top();
        const QRect segunda = areaDaCor(arquivo, 2, vermelho);
        ASSERT_FALSE(segunda.isEmpty());
        // The margin is in millimetres and is converted at 96 pixels to 25.4 mm; a margin of 10 mm
        // would put the top at about 338 pixels.
        EXPECT_NEAR(segunda.top(), danfe.MargemSuperior * 96 / 25.4 + 300, 3);
        if (c.issqn)
            guardarPrimeiraPagina(arquivo, u"marca-dagua"_s);
    }
}

// In landscape the stub takes a strip at the side of page 1. From page 2 on it is gone, and the
// repeated blocks must both move into the free strip and still end at the right edge, so they grow
// wider instead of only moving.
TEST_F(DANFeA4, PaisagemSemCanhotoDaSegundaPaginaEmDiante)
{
    danfe.setTipoDANFE(TTipoImpressao::tiPaisagem);
    TNFe nfe;
    NotaAutorizada(nfe);
    const TDetCollectionItem modelo = nfe.Det.Items(0);
    while (nfe.Det.Count() < 40) {
        TDetCollectionItem &det = nfe.Det.New();
        det = modelo;
        det.Prod.cProd = u"P%1"_s.arg(nfe.Det.Count(), 3, 10, QChar(u'0'));
    }
    const QString arquivo = pdf(nfe, u"paisagem-paginas"_s);
    const QStringList paginas = pdfPages(arquivo);
    ASSERT_GE(paginas.size(), 2);
    EXPECT_TRUE(flattened(paginas[0]).contains(u"RECEBEMOS DE"_s));
    EXPECT_FALSE(flattened(paginas[1]).contains(u"RECEBEMOS DE"_s));
    EXPECT_TRUE(flattened(paginas[1]).contains(u"CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"_s));
    EXPECT_TRUE(flattened(paginas.join(u' ')).contains(u"P040"_s));
    // the blocks that repeat start where the stub was: further left by about its 52 pixels (39 points)
    for (const QString &palavra : {u"IDENTIFICAÇAO"_s, u"NATUREZA"_s, u"CÓDIGO"_s}) {
        const QList<double> x1 = inicioDaPalavra(arquivo, 1, palavra), x2 = inicioDaPalavra(arquivo, 2, palavra);
        ASSERT_FALSE(x1.isEmpty()) << palavra.toStdString();
        ASSERT_FALSE(x2.isEmpty()) << palavra.toStdString();
        // The full shift is 39 points. Asking for more than 20 proves the move without depending
        // on the exact width.
        EXPECT_LT(x2.first(), x1.first() - 20) << palavra.toStdString();
    }
    // and still reach the right edge: the last column title of the items stands where it did
    const QList<double> ipi1 = inicioDaPalavra(arquivo, 1, u"IPI"_s), ipi2 = inicioDaPalavra(arquivo, 2, u"IPI"_s);
    ASSERT_FALSE(ipi1.isEmpty());
    ASSERT_FALSE(ipi2.isEmpty());
    EXPECT_NEAR(ipi2.last(), ipi1.last(), 4);
    // the key barcode, moved, still reads
    EXPECT_EQ(decodeCodes(arquivo, 300).count(u"CODE-128:"_s + chaveDe(nfe)), paginas.size());
    guardarPrimeiraPagina(arquivo, u"paisagem-paginas"_s);
    guardarPrimeiraPagina(arquivo, u"paisagem-pagina2"_s, 2);
}

// The simplified layout with several conditions in one note: denied, test environment, seven
// items, zero total and too many instalments. The same note is then printed as a label, which
// leaves out items, instalments and the tax source.
TEST_F(DANFeA4, Simplificado)
{
    danfe.setTipoDANFE(TTipoImpressao::tiSimplificado);
    TNFe nfe;
    NotaAutorizada(nfe, 110);
    nfe.Ide.tpAmb = TTipoAmbiente::taHomologacao;
    const TDetCollectionItem modelo = nfe.Det.Items(0);
    while (nfe.Det.Count() < 7)
        nfe.Det.New() = modelo;
    // A total of zero makes the tax share a division by zero unless it is handled; the printout
    // must show 0,00%.
    nfe.Total.ICMSTot.vNF = Currency();
    for (int i = 4; i <= 20; ++i) {
        auto &dup = nfe.Cobr.Dup.New();
        dup.nDup = u"D%1"_s.arg(i, 3, 10, QChar(u'0'));
        dup.vDup = moeda("1");
    }
    const QString arquivo = pdf(nfe, u"simplificado"_s);
    const QString texto = flattened(pdfText(arquivo));
    EXPECT_TRUE(texto.contains(u" 007 "_s));
    EXPECT_TRUE(texto.contains(u"(0,00%)(Fonte: IBPT)"_s));
    // the status on a line of its own under the recipient's three lines; each total on the line of its caption
    const QStringList l = linhas(pdfText(arquivo));
    // The line feeds in these texts demand whole lines, and inOrder demands their sequence, so a
    // status that ran into the recipient's data would be noticed.
    EXPECT_TRUE(inOrder(l.join(u'\n'), {u"\nDistribuidora Minas Gerais S/A\n"_s,
                                         u"\nCPF/CNPJ: 12.345.678/0001-95 IE: 0623079040081\n"_s,
                                         u"NF-e DENEGADA\n"_s}))
        << l.join(u'\n').toStdString();
    // Compared with whole lines: caption and value must share a line with nothing else on it.
    for (const QString &t : {u"Qtde Total de Itens 7"_s, u"Desconto 0,00"_s, u"Valor Total 0,00"_s})
        EXPECT_TRUE(l.contains(t)) << t.toStdString();
    EXPECT_TRUE(texto.contains(u"D015"_s));
    EXPECT_FALSE(texto.contains(u"D016"_s));
    const double largura = pdfInfo(arquivo).value(u"Page size"_s).section(u' ', 0, 0).toDouble();
    // The page is 90 mm wide: 90 / 25.4 x 72 is 255.1 points.
    EXPECT_NEAR(largura, 255.1, 1.0);
    EXPECT_TRUE(decodeCodes(arquivo, 300).contains(u"CODE-128:"_s + chaveDe(nfe)));
    guardarPrimeiraPagina(arquivo, u"simplificado"_s);

    // The same component and note as before, so the texts that vanish do so because of this
    // setting alone.
    danfe.Etiqueta = true;
    const QString etiqueta = flattened(pdfText(pdf(nfe, u"etiqueta"_s)));
    EXPECT_TRUE(etiqueta.contains(u"DANFE Simplificado - Etiqueta"_s));
    EXPECT_FALSE(etiqueta.contains(u" 007 "_s));
    EXPECT_FALSE(etiqueta.contains(u"DUPLICATAS"_s));
    EXPECT_FALSE(etiqueta.contains(u"IBPT"_s));
    EXPECT_TRUE(inOrder(etiqueta, {u"VALOR TOTAL DA NOTA FISCAL:"_s, u"Informações Adicionais:"_s}));
}

// Rows of a page rendered at 96 dpi that hold a dark run of at least `minimo` pixels (ruled lines),
// above the height `limite`.
int linhasLongasAcima(const QString &pdf, double limite, int minimo = 200)
{
    // Counts pixel rows, not rules: a rule two pixels thick counts twice, so callers compare with
    // zero or with a minimum. If the page cannot be rendered the result is -1, which fails both
    // kinds of check.
    QTemporaryDir tmp;
    const QStringList pngs = renderPdf(pdf, tmp.path(), 96, 1, 1);
    if (pngs.isEmpty())
        return -1;
    const QImage imagem(pngs.first());
    int linhas = 0;
    for (int y = 0; y < std::min<int>(imagem.height(), int(limite)); ++y) {
        int corrida = 0, maior = 0;
        for (int x = 0; x < imagem.width(); ++x) {
            // A light pixel sets the run back to zero, so text, made of short dark pieces, does
            // not reach the minimum length, while a ruled line does.
            corrida = qGray(imagem.pixel(x, y)) < 128 ? corrida + 1 : 0;
            maior = std::max(maior, corrida);
        }
        if (maior >= minimo)
            ++linhas;
    }
    return linhas;
}

// On preprinted continuous paper the form prints only the note's data: no stub captions or lines,
// no titles, no emitter box, no key caption or boxes; the data (stub sentence, number, key) stays.
TEST_F(DANFeA4, FormularioContinuoImprimeSoOsDados)
{
    TNFe nfe;
    NotaAutorizada(nfe);
    const QStringList impressos{u"DATA DE RECEBIMENTO"_s, u"IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"_s,
                                u"IDENTIFICAÇAO DO EMITENTE"_s, u"CHAVE DE ACESSO"_s, u"DOCUMENTO AUXILIAR DA"_s};
    const QStringList dados{u"RECEBEMOS DE Mercado Bom Preço Ltda"_s, u"Nº 000.004.567"_s,
                            ChaveAcessoEmBlocos(chaveDe(nfe)), u"135240000123456"_s};
    // Both settings run over the same lists. The pass on plain paper shows that the captions are
    // really found there, so their absence on the continuous form is due to the setting.
    for (const bool continuo : {false, true}) {
        SCOPED_TRACE(continuo ? "continuous form" : "plain paper");
        danfe.FormularioContinuo = continuo;
        const QString arquivo = pdf(nfe, continuo ? u"continuo"_s : u"normal"_s);
        const QString texto = flattened(pdfText(arquivo));
        for (const QString &t : impressos)
            EXPECT_EQ(texto.contains(t), !continuo) << t.toStdString();
        for (const QString &t : dados)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString();
        // the ruled lines of the stub, the emitter box and the key boxes lie above the first data row
        const QList<QRectF> natureza = caixasDaPalavra(arquivo, 1, u"NATUREZA"_s);
        // This caption is needed in both passes, as it marks the height down to which ruled lines
        // are counted.
        ASSERT_FALSE(natureza.isEmpty());
        const int linhas = linhasLongasAcima(arquivo, natureza.first().top() - 4);
        if (continuo) {
            EXPECT_EQ(linhas, 0);
            guardarPrimeiraPagina(arquivo, u"formulario-continuo"_s);
        } else {
            EXPECT_GE(linhas, 4);
        }
        EXPECT_TRUE(decodeCodes(arquivo, 300).contains(u"CODE-128:"_s + chaveDe(nfe)));
    }
}

// With Courier New the emitter's number prints three points smaller than designed (two in
// landscape) and the key one point smaller; the emitter's series (9 points, untouched) is the
// yardstick: word heights grow with the point size within one family.
TEST_F(DANFeA4, CourierNewDiminuiNumeroEChave)
{
    TNFe nfe;
    NotaAutorizada(nfe);
    // The key prints in blocks of four and pdftotext splits words at blanks, so the first block is
    // a word that can be measured.
    const QString blocoDaChave = chaveDe(nfe).left(4);
    // the last upright word of the page that reads so (the stub's turned ones are taller than wide)
    const auto emPe = [](const QString &arquivo, const QString &palavra) {
        QRectF caixa;
        for (const QRectF &r : caixasDaPalavra(arquivo, 1, palavra))
            if (r.width() > r.height())
                caixa = r;
        return caixa;
    };
    // The expected values are ratios of point sizes to the 9 points of the series. In portrait
    // Courier turns a number of 10 points into 7 and a key of 8 into 7; in landscape both end at
    // 8.
    struct Caso {
        const char *nota;
        TNomeFonte fonte;
        TTipoImpressao layout;
        double numeroPorSerie;
        double chavePorSerie;
    };
    const QList<Caso> casos{
        {"Times, portrait", TNomeFonte::nfTimesNewRoman, TTipoImpressao::tiRetrato, 10.0 / 9, 8.0 / 9},
        {"Courier, portrait", TNomeFonte::nfCourierNew, TTipoImpressao::tiRetrato, 7.0 / 9, 7.0 / 9},
        {"Courier, landscape", TNomeFonte::nfCourierNew, TTipoImpressao::tiPaisagem, 8.0 / 9, 8.0 / 9},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nota);
        danfe.Fonte.Nome = c.fonte;
        danfe.setTipoDANFE(c.layout);
        const QString arquivo = pdf(nfe, u"fonte"_s);
        const QRectF serie = emPe(arquivo, u"SÉRIE"_s), numero = emPe(arquivo, u"000.004.567"_s),
                     chave = emPe(arquivo, blocoDaChave);
        ASSERT_FALSE(serie.isEmpty());
        ASSERT_FALSE(numero.isEmpty());
        ASSERT_FALSE(chave.isEmpty());
        // One point of size changes the ratio by 1/9, about 0.11. A tolerance of 0.07 stays below
        // that, so a size that is off by a single point fails.
        EXPECT_NEAR(numero.height() / serie.height(), c.numeroPorSerie, 0.07);
        EXPECT_NEAR(chave.height() / serie.height(), c.chavePorSerie, 0.07);
        if (c.fonte == TNomeFonte::nfCourierNew)
            guardarPrimeiraPagina(arquivo, c.layout == TTipoImpressao::tiPaisagem ? u"courier-paisagem"_s
                                                                                    : u"courier-retrato"_s);
    }
}

// Landscape with the stub at the foot: the turned stub stands at the right edge, the blocks start
// at the left one; from page 2 on they take the whole width.
TEST_F(DANFeA4, PaisagemCanhotoNoRodapeFicaADireita)
{
    danfe.setTipoDANFE(TTipoImpressao::tiPaisagem);
    TNFe nfe;
    NotaAutorizada(nfe);
    const TDetCollectionItem modelo = nfe.Det.Items(0);
    while (nfe.Det.Count() < 40) {
        TDetCollectionItem &det = nfe.Det.New();
        det = modelo;
        det.Prod.cProd = u"P%1"_s.arg(nfe.Det.Count(), 3, 10, QChar(u'0'));
    }
    // The page width in pixels, taken from a first printout: points times 96/72. The limits on the
    // right-hand side below are measured back from it.
    const double largura = pdfInfo(pdf(nfe, u"largura"_s)).value(u"Page size"_s).section(u' ', 0, 0).toDouble() * 96 / 72;
    struct Caso {
        const char *nota;
        TPosRecibo posicao;
        bool canhotoADireita;
    };
    for (const Caso &c : {Caso{"header", TPosRecibo::prCabecalho, false}, Caso{"footer", TPosRecibo::prRodape, true}}) {
        SCOPED_TRACE(c.nota);
        danfe.PosCanhoto = c.posicao;
        const QString arquivo = pdf(nfe, u"paisagem-rodape"_s);
        ASSERT_GE(pdfPages(arquivo).size(), 2);
        const QList<QRectF> recebimento = caixasDaPalavra(arquivo, 1, u"RECEBIMENTO"_s);
        const QList<QRectF> emitente = caixasDaPalavra(arquivo, 1, u"IDENTIFICAÇAO"_s);
        const QList<QRectF> ipi = caixasDaPalavra(arquivo, 1, u"IPI"_s);
        ASSERT_FALSE(recebimento.isEmpty());
        ASSERT_FALSE(emitente.isEmpty());
        ASSERT_FALSE(ipi.isEmpty());
        // The limits in both branches are distances from the page edge: the stub's caption must
        // lie within 90 pixels of the side where the stub belongs.
        if (c.canhotoADireita) {
            EXPECT_GT(recebimento.first().left(), largura - 90);
            EXPECT_LT(ipi.last().right(), largura - 60);  // the items end before the stub
        } else {
            EXPECT_LT(recebimento.first().right(), 90);
        }
        // page 2: no stub; the blocks take its place on either side
        const QList<QRectF> ipi2 = caixasDaPalavra(arquivo, 2, u"IPI"_s);
        // the item header's code column is the leftmost "CÓDIGO" of a page
        const auto codigo = [&](int pagina) {
            // Starts beyond any position on the page, so the first box found replaces it. The
            // minimum is needed because other captions on the page contain the same word.
            double x = 1e9;
            for (const QRectF &r : caixasDaPalavra(arquivo, pagina, u"CÓDIGO"_s))
                x = std::min(x, r.left());
            return x;
        };
        ASSERT_FALSE(ipi2.isEmpty());
        EXPECT_TRUE(caixasDaPalavra(arquivo, 2, u"RECEBIMENTO"_s).isEmpty());
        // Page 2 grows only on the side the stub left. With the stub on the right, the last column
        // moves right and the first stays; with it on the left, the reverse. The 20 pixels prove
        // the move and the 4 allow for rounding.
        if (c.canhotoADireita) {
            EXPECT_GT(ipi2.last().left(), ipi.last().left() + 20);
            EXPECT_NEAR(codigo(2), codigo(1), 4);
        } else {
            EXPECT_NEAR(ipi2.last().left(), ipi.last().left(), 4);
            EXPECT_LT(codigo(2), codigo(1) - 20);
        }
        EXPECT_EQ(decodeCodes(arquivo, 300).count(u"CODE-128:"_s + chaveDe(nfe)), pdfPages(arquivo).size());
        if (c.canhotoADireita) {
            guardarPrimeiraPagina(arquivo, u"paisagem-canhoto-rodape"_s);
            guardarPrimeiraPagina(arquivo, u"paisagem-canhoto-rodape-p2"_s, 2);
        }
    }
}

// The simplified DANFE's expanded logo takes the box and fitting of ExpandeLogoMarcaConfig, the
// emitter's lines start under it; its instalment band is 22 pixels an instalment with every row whole.
TEST_F(DANFeA4, SimplificadoLogoExpandidoEDuplicatas)
{
    danfe.setTipoDANFE(TTipoImpressao::tiSimplificado);
    const QColor vermelho(Qt::red);
    // The picture has a ratio of 2.5 to 1 and the box of 120 x 30 one of 4 to 1. With Esticar set
    // the logo must fill the box; fitted in proportion, it would be only 75 pixels wide.
    QImage imagem(200, 80, QImage::Format_RGB32);
    imagem.fill(vermelho);
    danfe.Logo = pasta.path() + u"/logo.png"_s;
    ASSERT_TRUE(imagem.save(danfe.Logo));
    danfe.ExpandeLogoMarca = true;
    danfe.ExpandeLogoMarcaConfig.Esquerda = 40;
    danfe.ExpandeLogoMarcaConfig.Topo = 20;
    danfe.ExpandeLogoMarcaConfig.Largura = 120;
    danfe.ExpandeLogoMarcaConfig.Altura = 30;
    danfe.ExpandeLogoMarcaConfig.Esticar = true;
    TNFe nfe;
    NotaAutorizada(nfe);
    const QString arquivo = pdf(nfe, u"simplificado-logo"_s);
    const QRect logo = areaDaCor(arquivo, 1, vermelho);
    ASSERT_FALSE(logo.isEmpty());
    EXPECT_NEAR(logo.width(), 120, 2);
    EXPECT_NEAR(logo.height(), 30, 2);
    // Esquerda counts in pixels from the left margin, not from the paper's edge, so the margin in
    // millimetres is converted and added.
    EXPECT_NEAR(logo.left(), danfe.MargemEsquerda * 96 / 25.4 + 40, 2);
    const QList<QRectF> nome = caixasDaPalavra(arquivo, 1, u"Mercado"_s);
    ASSERT_FALSE(nome.isEmpty());
    EXPECT_GT(nome.first().top(), logo.bottom());
    EXPECT_LT(nome.first().top(), logo.bottom() + 12);
    guardarPrimeiraPagina(arquivo, u"simplificado-logo"_s);

    // The logo is switched off for the instalment part, which measures a band further down on the
    // same component.
    danfe.ExpandeLogoMarca = false;
    // The counts cover a single instalment, a few, exactly the limit of 15 and more than the
    // limit.
    for (const int n : {1, 3, 15, 20}) {
        SCOPED_TRACE(n);
        // the widest family for the captions that share the title's line
        danfe.Fonte.Nome = n == 3 ? TNomeFonte::nfCourierNew : TNomeFonte::nfTimesNewRoman;
        nfe.Cobr.Dup.Clear();
        for (int i = 1; i <= n; ++i) {
            auto &dup = nfe.Cobr.Dup.New();
            dup.nDup = u"D%1"_s.arg(i, 3, 10, QChar(u'0'));
            dup.dVenc = QDate(2025, 1, 10).addMonths(i);
            dup.vDup = moeda("1234.56");
        }
        const QString saida = pdf(nfe, u"simplificado-dup"_s);
        // With 20 instalments only 15 rows are expected, and the band must be as tall as 15 rows,
        // not 20.
        const int impressas = std::min(n, 15);
        const QStringList l = linhas(pdfText(saida));
        for (int i = 1; i <= impressas; ++i)
            EXPECT_TRUE(l.contains(u"D%1 %2 1.234,56"_s.arg(i, 3, 10, QChar(u'0')).arg(QDate(2025, 1, 10).addMonths(i).toString(u"dd/MM/yyyy"_s))))
                << i << "\n" << l.join(u'\n').toStdString();
        EXPECT_FALSE(flattened(pdfText(saida)).contains(u"D016"_s));
        EXPECT_TRUE(l.contains(u"DUPLICATAS Nº DUPLICATA VENC. VALOR"_s)) << l.join(u'\n').toStdString();
        // the item captions whole and apart in either family
        EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const QString &x) { return x.endsWith(u"Und V.Unit. (R$) V.Item (R$)"_s); }))
            << l.join(u'\n').toStdString();
        // from the band's top rule (the title's top, a pixel under it) to the tax line under the band
        const QList<QRectF> titulo = caixasDaPalavra(saida, 1, u"DUPLICATAS"_s);
        const QList<QRectF> tributos = caixasDaPalavra(saida, 1, u"aprox."_s);
        ASSERT_FALSE(titulo.isEmpty());
        ASSERT_FALSE(tributos.isEmpty());
        // 22 pixels a row plus the pixel between rule and title: 23 for one instalment, 67 for
        // three and 331 for fifteen or twenty.
        EXPECT_NEAR(tributos.first().top() - titulo.first().top(), 22.0 * impressas + 1, 3);
        if (n == 3)
            guardarPrimeiraPagina(saida, u"simplificado-duplicatas"_s);
    }
}

// Printing without an argument takes the notes from the linked component and writes one file for
// each; passing a note prints that one alone; passing a stream gives a single PDF even for several
// notes.
TEST_F(DANFeA4, LoteDoComponente)
{
    TNexoNFe nexo;
    danfe.setNexoNFe(&nexo);
    danfe.ImprimirDANFE();  // empty lot: nothing printed, nothing raised
    for (int n : {101, 102, 103}) {
        TNFe &nfe = nexo.NotasFiscais().Add().NFe();
        NotaAutorizada(nfe);
        nfe.Ide.nNF = n;
        // The files are named after the key, so each note needs an ID rebuilt from its new number;
        // with equal IDs the three names would be the same.
        nfe.infNFe.ID = u"NFe"_s + chaveDe(nfe);
    }
    danfe.ImprimirDANFEPDF();
    // After printing a lot, ArquivoPDF holds all the paths in one string, separated by CR LF, in
    // the order of the notes.
    const QStringList arquivos = danfe.ArquivoPDF().split(u"\r\n"_s);
    ASSERT_EQ(arquivos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(arquivos[i].endsWith(SomenteNumeros(nexo.NotasFiscais().Items(i).NFe().infNFe.ID) + u"-nfe.pdf"_s));
        EXPECT_TRUE(QFile::exists(arquivos[i]));
    }
    // a name given with a folder and no extension; several notes get one file each
    danfe.setNomeDocumento(pasta.path() + u"/outra/abc"_s);
    danfe.ImprimirDANFEPDF(&nexo.NotasFiscais().Items(0).NFe());
    // A name with its own folder is used as given, not under the PDF path, and receives the
    // missing extension.
    EXPECT_EQ(danfe.ArquivoPDF(), pasta.path() + u"/outra/abc.pdf"_s);
    danfe.ImprimirDANFEPDF();
    const QStringList nomes = danfe.ArquivoPDF().split(u"\r\n"_s);
    // The document name is still set to one file here. The set keeps distinct names only, so a
    // size of 3 proves that the notes did not overwrite each other.
    EXPECT_EQ(QSet<QString>(nomes.begin(), nomes.end()).size(), 3);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    danfe.ImprimirDANFEPDF(buffer);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
    // The end marker occurs once, so the stream holds one document and not three written one after
    // another.
    EXPECT_EQ(buffer.data().count("%%EOF"), 1);
    // The buffer is left unopened on purpose: printing to a device that cannot be written must
    // throw instead of losing the PDF.
    QBuffer fechado;
    EXPECT_THROW(danfe.ImprimirDANFEPDF(fechado), std::exception);
}

}  // namespace

namespace {

// The processed XML fixtures of the event and number-range printouts; they belong to the note of
// NotaAutorizada (key 35240506157250000116550020000045671202405100).
QString fixtura(const QString &nome)
{
    // KIVO_SOURCE_DIR is a string literal set by the build, joined to the path at compile time, so
    // the fixtures are found from any working directory. A file that cannot be opened gives an
    // empty string, which then shows up as a failed read in the caller.
    QFile arquivo(QStringLiteral(KIVO_SOURCE_DIR "/tests/nfe/printouts/xml/") + nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(arquivo.readAll());
}

// Written out rather than computed, because the XML files contain this key. notaNoLote compares
// the computed key with it, so a change to the shared fixture that would break the link between
// event and note is reported there.
const QString chaveFixturas = u"35240506157250000116550020000045671202405100"_s;

// Adds a linked component to the DANFE fixture. Events and notes are put into its lists, and the
// printout takes them from there, pairing an event with its note by the access key.
class EventosA4 : public DANFeA4 {
protected:
    void SetUp() override
    {
        // The base part has to run first: it prepares the report application and the output
        // folder.
        DANFeA4::SetUp();
        danfe.setNexoNFe(&nexo);
    }

    TInfEventoCollectionItem &evento(const QString &arquivo)
    {
        TInfEventoCollectionItem &e = nexo.EventoNFe().Evento.New();
        // A non-fatal check, because a function that returns a value cannot use ASSERT. The new
        // entry is in the batch even when reading fails.
        EXPECT_TRUE(LeitorProcEventoNFe::Ler(fixtura(arquivo), e)) << arquivo.toStdString();
        return e;
    }
    TNFe &notaNoLote()
    {
        TNFe &nfe = nexo.NotasFiscais().Add().NFe();
        NotaAutorizada(nfe);
        // Without the same key the printout would find no note for the event, and the tests would
        // miss emitter and recipient for a reason hard to see.
        EXPECT_EQ(SomenteNumeros(nfe.infNFe.ID), chaveFixturas);
        return nfe;
    }

    TNexoNFe nexo;
};

// An event whose note is in the lot: besides the event's own data the page shows the emitter and
// recipient, and the PDF's title and metadata take the note's number and value.
TEST_F(EventosA4, CancelamentoComANotaDoLote)
{
    const TInfEventoCollectionItem &e = evento(u"cancelamento-procEventoNFe.xml"_s);
    notaNoLote();
    danfe.Usuario = u"ana"_s;
    danfe.ImprimirEVENTOPDF();
    const QString arquivo = danfe.ArquivoPDF();
    // The file is named after the digits of the event's ID, so several events of the same note get
    // different names.
    EXPECT_EQ(arquivo, pasta.path() + u"/"_s + SomenteNumeros(e.InfEvento.id) + u"-procEventoNFe.pdf"_s);
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString texto = flattened(pdfText(arquivo));
    EXPECT_EQ(texto.count(u"CANCELAMENTO DE NF-E"_s), 2);  // the header and the event block
    // Checks the sequence of the blocks from top to bottom, which separate searches would not
    // prove.
    EXPECT_TRUE(inOrder(texto, {u"Não possui valor fiscal. Simples representação do evento indicado abaixo."_s,
                                u"CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."_s,
                                u"NOTA FISCAL ELETRÔNICA"_s, u"000.004.567"_s, u"05/24"_s,
                                ChaveAcessoEmBlocos(chaveFixturas), u"JUSTIFICATIVA"_s,
                                u"Cliente desistiu da compra antes da saida da mercadoria"_s, u"EMITENTE"_s,
                                u"Mercado Bom Preço Ltda"_s, u"06.157.250/0001-16"_s, u"DESTINATÁRIO / REMETENTE"_s,
                                u"Distribuidora Minas Gerais S/A"_s, u"12.345.678/0001-95"_s, u"30130-009"_s}));
    for (const QString &t : {u"PRODUÇÃO"_s, u"11/05/2024 10:15:00"_s, u"110111"_s, u"Cancelamento"_s,
                             u"135 - Evento registrado e vinculado a NF-e"_s, u"135240000998877"_s,
                             u"11/05/2024 10:15:07"_s, u"DATA / HORA DA IMPRESSÃO: "_s, u"KIVO PDV"_s})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    for (const QString &t : {u"CONDIÇÕES DE USO"_s, u"CORREÇÃO"_s})
        EXPECT_FALSE(texto.contains(t)) << t.toStdString();
    const QMap<QString, QString> info = pdfInfo(arquivo);
    EXPECT_EQ(info.value(u"Title"_s), u"Evento - Nota fiscal nº 000.004.567"_s);
    EXPECT_TRUE(pdfMetadata(arquivo).contains(u"Valor total: 328,45"_s));
    EXPECT_TRUE(decodeCodes(arquivo, 300).contains(u"CODE-128:"_s + chaveFixturas));
    guardarPrimeiraPagina(arquivo, u"evento-cancelamento"_s);
}

// The same printout with no note in the lot. The event XML has only the key, so the blocks for
// emitter and recipient are left out and the rest of the note's data is decoded from the key.
TEST_F(EventosA4, CartaDeCorrecaoSemANota)
{
    evento(u"cce-procEventoNFe.xml"_s);
    danfe.ImprimirEVENTOPDF();
    const QString arquivo = danfe.ArquivoPDF();
    const QString pagina = pdfText(arquivo);
    const QString texto = flattened(pagina);
    EXPECT_EQ(texto.count(u"CARTA DE CORREÇÃO ELETRÔNICA"_s), 2);
    // without its note: no emitter or recipient, the note's data read from the key
    EXPECT_FALSE(texto.contains(u"EMITENTE"_s));
    EXPECT_FALSE(texto.contains(u"DESTINATÁRIO"_s));
    // Read from the key: 2405 becomes 05/24, followed by model 55, series 002 and number
    // 000004567, shown as 000.004.567. All four values stand in one row under their captions.
    EXPECT_TRUE(inOrder(texto, {u"MODELO"_s, u"SÉRIE"_s, u"NÚMERO"_s, u"MÊS / ANO DA EMISSÃO"_s,
                                u" 55 002 000.004.567 05/24 "_s}))
        << pagina.toStdString();
    EXPECT_TRUE(texto.contains(u"HOMOLOGAÇÃO - SEM VALOR FISCAL"_s));
    EXPECT_FALSE(texto.contains(u"JUSTIFICATIVA"_s));
    EXPECT_TRUE(inOrder(texto, {u"CONDIÇÕES DE USO"_s, u"A Carta de Correcao e disciplinada"_s, u"CORREÇÃO"_s,
                                u"Peso liquido correto: 10,250 kg"_s, u"Especie dos volumes: CAIXA DE PAPELAO"_s}));
    // ";" and ": I" break the conditions and the correction into lines
    const QStringList l = linhas(pagina);
    for (const QString &inicio : {u"I - as variaveis"_s, u"II - a correcao"_s, u"III - a data de emissao"_s,
                                  u"Especie dos volumes:"_s})
        EXPECT_TRUE(algumaLinhaComeca(l, inicio)) << inicio.toStdString();
    // The creator names the component even though SetUp has set Sistema to another text.
    EXPECT_EQ(pdfInfo(arquivo).value(u"Creator"_s), u"Projeto Nexo (Componente NF-e)"_s);
    EXPECT_TRUE(decodeCodes(arquivo, 300).contains(u"CODE-128:"_s + chaveFixturas));
    guardarPrimeiraPagina(arquivo, u"evento-cce"_s);
}

// The mail of an event, received by the SMTP sink: the batch's request XML under the event's id, its
// PDF and the caller's files.
TEST_F(EventosA4, EmailDoEventoLevaXMLEPDF)
{
    teste::SumidouroSmtp sumidouro(false);
    // If the sink cannot start, the test is skipped, since that says nothing about the mail code.
    if (!sumidouro.falha.isEmpty())
        GTEST_SKIP() << sumidouro.falha.toStdString();
    const TInfEventoCollectionItem &e = evento(u"cancelamento-procEventoNFe.xml"_s);
    notaNoLote();
    const QString extra = pasta.path() + u"/leia-me.txt"_s;
    {
        // The inner block closes the file at its end, so the content is on disk before the mail
        // reads it.
        QFile f(extra);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anexo do cliente");
    }
    SmtpMail mail;
    mail.host = u"127.0.0.1"_s;
    mail.port = sumidouro.porta;
    mail.ssl = true;
    // The sink's own certificate is given as the authority, so that the TLS connection to it can
    // be verified.
    mail.caFile = sumidouro.certificado;
    mail.from = u"loja@example.com"_s;
    mail.timeoutMs = 10000;
    nexo.setMAIL(&mail);

    nexo.EnviarEmailEvento(u"cliente@example.com"_s, u"Cancelamento da NF-e"_s, {u"<p>Segue o evento</p>"_s},
                           {u"copia@example.com"_s}, {extra}, {u"resposta@example.com"_s});
    // The component was given the address of a local object, so the link is removed once the mail
    // has been sent.
    nexo.setMAIL(nullptr);

    const QStringList mensagens = sumidouro.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    const QString m = mensagens.first();
    // An attachment's bytes: the Base64 block after its file name.
    const auto anexo = [&m](const QString &nome) {
        // Expects the blank line directly after the file name, so this only matches if that is the
        // last header of the part. The name is escaped because its dot would otherwise match any
        // character.
        const QRegularExpression bloco(u"filename=\""_s + QRegularExpression::escape(nome)
                                       + u"\"\r\n\r\n([A-Za-z0-9+/=\r\n]+)"_s);
        // The line breaks inside the block are skipped by fromBase64. If the attachment is not
        // found the result is empty and differs from the expected bytes.
        return QByteArray::fromBase64(bloco.match(m).captured(1).toLatin1());
    };
    const QString id = SomenteNumeros(e.InfEvento.id);
    for (const QString &parte : {u"cliente@example.com"_s, u"copia@example.com"_s, u"Subject: Cancelamento da NF-e"_s,
                                 u"Reply-To: resposta@example.com"_s, u"Segue o evento"_s})
        EXPECT_TRUE(m.contains(parte)) << parte.toStdString();
    // The XML attached is the batch's request, as GravarStream writes it.
    QBuffer xml;
    // Unlike the buffers handed to the print methods, this one is passed without being opened.
    nexo.GravarStream(xml);
    EXPECT_EQ(anexo(id + u"-procEventoNFe.xml"_s), xml.data());
    EXPECT_EQ(QFileInfo(danfe.ArquivoPDF()).fileName(), id + u"-procEventoNFe.pdf"_s);
    QFile pdf(danfe.ArquivoPDF());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(anexo(id + u"-procEventoNFe.pdf"_s), pdf.readAll());
    EXPECT_EQ(anexo(u"leia-me.txt"_s), QByteArray("anexo do cliente"));
}

// Without a printout, a log handler that takes the error leaves every print and the mail undone.
TEST(ComponenteImprime, SemImpressaoEErroTratadoNadaSeFaz)
{
    teste::SumidouroSmtp sumidouro(false);
    if (!sumidouro.falha.isEmpty())
        GTEST_SKIP() << sumidouro.falha.toStdString();
    TNexoNFe nexo;
    QStringList log;
    // Setting tratado tells the component that the error has been dealt with, so the call returns
    // instead of throwing. Without a handler the same call raises the error, as the last test
    // below shows.
    nexo.OnGerarLog = [&log](const QString &linha, bool &tratado) {
        log << linha;
        tratado = true;
    };
    SmtpMail mail;
    mail.host = u"127.0.0.1"_s;
    mail.port = sumidouro.porta;
    mail.ssl = true;
    mail.caFile = sumidouro.certificado;
    mail.from = u"loja@example.com"_s;
    nexo.setMAIL(&mail);
    const std::function<void()> chamadas[] = {
        [&] { nexo.ImprimirEvento(); },
        [&] { nexo.ImprimirEventoPDF(); },
        [&] { nexo.ImprimirInutilizacao(); },
        [&] { nexo.ImprimirInutilizacaoPDF(); },
        [&] { nexo.EnviarEmailEvento(u"cliente@example.com"_s, u"Evento"_s); },
    };
    for (const auto &chamar : chamadas)
        EXPECT_NO_THROW(chamar());
    nexo.setMAIL(nullptr);
    // Exactly five equal lines: each call reports the missing printout once and does not go on to
    // a second error, such as one from the mail. The empty sink confirms that no message was sent.
    EXPECT_EQ(log, QStringList(5, u"ERRO: Componente DANFE não associado."_s));
    EXPECT_TRUE(sumidouro.mensagens().isEmpty());
}

// An event with status 0: the caption of the status stays, but neither a code nor a registration
// time may be printed beside it.
TEST_F(EventosA4, EPECSemRegistroNaoMostraStatus)
{
    evento(u"epec-procEventoNFe.xml"_s);
    danfe.ImprimirEVENTOPDF();
    const QString texto = flattened(pdfText(danfe.ArquivoPDF()));
    EXPECT_EQ(texto.count(u"EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC"_s), 2);
    EXPECT_TRUE(inOrder(texto, {u"DESCRIÇÃO"_s, u"Destinatário : 12345678000195"_s, u"Valor da Nota : 1.234,50"_s,
                                u"Valor do ICMS : 148,14"_s, u"Valor do ICMS ST: 0,00"_s}));
    EXPECT_FALSE(texto.contains(u"CORREÇÃO"_s));
    EXPECT_FALSE(texto.contains(u"JUSTIFICATIVA"_s));
    // cStat 0: neither the status nor a registration time; the event's own time only
    EXPECT_TRUE(texto.contains(u"STATUS"_s));
    EXPECT_FALSE(texto.contains(u" 0 - "_s));
    // The date part is counted, so a second time from the same month, such as a registration time,
    // would be noticed; the next line names the one that must be there.
    EXPECT_EQ(texto.count(u"/05/2024"_s), 1);
    EXPECT_TRUE(texto.contains(u"10/05/2024 09:16:00"_s));
}

// The event's watermark: across the page's middle, and halfway down to the end of the recipient
// (cancellation) or of the correction (correction letter).
TEST_F(EventosA4, MarcaDaguaPeloTipoDoEvento)
{
    const QColor azul(Qt::blue);
    danfe.MarcadAgua = marcaDagua(pasta.path(), azul);
    // Pixels in a millimetre, because the margins are in millimetres and the measured boxes in
    // pixels.
    const double px = 96 / 25.4;
    const double topo = danfe.MargemSuperior * px;
    struct Caso {
        const char *nota;
        const char *xml;
        bool comNota;
        // the end of the band the watermark reaches, from the printed words
        std::function<double(const QString &pdf)> fim;
    };
    const QList<Caso> casos{
        {"cancellation: to the end of the recipient", "cancelamento-procEventoNFe.xml", true,
         [](const QString &pdf) { return caixasDaPalavra(pdf, 1, u"INSCRIÇÃO"_s).last().top() + 32; }},
        {"correction letter without its note: to the end of the correction", "cce-procEventoNFe.xml", false,
         // a short correction leaves its band at the design's 74 pixels, from just above its title
         [](const QString &pdf) { return caixasDaPalavra(pdf, 1, u"CORREÇÃO"_s).last().top() + 71; }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nota);
        // Both lists are emptied before each case. An event left over would be printed too and
        // ArquivoPDF would list two files, and a note left over would be paired with the
        // correction letter, which is meant to print without one.
        nexo.EventoNFe().Evento.Clear();
        nexo.NotasFiscais().Clear();
        evento(QString::fromLatin1(c.xml));
        if (c.comNota)
            notaNoLote();
        danfe.ImprimirEVENTOPDF();
        const QString arquivo = danfe.ArquivoPDF();
        const QRect marca = areaDaCor(arquivo, 1, azul);
        ASSERT_FALSE(marca.isEmpty());
        EXPECT_NEAR(marca.width(), 300, 3);
        // The centre lies halfway between the top margin and the end of the band given by fim, so
        // it moves with the length of the blocks above that end.
        EXPECT_NEAR(marca.center().y(), (topo + c.fim(arquivo)) / 2, 6);
        const double largura = 210 * px;
        // The middle of the area between the margins, on a page 210 mm wide. With equal margins
        // this is the middle of the paper; with different ones it shifts.
        EXPECT_NEAR(marca.center().x(),
                    danfe.MargemEsquerda * px + (largura - (danfe.MargemEsquerda + danfe.MargemDireita) * px) / 2, 3);
        guardarPrimeiraPagina(arquivo, c.comNota ? u"evento-marca-dagua"_s : u"evento-cce-marca-dagua"_s);
    }
}

// Two events of different types and one note: printing to files gives one PDF for each event,
// printing to a stream gives one PDF in all.
TEST_F(EventosA4, LoteDeEventosEmArquivosENoFluxo)
{
    evento(u"cancelamento-procEventoNFe.xml"_s);
    evento(u"cce-procEventoNFe.xml"_s);
    notaNoLote();
    danfe.ImprimirEVENTOPDF();
    const QStringList arquivos = danfe.ArquivoPDF().split(u"\r\n"_s);
    ASSERT_EQ(arquivos.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(arquivos[i].endsWith(SomenteNumeros(nexo.EventoNFe().Evento.Items(i).InfEvento.id) +
                                         u"-procEventoNFe.pdf"_s));
        // both events are paired with the note of the lot by its key
        EXPECT_TRUE(flattened(pdfText(arquivos[i])).contains(u"Mercado Bom Preço Ltda"_s));
    }
    EXPECT_TRUE(flattened(pdfText(arquivos[1])).contains(u"CARTA DE CORREÇÃO ELETRÔNICA"_s));

    // a stream holds one PDF: the last event's
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    danfe.ImprimirEVENTOPDF(buffer);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
    EXPECT_EQ(buffer.data().count("%%EOF"), 1);
    const QString escrito = pasta.path() + u"/fluxo.pdf"_s;
    QFile f(escrito);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buffer.data());
    // Closed before the text tool reads it, so that buffered data has reached the disk.
    f.close();
    EXPECT_TRUE(flattened(pdfText(escrito)).contains(u"CARTA DE CORREÇÃO ELETRÔNICA"_s));
}

// Each reader must refuse the other's document. The inutilisation object must also keep an empty
// ID after reading an event, and report failure on XML that is cut off.
TEST(LeitoresProcessados, RecusamOutroDocumento)
{
    TInfEventoCollectionItem e;
    EXPECT_FALSE(LeitorProcEventoNFe::Ler(fixtura(u"inutilizacao-procInutNFe.xml"_s), e));
    TinutNFe inut;
    inut.LerXMLFromString(fixtura(u"cce-procEventoNFe.xml"_s));
    EXPECT_TRUE(inut.ID.isEmpty());
    EXPECT_FALSE(inut.LerXMLFromString(u"<procInutNFe><infInut"_s));
}

// Fixture for the number-range printout without a linked component: the inutilisation is read from
// XML and handed to the printout by pointer. It is declared before the printout, so it is still
// alive when the printout is destroyed.
class InutilizacaoA4 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensureReportApplication());
        danfe.MostraPreview = false;
        danfe.setPathPDF(pasta.path() + u"/"_s);
        // Fatal, so no test prints from an object that was not filled.
        ASSERT_TRUE(inut.LerXMLFromString(fixtura(u"inutilizacao-procInutNFe.xml"_s)));
        danfe.InutNFe = &inut;
    }

    QTemporaryDir pasta;
    TinutNFe inut;
    TNexoNFeDANFeRL danfe;
};

TEST_F(InutilizacaoA4, FaixaEmHomologacao)
{
    danfe.Sistema = u"KIVO PDV"_s;
    danfe.ImprimirINUTILIZACAOPDF();
    const QString arquivo = danfe.ArquivoPDF();
    // The name is made of the digits of the ID: state 35, year 24, CNPJ 06157250000116, model 55,
    // series 001, first number 000000010 and last number 000000015.
    EXPECT_EQ(arquivo, pasta.path() + u"/35240615725000011655001000000010000000015-procInutNFe.pdf"_s);
    const QString pagina = pdfText(arquivo);
    const QString texto = flattened(pagina);
    // On the page, series and numbers appear without the zeros they have in the ID: "55 1 10 a
    // 15".
    EXPECT_TRUE(inOrder(texto, {u"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"_s,
                                u"Não possui valor fiscal, simples representação do fato indicado abaixo."_s,
                                u"CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."_s,
                                u"INUTILIZAÇÃO DE NUMERAÇÃO"_s, u"ORGÃO"_s, u"AMBIENTE"_s, u"ANO"_s, u" 35 "_s,
                                u"HOMOLOGAÇÃO - SEM VALOR FISCAL"_s, u" 24 "_s, u"MODELO"_s, u"SÉRIE"_s,
                                u"NÚMERAÇÃO INUTILIZADA"_s, u" 55 1 10 a 15 "_s, u"STATUS"_s, u"Nº PROTOCOLO"_s,
                                u"102 - Inutilizacao de numero homologado"_s,
                                u"135240000777666 13/05/2024 16:42:10"_s, u"JUSTIFICATIVA"_s,
                                u"Numeracao pulada por falha do sistema emissor na troca de serie"_s,
                                u"DATA E HORA DA IMPRESSÃO: "_s, u"KIVO PDV"_s}));
    // the emitter block stays off the page
    EXPECT_FALSE(texto.contains(u"EMITENTE"_s));
    EXPECT_EQ(pdfInfo(arquivo).value(u"Pages"_s), u"1"_s);
    guardarPrimeiraPagina(arquivo, u"inutilizacao"_s);
}

// First the right-hand text of the footer for each combination of system and user name, then the
// PDF's title and metadata when a note is passed along.
TEST_F(InutilizacaoA4, RodapeETituloDoPDF)
{
    struct Caso {
        QString sistema;
        QString usuario;
        QString linha;  // the footer's right-hand text
    };
    // The site is a static member shared by all printouts in the process, so its value is kept
    // here and put back after the loop.
    const QString site = TfrmNFeDAInutRL::SiteDesenvolvedor;
    TfrmNFeDAInutRL::SiteDesenvolvedor = u"www.exemplo.com.br"_s;
    // The separator appears only between two names, blanks around the system name are trimmed, and
    // the developer line stands in when both names are empty.
    const QList<Caso> casos{
        {QString(), u"ana"_s, u"ana"_s},
        {u" KIVO PDV "_s, u"ana"_s, u"KIVO PDV - ana"_s},
        {QString(), QString(), u"Desenvolvido por Projeto Nexo - www.exemplo.com.br"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linha.toStdString());
        danfe.Sistema = c.sistema;
        danfe.Usuario = c.usuario;
        danfe.ImprimirINUTILIZACAOPDF();
        const QStringList l = linhas(pdfText(danfe.ArquivoPDF()));
        const auto rodape = std::find_if(l.begin(), l.end(),
                                         [](const QString &x) { return x.startsWith(u"DATA E HORA DA IMPRESSÃO: "_s); });
        ASSERT_NE(rodape, l.end());
        EXPECT_TRUE(rodape->endsWith(u' ' + c.linha)) << rodape->toStdString();
        // The line must end in the expected text, but not with a separator before it. This catches
        // a " - " left over when the system name is empty.
        EXPECT_FALSE(rodape->endsWith(u"- "_s + c.linha)) << rodape->toStdString();
    }
    TfrmNFeDAInutRL::SiteDesenvolvedor = site;

    // with a note: its number always with nine digits in the title, and no value in the keywords
    TNFe nfe;
    NotaAutorizada(nfe);
    // Switched off to show that the title ignores this setting: the number still prints as
    // 000.004.567.
    danfe.FormatarNumeroDocumento = false;
    danfe.ImprimirINUTILIZACAOPDF(&nfe);
    const QString arquivo = danfe.ArquivoPDF();
    EXPECT_EQ(pdfInfo(arquivo).value(u"Title"_s), u"Inutilização - Nota fiscal nº 000.004.567"_s);
    const QString meta = pdfMetadata(arquivo);
    EXPECT_TRUE(meta.contains(u"Número:000.004.567; Data de emissão: 10/05/2024; Destinatário: "
                              u"Distribuidora Minas Gerais S/A; CNPJ: 12.345.678/0001-95"_s))
        << meta.toStdString();
    EXPECT_FALSE(meta.contains(u"Valor total"_s));
}

// The component prints through its linked printout: the inutilisation its Inutilizar answered
// (its own InutNFe, nothing wired by hand), and says so when no printout is linked.
TEST(ComponenteImprime, AInutilizacaoDoProprioComponente)
{
    ASSERT_TRUE(ensureReportApplication());
    QTemporaryDir pasta;
    TNexoNFe nexo;
    try {
        nexo.ImprimirInutilizacaoPDF();
        // Reached only if no error was raised. The try block is used instead of EXPECT_THROW
        // because the message itself is checked.
        ADD_FAILURE();
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Componente DANFE não associado."_s);
    }
    TNexoNFeDANFeRL danfe;
    danfe.MostraPreview = false;
    danfe.setPathPDF(pasta.path() + u"/"_s);
    // This single link is what lets the component find its printout; the same call that failed
    // above now prints.
    danfe.setNexoNFe(&nexo);
    // Loaded into the component's own object. danfe.InutNFe is left unset, so the printed data can
    // only have come through the link.
    ASSERT_TRUE(nexo.InutNFe().LerXMLFromString(fixtura(u"inutilizacao-procInutNFe.xml"_s)));
    nexo.ImprimirInutilizacaoPDF();
    const QString arquivo = danfe.ArquivoPDF();
    EXPECT_EQ(arquivo, pasta.path() + u"/35240615725000011655001000000010000000015-procInutNFe.pdf"_s);
    EXPECT_TRUE(flattened(pdfText(arquivo)).contains(u"102 - Inutilizacao de numero homologado"_s));

    // The event batch's request written to a stream, for the mail of an event.
    QBuffer xml;
    // No event has been added to this component, and still the request is written with its
    // envEvento element.
    EXPECT_TRUE(nexo.GravarStream(xml));
    EXPECT_TRUE(xml.data().contains("envEvento")) << xml.data().toStdString();
}

}  // namespace
