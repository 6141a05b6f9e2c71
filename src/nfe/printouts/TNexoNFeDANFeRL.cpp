/*
 * Serves the A4 print and PDF calls by choosing which notes, events or cancellation go out and
 * handing each to the form class that draws it. A note passed by the caller is used alone or put
 * on the events; otherwise the linked component's batch is walked in order. File variants name one
 * file per document and record the written paths through setArquivoPDF, while stream variants
 * leave a single PDF in the stream. Without a linked component the note list is empty and the
 * event calls return with nothing done, but the cancellation calls throw unless InutNFe is set.
 */
#include "nfe/printouts/TNexoNFeDANFeRL.h"

#include "dfe/validacao/Validacoes.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TfrlDANFeEventoRL.h"
#include "nfe/printouts/TfrlDANFeRL.h"
#include "nfe/printouts/TfrmNFeDAInutRL.h"
#include "nfe/transmission/TinutNFe.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"

#include <QBuffer>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The stream starts again empty: a PDF written after another is no PDF.
void esvaziar(QIODevice &stream)
{
    // Truncating a file does not move its position, so the rewind comes with it: a write at the
    // old offset would leave a gap before the new PDF.
    stream.seek(0);
    if (auto *arquivo = qobject_cast<QFileDevice *>(&stream))
        arquivo->resize(0);
    else if (auto *buffer = qobject_cast<QBuffer *>(&stream))
        buffer->buffer().clear();
}

}  // namespace

TNexoNFeDANFeRL::TNexoNFeDANFeRL(QObject *AOwner) : TNexoNFeDANFEClass(AOwner) {}

// In portrait the request is dropped, not kept for later, so a caller who wants the column sets
// the landscape layout first and then calls this.
void TNexoNFeDANFeRL::setExibeEAN(bool valor) { m_exibeEAN = TipoDANFE == TTipoImpressao::tiRetrato ? false : valor; }

void TNexoNFeDANFeRL::setTipoDANFE(TTipoImpressao valor)
{
    TipoDANFE = valor;
    // Going to portrait forgets the flag; a later return to landscape starts with the column off.
    if (valor == TTipoImpressao::tiRetrato)
        m_exibeEAN = false;
}

QList<TNFe *> TNexoNFeDANFeRL::notasDoLote() const
{
    // Borrowed pointers into the component's batch: valid only while its notes stay in place, and
    // never deleted here.
    QList<TNFe *> notas;
    if (TNexoNFe *nexo = NexoNFe())
        for (int i = 0; i < nexo->NotasFiscais().Count(); ++i)
            notas << &nexo->NotasFiscais().Items(i).NFe();
    return notas;
}

TNFe *TNexoNFeDANFeRL::notaDoEvento(const TInfEventoCollectionItem &evento) const
{
    // Both sides are cut to digits because a note's ID carries the "NFe" prefix before the
    // 44-digit key. The first match wins; null means the event is printed without a note.
    const QString chave = SomenteNumeros(evento.InfEvento.chNFe);
    for (TNFe *nfe : notasDoLote())
        if (SomenteNumeros(nfe->infNFe.ID) == chave)
            return nfe;
    return nullptr;
}

QString TNexoNFeDANFeRL::NomeArquivoPDF(const QString &digitos, const QString &sufixo, bool variosDocumentos)
{
    const QString pasta = PathPDF();
    const QString nome = NomeDocumento().trimmed();
    if (nome.isEmpty())
        return pasta + digitos + sufixo;
    if (!variosDocumentos)
        return pasta + nome;
    // one file per document: the documents of one call never overwrite each other
    const QFileInfo info(nome);
    // With NomeDocumento "lote.pdf" and digits 123 this gives "lote-123.pdf". The split is at the
    // last dot, so "a.b.pdf" keeps "a.b" as its base.
    return pasta + info.completeBaseName() + u'-' + digitos + u'.' + info.suffix();
}

void TNexoNFeDANFeRL::ImprimirDANFE(TNFe *ANFe)
{
    TfrlDANFeRL::Imprimir(*this, ANFe ? QList<TNFe *>{ANFe} : notasDoLote());
}

void TNexoNFeDANFeRL::ImprimirDANFEPDF(TNFe *ANFe)
{
    // Cleared before any work, so a call that fails or finds no notes does not leave the paths of
    // an earlier call behind.
    setArquivoPDF(QString());
    if (ANFe) {
        const QString arquivo = NomeArquivoPDF(SomenteNumeros(ANFe->infNFe.ID), u"-nfe.pdf"_s);
        TfrlDANFeRL::SalvarPDF(*this, *ANFe, arquivo);
        setArquivoPDF(arquivo);
        return;
    }
    const QList<TNFe *> notas = notasDoLote();
    const int anterior = IndiceImpressaoIndividual;
    // Puts the print index back when the function is left, also when SalvarPDF throws halfway
    // through the batch.
    struct Restaura {
        int &indice;
        int valor;
        ~Restaura() { indice = valor; }
    } restaura{IndiceImpressaoIndividual, anterior};
    QStringList arquivos;
    for (int i = 0; i < notas.size(); ++i) {
        // The form receives this object, so the index must name the note's place in the batch
        // before SalvarPDF runs.
        IndiceImpressaoIndividual = i;
        const QString arquivo = NomeArquivoPDF(SomenteNumeros(notas[i]->infNFe.ID), u"-nfe.pdf"_s, notas.size() > 1);
        TfrlDANFeRL::SalvarPDF(*this, *notas[i], arquivo);
        arquivos << arquivo;
        // Updated after each file, so if a later note throws, the list still names the files
        // already written, separated by CR LF.
        setArquivoPDF(arquivos.join(u"\r\n"_s));
    }
}

