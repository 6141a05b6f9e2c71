/*
 * Creates, prints, previews and exports the A4 DANFE forms. Criar picks the derived layout and
 * runs its Desenhar at once, so a form that reaches Imprimir or SalvarPDF already has its bands.
 * Imprimir links one report per note into a single job and hands the first to Enviar, while
 * SalvarPDF writes one note together with the data from InformacoesPDF. A form holds plain
 * pointers to the note and the component, so both must outlive it.
 */
#include "nfe/printouts/TfrlDANFeRL.h"

#include "dfe/validacao/Validacoes.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/printouts/TfrlDANFeRLPaisagem.h"
#include "nfe/printouts/TfrlDANFeRLRetrato.h"
#include "nfe/printouts/TfrlDANFeRLSimplificado.h"
#include "platform/money/NumberFormat.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

namespace kivo {

TfrlDANFeRL::TfrlDANFeRL(TNexoNFeDANFeRL &ADANFe, TNFe &ANFe) : fpNFe(&ANFe), fpDANFe(&ADANFe) {}

TfrlDANFeRL::~TfrlDANFeRL() = default;

std::unique_ptr<TfrlDANFeRL> TfrlDANFeRL::Criar(TTipoImpressao tipo, TNexoNFeDANFeRL &ADANFe, TNFe &ANFe)
{
    std::unique_ptr<TfrlDANFeRL> form;
    if (tipo == TTipoImpressao::tiPaisagem)
        form = std::make_unique<TfrlDANFeRLPaisagem>(ADANFe, ANFe);
    else if (tipo == TTipoImpressao::tiSimplificado)
        form = std::make_unique<TfrlDANFeRLSimplificado>(ADANFe, ANFe);
    else
        form = std::make_unique<TfrlDANFeRLRetrato>(ADANFe, ANFe);
    // Desenhar is virtual and needs the finished derived object; called from the base constructor
    // it would not reach the layout's override.
    form->Desenhar();
    return form;
}

void TfrlDANFeRL::Imprimir(TNexoNFeDANFeRL &ADANFe, const QList<TNFe *> &ANotas)
{
    if (ANotas.isEmpty())
        return;
    // Owns the forms until Enviar returns, because each linked report is a member of its form.
    std::vector<std::unique_ptr<TfrlDANFeRL>> forms;
    for (TNFe *nfe : ANotas) {
        forms.push_back(Criar(ADANFe.TipoDANFE, ADANFe, *nfe));
        forms.back()->m_report.setRestartPageNumbers(true);
        forms.back()->fpAuxDiferencaPDF = 0;
        // Links each report to the one before it: three notes give 1 to 2 to 3, and sending the
        // first sends them all.
        if (forms.size() > 1)
            forms[forms.size() - 2]->m_report.chain(forms.back()->m_report);
    }
    Enviar(forms.front()->m_report, ADANFe, u"DANFe"_s);
}

QString TfrlDANFeRL::Criador() { return u"Projeto Nexo (Componente NF-e)"_s; }

PdfInfo TfrlDANFeRL::InformacoesPDF(const QString &prefixoTitulo, const TNFe &nfe, bool mascara, bool comValor)
{
    // The same number, with or without dots, goes into both the title and the keywords.
    const QString numero = mascara ? NumeroDocumentoComPontos(QString::number(nfe.Ide.nNF))
                                   : QString::number(nfe.Ide.nNF);
    PdfInfo info;
    info.title = prefixoTitulo + numero;
    info.creator = Criador();
    info.keywords = u"Número:"_s + numero + u"; Data de emissão: "_s + nfe.Ide.dEmi.toString(u"dd/MM/yyyy"_s) +
                    u"; Destinatário: "_s + nfe.Dest.xNome + u"; CNPJ: "_s + nfe.Dest.CNPJCPF;
    if (comValor)
        info.keywords += u"; Valor total: "_s + NumberFormat::money(nfe.Total.ICMSTot.vNF);
    return info;
}

void TfrlDANFeRL::SalvarPDF(TNexoNFeDANFeRL &ADANFe, TNFe &ANFe, const QString &AFile)
{
    auto form = Criar(ADANFe.TipoDANFE, ADANFe, ANFe);
    form->fpAuxDiferencaPDF = 10;
    form->m_report.exportPdf(AFile.trimmed(), InformacoesPDF(u"DANFE - Nota fiscal nº "_s, ANFe,
                                                               ADANFe.FormatarNumeroDocumento, true));
}

void TfrlDANFeRL::SalvarPDF(TNexoNFeDANFeRL &ADANFe, TNFe &ANFe, QIODevice &AStream)
{
    auto form = Criar(ADANFe.TipoDANFE, ADANFe, ANFe);
    form->fpAuxDiferencaPDF = 10;
    form->m_report.exportPdf(&AStream, InformacoesPDF(u"DANFE - Nota fiscal nº "_s, ANFe,
                                                        ADANFe.FormatarNumeroDocumento, true));
}

PrintOptions TfrlDANFeRL::AjustarReport(const TNexoDFeReport &printout)
{
    PrintOptions opcoes;
    opcoes.showDialog = printout.MostraSetup && !printout.MostraPreview;
    // Printer and copies are set together: with NumCopias() at 0, Impressora is ignored too and
    // both keep the defaults of PrintOptions.
    if (printout.NumCopias() > 0) {
        opcoes.printerName = printout.Impressora;
        opcoes.copies = printout.NumCopias();
    }
    return opcoes;
}

void TfrlDANFeRL::AjustarMargem(Report &report, const TNexoDFeReport &printout)
{
    report.setMargins(printout.MargemSuperior, printout.MargemInferior, printout.MargemEsquerda,
                      printout.MargemDireita);
}

void TfrlDANFeRL::Enviar(Report &report, TNexoDFeReport &printout, const QString &legenda)
{
    if (printout.MostraPreview)
        report.preview(nullptr, legenda);
    else
        report.print(AjustarReport(printout));
}

}  // namespace kivo
