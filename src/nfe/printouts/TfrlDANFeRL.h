#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/printouts/DesenhoRL.h"
#include "platform/reports/Report.h"

#include <QColor>
#include <QList>

#include <memory>

class QIODevice;

namespace kivo {

class TNFe;
class TNexoDFeReport;
class TNexoNFeDANFeRL;

// The base of the A4 DANFE forms: one report for one note, laid out by the layout that derives
// from it, printed, previewed or written as PDF by the class operations below.
class TfrlDANFeRL {
public:
    TfrlDANFeRL(TNexoNFeDANFeRL &ADANFe, TNFe &ANFe);
    virtual ~TfrlDANFeRL();
    TfrlDANFeRL(const TfrlDANFeRL &) = delete;
    TfrlDANFeRL &operator=(const TfrlDANFeRL &) = delete;

    Report &RLNFe() { return m_report; }

    // The layout of the component's TipoDANFE: landscape, simplified, or portrait for the rest.
    static std::unique_ptr<TfrlDANFeRL> Criar(TTipoImpressao tipo, TNexoNFeDANFeRL &ADANFe, TNFe &ANFe);
    // All notes in one job, each counting its own pages; an empty list prints nothing.
    static void Imprimir(TNexoNFeDANFeRL &ADANFe, const QList<TNFe *> &ANotas);
    static void SalvarPDF(TNexoNFeDANFeRL &ADANFe, TNFe &ANFe, const QString &AFile);
    static void SalvarPDF(TNexoNFeDANFeRL &ADANFe, TNFe &ANFe, QIODevice &AStream);

    // Shared by the A4 printouts: the document information of a PDF, the printer settings of
    // the component, and printing or previewing a prepared job.
    static PdfInfo InformacoesPDF(const QString &prefixoTitulo, const TNFe &nfe, bool mascara, bool comValor);
    static PrintOptions AjustarReport(const TNexoDFeReport &printout);
    static void AjustarMargem(Report &report, const TNexoDFeReport &printout);
    static void Enviar(Report &report, TNexoDFeReport &printout, const QString &legenda);
    static QString Criador();

protected:
    // Builds the bands; their handlers fill them while the report runs.
    virtual void Desenhar() = 0;

    Report m_report;
    DesenhoRL m_desenho{m_report};
    TNFe *fpNFe;
    TNexoNFeDANFeRL *fpDANFe;
    QColor fpCorDestaqueProdutos{0xE5, 0xE5, 0xE5};
    int fpAuxDiferencaPDF = 0;
    int fpQuantItens = 0;
};

}  // namespace kivo