void TNexoNFeDANFeRL::ImprimirDANFEPDF(QIODevice &AStream, TNFe *ANFe)
{
    if (!AStream.isOpen())
        throw ENexoNFeException(u"AStream precisa estar definido"_s);
    const QList<TNFe *> notas = ANFe ? QList<TNFe *>{ANFe} : notasDoLote();
    for (TNFe *nfe : notas) {
        // Emptied before each note: after a batch of three, the stream holds the third note's PDF
        // only.
        esvaziar(AStream);
        TfrlDANFeRL::SalvarPDF(*this, *nfe, AStream);
    }
}

TinutNFe &TNexoNFeDANFeRL::inutilizacao() const
{
    // The caller's own cancellation comes first; the component's counts only once its ID is
    // filled, and with neither the call throws.
    if (InutNFe)
        return *InutNFe;
    if (TNexoNFe *nexo = NexoNFe(); nexo && !nexo->InutNFe().ID.isEmpty())
        return nexo->InutNFe();
    throw ENexoNFeException(u"Inutilização não informada"_s);
}

void TNexoNFeDANFeRL::ImprimirEVENTO(TNFe *ANFe)
{
    TNexoNFe *nexo = NexoNFe();
    if (!nexo)
        return;
    // Events are matched to notes by key only when no note was passed and the batch has some. A
    // passed note goes with each event, whatever its key.
    const bool parear = !ANFe && !notasDoLote().isEmpty();
    for (const auto &evento : nexo->EventoNFe().Evento)
        TfrlDANFeEventoRL::Imprimir(*this, evento, parear ? notaDoEvento(evento) : ANFe);
}

void TNexoNFeDANFeRL::ImprimirEVENTOPDF(TNFe *ANFe)
{
    setArquivoPDF(QString());
    TNexoNFe *nexo = NexoNFe();
    if (!nexo)
        return;
    const bool parear = !ANFe && !notasDoLote().isEmpty();
    const int total = int(nexo->EventoNFe().Evento.Count());
    QStringList arquivos;
    for (const auto &evento : nexo->EventoNFe().Evento) {
        const QString arquivo =
            NomeArquivoPDF(SomenteNumeros(evento.InfEvento.id), u"-procEventoNFe.pdf"_s, total > 1);
        TfrlDANFeEventoRL::SalvarPDF(*this, evento, parear ? notaDoEvento(evento) : ANFe, arquivo);
        arquivos << arquivo;
        setArquivoPDF(arquivos.join(u"\r\n"_s));
    }
}

void TNexoNFeDANFeRL::ImprimirEVENTOPDF(QIODevice &AStream, TNFe *ANFe)
{
    TNexoNFe *nexo = NexoNFe();
    if (!nexo)
        return;
    const auto &eventos = nexo->EventoNFe().Evento;
    // one PDF per stream: each event replaces the one before (PDFs one after another are no PDF)
    const auto escrever = [&](const TInfEventoCollectionItem &evento, TNFe *nfe) {
        esvaziar(AStream);
        TfrlDANFeEventoRL::SalvarPDF(*this, evento, nfe, AStream);
    };
    if (!ANFe && !notasDoLote().isEmpty()) {
        for (const auto &evento : eventos)
            escrever(evento, notaDoEvento(evento));
        return;
    }
    // With a passed note, the first event of its key is written and the search stops there.
    const QString chave = ANFe ? SomenteNumeros(ANFe->infNFe.ID) : QString();
    for (const auto &evento : eventos)
        if (ANFe && SomenteNumeros(evento.InfEvento.chNFe) == chave) {
            escrever(evento, ANFe);
            return;
        }
    // Reached when the passed note has no event, or when there is neither note nor batch: the
    // first event is written without note data.
    if (eventos.Count() > 0)
        escrever(eventos.Items(0), nullptr);
}

void TNexoNFeDANFeRL::ImprimirINUTILIZACAO(TNFe *ANFe) { TfrmNFeDAInutRL::Imprimir(*this, inutilizacao(), ANFe); }

void TNexoNFeDANFeRL::ImprimirINUTILIZACAOPDF(TNFe *ANFe)
{
    const TinutNFe &inut = inutilizacao();
    const QString arquivo = NomeArquivoPDF(SomenteNumeros(inut.ID), u"-procInutNFe.pdf"_s);
    setArquivoPDF(arquivo);
    TfrmNFeDAInutRL::SalvarPDF(*this, inut, ANFe, arquivo);
}

void TNexoNFeDANFeRL::ImprimirINUTILIZACAOPDF(QIODevice &AStream, TNFe *ANFe)
{
    TfrmNFeDAInutRL::SalvarPDF(*this, inutilizacao(), ANFe, AStream);
}

}  // namespace kivo
