#pragma once

#include "nfe/printouts/TFonte.h"
#include "nfe/printouts/TNexoNFeDANFEClass.h"

#include <QColor>

namespace kivo {

class TinutNFe;
struct TInfEventoCollectionItem;

// The A4 DANFE: portrait, landscape and simplified layouts, the event printouts and the
// number-range cancellation printout, printed through the report engine or written as PDF.
class TNexoNFeDANFeRL : public TNexoNFeDANFEClass {
public:
    explicit TNexoNFeDANFeRL(QObject *AOwner = nullptr);

    QString MarcadAgua;  // watermark picture file
    int LarguraCodProd = 54;
    TFonte Fonte;
    int AltLinhaComun = 30;
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    QColor CorDestaqueProdutos = QColor(0xFF, 0xFF, 0xFF);
    int TamanhoLogoHeight = 0;
    int TamanhoLogoWidth = 0;
    int RecuoEndereco = 0;
    int RecuoEmpresa = 0;
    int RecuoLogo = 0;
    bool LogoemCima = false;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

    // The EAN column exists in the landscape layout only: off while the layout is portrait.
    bool ExibeEAN() const { return m_exibeEAN && TipoDANFE != TTipoImpressao::tiRetrato; }
    virtual void setExibeEAN(bool valor);
    virtual void setTipoDANFE(TTipoImpressao valor);

    // The number-range cancellation printed by the INUTILIZACAO calls (not owned); when none is
    // set, the linked component's own (what its Inutilizar answered).
    TinutNFe *InutNFe = nullptr;

    void ImprimirDANFE(TNFe *ANFe = nullptr) override;
    void ImprimirDANFEPDF(TNFe *ANFe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;
    void ImprimirEVENTO(TNFe *ANFe = nullptr) override;
    void ImprimirEVENTOPDF(TNFe *ANFe = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;
    void ImprimirINUTILIZACAO(TNFe *ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(TNFe *ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;

    // The PDF file of a document whose identifier has these digits: the PDF folder and the
    // digits with the suffix, or NomeDocumento in their place. With NomeDocumento and several
    // documents in one call, the digits are added to the name so no file overwrites another.
    QString NomeArquivoPDF(const QString &digitos, const QString &sufixo, bool variosDocumentos = false);

private:
    QList<TNFe *> notasDoLote() const;
    TNFe *notaDoEvento(const TInfEventoCollectionItem &evento) const;
    TinutNFe &inutilizacao() const;

    bool m_exibeEAN = false;
};

}  // namespace kivo
