/*
 * Builds the report of one event and prints it or writes it as PDF. The static calls all go
 * through Criar, which makes the portrait form and has it draw its bands, and then send that
 * form's report out. The form keeps plain pointers to the printout settings, the event and the
 * optional note, so these must outlive it; it is itself destroyed when the call ends.
 */
#include "nfe/printouts/TfrlDANFeEventoRL.h"

#include "dfe/validacao/Validacoes.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/printouts/TfrlDANFeEventoRLRetrato.h"
#include "nfe/printouts/TfrlDANFeRL.h"

using namespace Qt::StringLiterals;

namespace kivo {

TfrlDANFeEventoRL::TfrlDANFeEventoRL(TNexoNFeDANFeRL &ADANFe, const TInfEventoCollectionItem &AEvento, TNFe *ANFe)
    : fpNFe(ANFe), fpDANFe(&ADANFe), fpEventoNFe(&AEvento)
{
}

TfrlDANFeEventoRL::~TfrlDANFeEventoRL() = default;

std::unique_ptr<TfrlDANFeEventoRL> TfrlDANFeEventoRL::Criar(TNexoNFeDANFeRL &ADANFe,
                                                            const TInfEventoCollectionItem &e, TNFe *ANFe)
{
    std::unique_ptr<TfrlDANFeEventoRL> form = std::make_unique<TfrlDANFeEventoRLRetrato>(ADANFe, e, ANFe);
    // Called after construction because a virtual call from the base constructor would not reach
    // the derived class.
    form->Desenhar();
    return form;
}

PdfInfo TfrlDANFeEventoRL::informacoes() const
{
    // Without a note there is no number or party to describe, so only the creator is filled in.
    if (!fpNFe) {
        PdfInfo info;
        info.creator = TfrlDANFeRL::Criador();
        return info;
    }
    return TfrlDANFeRL::InformacoesPDF(u"Evento - Nota fiscal nº "_s, *fpNFe, fpDANFe->FormatarNumeroDocumento, true);
}

void TfrlDANFeEventoRL::Imprimir(TNexoNFeDANFeRL &ADANFe, const TInfEventoCollectionItem &FEventoNFe, TNFe *ANFe)
{
    auto form = Criar(ADANFe, FEventoNFe, ANFe);
    // The title is the note's key in digits; without a note the report keeps the title it has.
    if (ANFe)
        form->m_report.setTitle(SomenteNumeros(ANFe->infNFe.ID));
    TfrlDANFeRL::Enviar(form->m_report, ADANFe, u"DANFe"_s);
}

void TfrlDANFeEventoRL::SalvarPDF(TNexoNFeDANFeRL &ADANFe, const TInfEventoCollectionItem &FEventoNFe, TNFe *ANFe,
                                  const QString &AFile)
{
    auto form = Criar(ADANFe, FEventoNFe, ANFe);
    form->m_report.exportPdf(AFile.trimmed(), form->informacoes());
}

void TfrlDANFeEventoRL::SalvarPDF(TNexoNFeDANFeRL &ADANFe, const TInfEventoCollectionItem &FEventoNFe, TNFe *ANFe,
                                  QIODevice &AStream)
{
    auto form = Criar(ADANFe, FEventoNFe, ANFe);
    form->m_report.exportPdf(&AStream, form->informacoes());
}

}  // namespace kivo
