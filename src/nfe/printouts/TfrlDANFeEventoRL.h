#pragma once

#include "nfe/printouts/DesenhoRL.h"
#include "platform/reports/Report.h"

class QIODevice;

namespace kivo {

class TNFe;
class TNexoNFeDANFeRL;
struct TInfEventoCollectionItem;

// The base of the event printout: one report for one event, with or without its note, printed,
// previewed or written as PDF by the class operations.
class TfrlDANFeEventoRL {
public:
    TfrlDANFeEventoRL(TNexoNFeDANFeRL &ADANFe, const TInfEventoCollectionItem &AEvento, TNFe *ANFe);
    virtual ~TfrlDANFeEventoRL();
    TfrlDANFeEventoRL(const TfrlDANFeEventoRL &) = delete;
    TfrlDANFeEventoRL &operator=(const TfrlDANFeEventoRL &) = delete;

    Report &RLEvento() { return m_report; }

    static void Imprimir(TNexoNFeDANFeRL &ADANFe, const TInfEventoCollectionItem &FEventoNFe, TNFe *ANFe);
    static void SalvarPDF(TNexoNFeDANFeRL &ADANFe, const TInfEventoCollectionItem &FEventoNFe, TNFe *ANFe,
                          const QString &AFile);
    static void SalvarPDF(TNexoNFeDANFeRL &ADANFe, const TInfEventoCollectionItem &FEventoNFe, TNFe *ANFe,
                          QIODevice &AStream);

protected:
    virtual void Desenhar() = 0;
    static std::unique_ptr<TfrlDANFeEventoRL> Criar(TNexoNFeDANFeRL &ADANFe, const TInfEventoCollectionItem &e,
                                                    TNFe *ANFe);
    PdfInfo informacoes() const;

    Report m_report;
    DesenhoRL m_desenho{m_report};
    TNFe *fpNFe;
    TNexoNFeDANFeRL *fpDANFe;
    const TInfEventoCollectionItem *fpEventoNFe;
};

}  // namespace kivo
