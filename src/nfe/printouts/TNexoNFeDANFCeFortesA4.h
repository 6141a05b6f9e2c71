#pragma once

#include "nfe/printouts/TNexoNFeDANFCEClass.h"

class QIODevice;

namespace kivo {

// The NFC-e on an A4 page through the report engine: printed, previewed, or saved as PDF.
class TNexoNFeDANFCeFortesA4 : public TNexoNFeDANFCEClass {
    Q_OBJECT
public:
    explicit TNexoNFeDANFCeFortesA4(QObject *AOwner = nullptr) : TNexoNFeDANFCEClass(AOwner) {}

    void ImprimirDANFE(TNFe *NFE = nullptr) override;
    void ImprimirDANFEResumido(TNFe *NFE = nullptr) override;
    // The file is PathPDF + NomeDocumento, or + the key digits ("-cancelado" when cancelled) +
    // "-nfe.pdf"; its name is left in ArquivoPDF.
    void ImprimirDANFEPDF(TNFe *NFE = nullptr) override;
    void ImprimirDANFEPDF(QIODevice &AStream, TNFe *NFE = nullptr) override;
    void ImprimirDANFEResumidoPDF(TNFe *NFE = nullptr) override;
    void ImprimirDANFEResumidoPDF(QIODevice &AStream, TNFe *NFE = nullptr) override;

    // The job's title: NomeDocumento, or the key digits ("-cancelado" when cancelled) + "-nfe.xml".
    QString TituloTrabalho(const TNFe &nfe) const;
    // The name the PDF of the note is saved under (without folder): the title as ".pdf".
    QString NomeArquivoPDF(const TNFe &nfe) const;

private:
    TNFe &documento(TNFe *NFE) const;
    void imprimir(TNFe *NFE, bool resumido);
    void salvarPDF(TNFe *NFE, bool resumido, QIODevice *stream);

    friend class TfrmNexoDANFCeFortesFrA4;
};

}  // namespace kivo
