/*
 * Prints event receipts, number-range voidings and free text through the ESC/POS printout, and
 * checks the result at three levels: the tagged lines, the text recovered from the printed bytes
 * and the QR code read back from a drawing of them. The fixture links a printer that writes to a
 * file, the printout and the component holding notes and events. Tests add notes and events to
 * that component first, since the printout looks them up there. The refusal cases check the
 * message and that no file was produced.
 */
#include "ImpressaoTeste.h"
#include "ImpressaoQt.h"
#include "nfe/printouts/InutilizacaoImpressa.h"
#include "nfe/printouts/TextoImpressao.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;
using namespace kivo::teste;

namespace {

// The two keys differ in the note number, 123 against 124, and in the last digit, so a mix-up of
// notes shows in the printed key.
const QString chaveA = u"35240506157250000116650010000001231123456706"_s;
const QString chaveB = u"35240506157250000116650010000001241123456709"_s;

struct CupomEvento : ::testing::Test {
    TNexoPosPrinter pos;
    TNexoNFeDANFeESCPOS danfe;
    TNexoNFe nexo;
    // All the tests here print to this one path, and RecusasAntesDeImprimir depends on the file
    // being absent until something is printed.
    QString bytes = pastaSaida() + u"evento.bin"_s;

    void SetUp() override
    {
        configurarImpressora(pos, 42, bytes);
        danfe.setPosPrinter(&pos);
        danfe.setNexoNFe(&nexo);
    }

    // The note is added to the component's batch and filled in place. Its protocol number ends in
    // nNF, so 123 gives 135240000000123, which lets a test tell whose protocol was printed.
    TNFe &nota(const QString &chave, int nNF)
    {
        TNFe &nfe = nexo.NotasFiscais().Add().NFe();
        PreencherNFCe(nfe);
        nfe.Ide.nNF = nNF;
        nfe.infNFe.ID = u"NFe"_s + chave;
        nfe.procNFe.nProt = u"135240000000"_s + QString::number(nNF);
        nfe.procNFe.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5));
        return nfe;
    }

    // Registration is set three seconds after the event itself, 15:00:03 against 15:00:00, so a
    // check can tell which of the two times a line shows.
    TInfEventoCollectionItem &evento(const QString &chave, TTpEvento tipo)
    {
        TInfEventoCollectionItem &e = nexo.EventoNFe().Evento.New();
        e.InfEvento.chNFe = chave;
        e.InfEvento.tpEvento = tipo;
        e.InfEvento.dhEvento = QDateTime(QDate(2024, 5, 10), QTime(15, 0, 0));
        e.InfEvento.nSeqEvento = 1;
        e.InfEvento.versaoEvento = u"1.00"_s;
        e.RetInfEvento.tpAmb = TTipoAmbiente::taProducao;
        e.RetInfEvento.xMotivo = u"Evento registrado e vinculado a NF-e"_s;
        e.RetInfEvento.nProt = u"135240000009999"_s;
        e.RetInfEvento.dhRegEvento = QDateTime(QDate(2024, 5, 10), QTime(15, 0, 3));
        return e;
    }
};

}  // namespace

// The event goes with its own note, found by the key, not with the first note of the batch.
TEST_F(CupomEvento, CancelamentoSaiComANotaDaMesmaChave)
{
    // The note without an event goes in first; printing the first note of the batch would
    // therefore show chaveA and fail.
    nota(chaveA, 123);
    const TNFe &b = nota(chaveB, 124);
    evento(chaveB, TTpEvento::teCancelamento).InfEvento.detEvento.xJust = u"Venda desfeita pelo cliente"_s;

    danfe.ImprimirDANFECancelado();
    // Printing the cancellation directly must not leave the printout marked as cancelled for later
    // receipts.
    EXPECT_FALSE(danfe.Cancelada);
    const QString texto = textoDoCupom(bytes, 42);
    EXPECT_TRUE(texto.contains(TextoImpressao::EmBlocos(chaveB))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(TextoImpressao::EmBlocos(chaveA)));
    EXPECT_TRUE(texto.contains(u"Número: 000000124 Série: 001"_s));
    EXPECT_TRUE(texto.contains(u"JUSTIFICATIVA"_s));
    EXPECT_TRUE(texto.contains(u"Venda desfeita pelo cliente"_s));
    // The code is read from the picture drawn out of the printed bytes, so this covers the printer
    // commands and not only the text handed to them.
    EXPECT_EQ(lerQRCodes(bytes, 42, pastaSaida() + u"cancelamento-42.png"_s), b.infNFeSupl.qrCode);

    // ImprimirDANFE of a note marked cancelled prints the same receipt.
    const QByteArray cancelado = lerArquivo(bytes);
    // The first print is kept in memory and its file removed, so the second comparison cannot pass
    // on old output.
    QFile::remove(bytes);
    danfe.Cancelada = true;
    danfe.ImprimirDANFE();
    EXPECT_EQ(lerArquivo(bytes), cancelado);
}

