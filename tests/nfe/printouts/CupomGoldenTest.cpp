/*
 * Guards the receipt layout by comparing printed bytes with recorded golden files. For each
 * receipt kind and paper width the note is prepared, printed to a file and compared, and the QR
 * code is then read back from a drawing of the same bytes. A second route starts from an
 * authorised XML file on disk instead of a note built in code. All receipts of the table share one
 * printer, printout and component, so the state has to be reset before each of them.
 */
#include "ImpressaoTeste.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/posprinter/EscPosDump.h"

#include <functional>

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;
using namespace kivo::teste;

namespace {

// The path is fixed at build time to the source tree, so recorded files land there whatever the
// working directory is.
const QString pastaGolden = QStringLiteral(KIVO_SOURCE_DIR "/tests/nfe/printouts/golden/");

// Compares the bytes printed with the golden file; with KIVO_GRAVAR_GOLDEN=1 writes them instead.
void conferirGolden(const QString &nome, const QString &impresso)
{
    const QByteArray bytes = lerArquivo(impresso);
    // A failed ASSERT returns from this helper only; the calling test goes on to its QR code
    // check.
    ASSERT_FALSE(bytes.isEmpty()) << nome.toStdString();
    const QString golden = pastaGolden + nome + u".bin"_s;
    // An unset variable reads as 0, so comparing is the default. Recording returns before any
    // comparison and therefore accepts whatever was printed.
    if (qEnvironmentVariableIntValue("KIVO_GRAVAR_GOLDEN") == 1) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << golden.toStdString();
        f.write(bytes);
        return;
    }
    const QByteArray esperado = lerArquivo(golden);
    // A missing or empty golden file fails by itself instead of showing up as a difference from
    // nothing.
    ASSERT_FALSE(esperado.isEmpty()) << "no golden file " << golden.toStdString();
    if (bytes != esperado)
        ADD_FAILURE() << nome.toStdString() << ": the printed bytes differ from the golden file\n--- golden\n"
                      << EscPosDump::legivel(esperado).toStdString() << "\n--- printed\n"
                      << EscPosDump::legivel(bytes).toStdString();
}

const QString chave = u"35240506157250000116650010000001231123456706"_s;

struct CupomGolden : ::testing::Test {
    TNexoPosPrinter pos;
    TNexoNFeDANFeESCPOS danfe;
    TNexoNFe nexo;

    // The checkout's set-up of the roll receipt.
    void SetUp() override
    {
        // The component is not linked here; a test whose receipt needs it calls setNexoNFe itself.
        danfe.setPosPrinter(&pos);
        danfe.ImprimeNomeFantasia = true;
        danfe.ImprimeDescAcrescItem = false;
        danfe.ImprimeQRCodeLateral = true;
        danfe.setImprimeEmUmaLinha(true);
        danfe.ViaConsumidor = true;
    }

    // An NFC-e authorised in production to a consumer with a CPF.
    TNFe &notaAutorizada()
    {
        TNFe &nfe = nexo.NotasFiscais().Add().NFe();
        PreencherNFCe(nfe);
        nfe.infNFe.ID = u"NFe"_s + chave;
        nfe.Ide.tpAmb = TTipoAmbiente::taProducao;
        nfe.Dest.CNPJCPF = u"12345678909"_s;
        nfe.Dest.xNome = u"Maria da Silva"_s;
        nfe.procNFe.cStat = 100;
        nfe.procNFe.nProt = u"135240000123456"_s;
        nfe.procNFe.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5));
        return nfe;
    }
};

}  // namespace

