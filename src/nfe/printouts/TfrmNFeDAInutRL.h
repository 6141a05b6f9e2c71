#pragma once

#include "nfe/printouts/DesenhoRL.h"
#include "platform/reports/Report.h"

class QIODevice;

namespace kivo {

class TNFe;
class TNexoNFeDANFeRL;
class TinutNFe;

// The base of the number-range cancellation printout: one report for the authority's answer,
// printed, previewed or written as PDF by the class operations.
class TfrmNFeDAInutRL {
public:
    TfrmNFeDAInutRL(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe);
    virtual ~TfrmNFeDAInutRL();
    TfrmNFeDAInutRL(const TfrmNFeDAInutRL &) = delete;
    TfrmNFeDAInutRL &operator=(const TfrmNFeDAInutRL &) = delete;

    Report &RLNFeInut() { return m_report; }

    // The credit line when neither Sistema nor Usuario is set.
    static QString SiteDesenvolvedor;

    static void Imprimir(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe);
    static void SalvarPDF(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe, const QString &AFile);
    static void SalvarPDF(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe, QIODevice &AStream);

protected:
    virtual void Desenhar() = 0;
    static std::unique_ptr<TfrmNFeDAInutRL> Criar(TNexoNFeDANFeRL &aDANFe, const TinutNFe &AInutNFe, TNFe *ANFe);
    PdfInfo informacoes() const;

    Report m_report;
    DesenhoRL m_desenho{m_report};
    const TinutNFe *fpInutNFe;
    TNFe *fpNFe;
    TNexoNFeDANFeRL *fpDANFe;
};

}  // namespace kivo