TEST_F(CupomEvento, LinhasDoEventoECartaDeCorrecao)
{
    const TNFe &a = nota(chaveA, 123);
    evento(chaveA, TTpEvento::teCCe).InfEvento.detEvento.xCorrecao = u"Endereço do consumidor corrigido"_s;
    const QStringList linhas = danfe.MontarEvento(a, &nexo.EventoNFe().Evento.Items(0));
    // Looking up a QStringList compares whole entries, so the expected text must include the
    // control tags that share an entry with the label. The joined text is used where a fragment is
    // enough.
    EXPECT_TRUE(linhas.contains(u"</fn></ae>Evento:    110110"_s)) << linhas.join(u"\n"_s).toStdString();
    EXPECT_TRUE(linhas.contains(u"Ambiente:  PRODUCAO"_s));
    EXPECT_TRUE(linhas.contains(u"Registro:  10/05/2024 15:00:03"_s));
    EXPECT_TRUE(linhas.contains(u"</fn></ce><n>CORREÇÃO</n>"_s));
    EXPECT_TRUE(linhas.contains(u"</fn></ae>Endereço do consumidor corrigido"_s));
    EXPECT_FALSE(linhas.join(u'\n').contains(u"JUSTIFICATIVA"_s));
    EXPECT_TRUE(linhas.contains(u"</ce>Consulta via leitor de QR Code"_s));
    // This is the note's own protocol and time; the event's protocol is 135240000009999.
    EXPECT_TRUE(linhas.contains(u"<c>135240000000123 10/05/2024 14:30:05</fn>"_s));
}

// A batch without an event for the note: issuer, consumer, QR code and footer only.
TEST_F(CupomEvento, LoteSemEventosImprimeSoCabecalhoConsumidorEQRCode)
{
    const TNFe &a = nota(chaveA, 123);
    // The null event is the case under test: the method must leave out the event block and still
    // build the rest.
    const QStringList linhas = danfe.MontarEvento(a, nullptr);
    const QString cupom = linhas.join(u'\n');
    EXPECT_FALSE(cupom.contains(u"EVENTO"_s));
    EXPECT_FALSE(cupom.contains(u"Nota Fiscal para Consumidor Final"_s));
    EXPECT_TRUE(cupom.contains(u"CONSUMIDOR NÃO IDENTIFICADO"_s));
    EXPECT_TRUE(cupom.contains(u"<qrcode>"_s + a.infNFeSupl.qrCode));
    EXPECT_TRUE(linhas.first().startsWith(u"</zera></ce>"_s));
    EXPECT_EQ(linhas.last(), u"</corte>"_s);

    // The same case then goes through the printing call, with a note from a batch that has no
    // events.
    danfe.ImprimirEVENTO(&nexo.NotasFiscais().Items(0).NFe());
    EXPECT_FALSE(lerArquivo(bytes).isEmpty());
}