// Each receipt at 42 and 48 columns: the bytes equal the golden file, and the QR code drawn from
// them reads back as the note's qrCode (beside the text at 48 columns, below it at 42).
TEST_F(CupomGolden, CuponsIguaisAosArquivosGolden)
{
    // The first function changes the note or the options, and the second chooses the printing
    // method. They are separate because the printer is configured between the two.
    struct Caso {
        const char *nome;
        std::function<void(TNFe &)> preparar;
        std::function<void(TNFe &)> imprimir;
    };
    const auto imprimirDANFE = [&](TNFe &nfe) { danfe.ImprimirDANFE(&nfe); };
    const Caso casos[] = {
        {"normal", [](TNFe &) {}, imprimirDANFE},
        {"homologacao", [](TNFe &nfe) { nfe.Ide.tpAmb = TTipoAmbiente::taHomologacao; }, imprimirDANFE},
        {"contingencia",
         [](TNFe &nfe) {
             // An offline note has no authorisation yet, so the protocol data filled in by
             // notaAutorizada is replaced with an empty object.
             nfe.Ide.tpEmis = TTipoEmissao::teOffLine;
             nfe.procNFe = TProcNFe();
         },
         imprimirDANFE},
        {"resumido", [](TNFe &) {}, [&](TNFe &nfe) { danfe.ImprimirDANFEResumido(&nfe); }},
        {"duas-linhas",
         [&](TNFe &nfe) {
             // These options belong to the shared printout, not to the note, and would carry over
             // to the next case if the loop did not call SetUp again.
             danfe.setImprimeEmDuasLinhas(true);
             danfe.ImprimeDescAcrescItem = true;
             // The freight of 2.50 goes into the item and into the total, so that the two stay
             // consistent on the receipt.
             nfe.Det.Items(1).Prod.vFrete = moeda("2.5");
             nfe.Total.ICMSTot.vFrete = moeda("2.5");
         },
         imprimirDANFE},
        {"cancelado",
         [&](TNFe &) {
             TInfEventoCollectionItem &e = nexo.EventoNFe().Evento.New();
             // The event must carry the same key that notaAutorizada gives the note, since events
             // are matched to notes by key.
             e.InfEvento.chNFe = chave;
             e.InfEvento.tpEvento = TTpEvento::teCancelamento;
             e.InfEvento.dhEvento = QDateTime(QDate(2024, 5, 10), QTime(15, 0, 0));
             e.InfEvento.nSeqEvento = 1;
             e.InfEvento.versaoEvento = u"1.00"_s;
             e.InfEvento.detEvento.xJust = u"Cliente desistiu da compra no caixa"_s;
             e.RetInfEvento.tpAmb = TTipoAmbiente::taProducao;
             e.RetInfEvento.xMotivo = u"Evento registrado e vinculado a NF-e"_s;
             e.RetInfEvento.nProt = u"135240000123999"_s;
             e.RetInfEvento.dhRegEvento = QDateTime(QDate(2024, 5, 10), QTime(15, 0, 2));
             // The event is held by nexo, so the printout has to be linked to it before the
             // cancellation is printed.
             danfe.setNexoNFe(&nexo);
         },
         [&](TNFe &nfe) { danfe.ImprimirDANFECancelado(&nfe); }},
    };
    for (const Caso &caso : casos) {
        for (const int colunas : {42, 48}) {
            const QString nome = u"danfce-%1-%2"_s.arg(QString::fromLatin1(caso.nome)).arg(colunas);
            SCOPED_TRACE(nome.toStdString());
            // Both lists are emptied before the new note is added, so the batch holds one note and
            // no event from an earlier pass. The reference nfe is taken only after this.
            nexo.NotasFiscais().Clear();
            nexo.EventoNFe().Evento.Clear();
            // The explicit call restores the options that an earlier case changed, such as
            // ImprimeDescAcrescItem, which goes back to false.
            SetUp();
            TNFe &nfe = notaAutorizada();
            caso.preparar(nfe);
            const QString bytes = pastaSaida() + nome + u".bin"_s;
            // Every case and width prints to a file of its own, for instance danfce-normal-42.bin,
            // under the same base name as its golden file.
            configurarImpressora(pos, colunas, bytes);
            caso.imprimir(nfe);
            conferirGolden(nome, bytes);
            EXPECT_EQ(lerQRCodes(bytes, colunas, pastaSaida() + nome + u".png"_s), nfe.infNFeSupl.qrCode);
        }
    }
}

// From the authorised nfeProc file to the printer's port: the component loads it and its printout
// prints the lot's note.
TEST_F(CupomGolden, NotaAutorizadaDoArquivoAteAPortaDaImpressora)
{
    // The receipt prints its moments in this machine's time: the golden file's machine is at -03:00.
    const QByteArray zonaAntes = qgetenv("TZ");
    // POSIX zone strings count hours west of UTC as positive, so the 3 here stands for -03:00.
    qputenv("TZ", "<-03>3");
    // The guard restores the variable even when an ASSERT leaves the test early. A null value
    // means that TZ was not set, which differs from set but empty, so that case removes the
    // variable again.
    const auto restaura = qScopeGuard([&] {
        if (zonaAntes.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zonaAntes);
    });
    ASSERT_TRUE(nexo.NotasFiscais().LoadFromFile(
        QStringLiteral(KIVO_SOURCE_DIR "/tests/nfe/printouts/dados/nfce-autorizada-procNFe.xml")));
    const TNFe &nfe = nexo.NotasFiscais().Items(0).NFe();
    // Confirms that the protocol was read from the file before anything is printed, so a loading
    // fault is not mistaken for a layout difference.
    ASSERT_EQ(nfe.procNFe.nProt, u"135240000123456"_s);
    danfe.setNexoNFe(&nexo);
    const QString bytes = pastaSaida() + u"nfeproc-42.bin"_s;
    configurarImpressora(pos, 42, bytes);
    // No note is passed, so the printout has to take it from the linked component.
    danfe.ImprimirDANFE();
    conferirGolden(u"nfeproc-42"_s, bytes);
    EXPECT_EQ(lerQRCodes(bytes, 42, pastaSaida() + u"nfeproc-42.png"_s), nfe.infNFeSupl.qrCode);
    const QString texto = textoDoCupom(bytes, 42);
    // The CPF must appear with its punctuation, 123.456.789-09. Checking the text as well catches
    // a golden file recorded with wrong content.
    EXPECT_TRUE(texto.contains(u"CONSUMIDOR - CPF 123.456.789-09"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"135240000123456"_s));
}
