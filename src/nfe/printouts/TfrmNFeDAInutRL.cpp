/*
 * Runs the number-range cancellation printout from end to end. Each static entry point has Criar
 * build a portrait form, then hands its report to the printing routine or exports it as PDF to a
 * path or a stream. The form holds plain pointers to the component, the cancellation and the
 * optional note, so all three must outlive it.
 */
#include "nfe/printouts/TfrmNFeDAInutRL.h"

#include "dfe/validacao/Validacoes.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/printouts/TfrlDANFeRL.h"
#include "nfe/printouts/TfrmNFeDAInutRLRetrato.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString TfrmNFeDAInutRL::SiteDesenvolvedor;

TfrmNFeDAInutRL::TfrmNFeDAInutRL(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe)
    : fpInutNFe(&AInutNFe), fpNFe(ANFe), fpDANFe(&aDANFe)
{
}

TfrmNFeDAInutRL::~TfrmNFeDAInutRL() = default;

std::unique_ptr<TfrmNFeDAInutRL> TfrmNFeDAInutRL::Criar(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe)
{
    std::unique_ptr<TfrmNFeDAInutRL> form = std::make_unique<TfrmNFeDAInutRLRetrato>(aDANFe, AInutNFe, ANFe);
    // Drawn here and not in the constructor, where a virtual call would not reach the derived
    // class.
    form->Desenhar();
    return form;
}

PdfInfo TfrmNFeDAInutRL::informacoes() const
{
    PdfInfo info;
    info.creator = TfrlDANFeRL::Criador();
    // ANFe may be null: the PDF then carries only the creator.
    if (!fpNFe)
        return info;
    // the title always carries the nine-digit number
    info = TfrlDANFeRL::InformacoesPDF(u"Inutilização - Nota fiscal nº "_s, *fpNFe, true, false);
    return info;
}

void TfrmNFeDAInutRL::Imprimir(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe)
{
    auto form = Criar(aDANFe, AInutNFe, ANFe);
    TfrlDANFeRL::Enviar(form->m_report, aDANFe, u"Inutilização"_s);
}

void TfrmNFeDAInutRL::SalvarPDF(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe, const QString &AFile)
{
    auto form = Criar(aDANFe, AInutNFe, ANFe);
    form->m_report.exportPdf(AFile.trimmed(), form->informacoes());
}

void TfrmNFeDAInutRL::SalvarPDF(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe, QIODevice &AStream)
{
    auto form = Criar(aDANFe, AInutNFe, ANFe);
    form->m_report.exportPdf(&AStream, form->informacoes());
}

}  // namespace kivo