TEST_F(CupomEvento, Inutilizacao)
{
    InutilizacaoImpressa inut;
    inut.cUF = 35;
    inut.tpAmb = TTipoAmbiente::taProducao;
    inut.ano = 24;
    inut.Modelo = 65;
    inut.Serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 15;
    inut.cStat = 102;
    inut.xMotivo = u"Inutilizacao de numero homologado"_s;
    inut.nProt = u"135240000000777"_s;
    inut.dhRecbto = QDateTime(QDate(2024, 5, 11), QTime(9, 0, 0));
    inut.xJust = u"Falha no sistema na emissao"_s;

    // No note loaded: no issuer header.
    QStringList linhas = danfe.MontarInutilizacao(nullptr, inut);
    EXPECT_TRUE(linhas.contains(u"NUM. INUTILIZADA: 10 a 15"_s)) << linhas.join(u"\n"_s).toStdString();
    EXPECT_TRUE(linhas.contains(u"</fn></ae>ÓRGÃO:            35"_s));
    EXPECT_TRUE(linhas.contains(u"AMBIENTE:         PRODUÇÃO"_s));
    EXPECT_TRUE(linhas.contains(u"STATUS:           102 - Inutilizacao de numero homologado"_s));
    EXPECT_TRUE(linhas.contains(u"NÚM. PROTOCOLO:   135240000000777 11/05/2024 09:00:00"_s));
    EXPECT_TRUE(linhas.contains(u"</fn></ae>Falha no sistema na emissao"_s));
    // The issuer's header comes from a note, and with a null one no CNPJ may appear. Once a note
    // is loaded, the printed receipt below does show it.
    EXPECT_FALSE(linhas.join(u'\n').contains(u"CNPJ"_s));

    // The component is linked but InutNFe is still unset, so this refusal concerns the voiding
    // data alone.
    EXPECT_EQ(mensagemDe([&] { danfe.ImprimirINUTILIZACAO(); }), u"Objeto de inutilização não atribuído."_s);
    // The printout receives only the address, so inut has to stay alive until the print is done.
    danfe.InutNFe = &inut;
    nota(chaveA, 123);
    danfe.ImprimirINUTILIZACAO();
    const QString texto = textoDoCupom(bytes, 42);
    EXPECT_TRUE(texto.contains(u"CNPJ: 06.157.250/0001-16"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"_s));
    EXPECT_TRUE(desenharPNG(bytes, 42, pastaSaida() + u"inutilizacao-42.png"_s));
}

TEST_F(CupomEvento, RelatorioLivreComVias)
{
    // Two copies are asked for, so the title must appear twice. The bytes 1b 64 05 expected at the
    // end are ESC d with the argument 5, a feed of five lines.
    danfe.ImprimirRelatorio({u"LEITURA X"_s, u"Total: 10,00"_s}, 2, false, false);
    const QString texto = textoDoCupom(bytes, 42);
    EXPECT_EQ(texto.count(u"LEITURA X"_s), 2) << texto.toStdString();
    // An empty buffer shows that everything was sent to the port and nothing is left over for the
    // next receipt.
    EXPECT_TRUE(pos.Buffer().isEmpty());
    // Without a cut the receipt ends feeding the lines between receipts.
    EXPECT_TRUE(lerArquivo(bytes).endsWith("Total: 10,00\n\x1b\x64\x05"));
    EXPECT_TRUE(desenharPNG(bytes, 42, pastaSaida() + u"relatorio-42.png"_s));
}

// Every refusal comes before anything is printed, with the message the operator sees.
TEST_F(CupomEvento, RecusasAntesDeImprimir)
{
    // This printout has neither printer nor component, so each message it gives shows which check
    // comes first in that method.
    TNexoNFeDANFeESCPOS solto;
    TNexoNFeDANFeESCPOS semImpressora;
    semImpressora.setNexoNFe(nullptr);
    TNFe avulsa;
    PreencherNFCe(avulsa);
    struct Caso {
        const char *nome;
        std::function<void()> acao;
        QString mensagem;
    };
    // The pairs show the order of the checks. ImprimirEVENTO without a note complains about the
    // component, but with a note it gets as far as the missing event. The actions capture by
    // reference and run in the loop below, while the objects they use are still in scope.
    const Caso casos[] = {
        {"no component, no note", [&] { solto.ImprimirEVENTO(); }, u"Componente NexoNFe não atribuído"_s},
        {"empty batch", [&] { danfe.ImprimirDANFECancelado(); },
         u"XML da NFe não informado, obrigatório para o modelo ESCPOS"_s},
        {"note given, no component", [&] { solto.ImprimirEVENTO(&avulsa); }, u"Arquivo de Evento não informado!"_s},
        {"no printer", [&] { solto.ImprimirDANFE(&avulsa); }, u"Componente PosPrinter não associado"_s},
        {"no printer, free text", [&] { solto.ImprimirRelatorio({u"x"_s}); }, u"Componente PosPrinter não associado"_s},
        {"no component, number range", [&] { solto.ImprimirINUTILIZACAO(); }, u"Componente NexoNFe não atribuído"_s},
        {"PDF", [&] { danfe.ImprimirDANFEPDF(&avulsa); },
         u"ImprimirDANFEPDF não implementado em: TNexoNFeDANFeESCPOS"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(mensagemDe(caso.acao), caso.mensagem);
    }
    // The event's note is not in the batch: refused, not printed under another note.
    nota(chaveA, 123);
    // The batch has a note and an event, but their keys differ, so the message is the same as for
    // an empty batch.
    evento(chaveB, TTpEvento::teCancelamento);
    EXPECT_EQ(mensagemDe([&] { danfe.ImprimirDANFECancelado(); }),
              u"XML da NFe não informado, obrigatório para o modelo ESCPOS"_s);
    // Checked after all the refusals, this shows that none of them wrote to the port.
    EXPECT_FALSE(QFile::exists(bytes));
}
