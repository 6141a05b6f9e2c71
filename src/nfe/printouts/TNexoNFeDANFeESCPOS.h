#pragma once

#include "nfe/printouts/TNexoNFeDANFCEClass.h"

#include <QPointer>
#include <QStringList>

namespace kivo {

class TNexoPosPrinter;

// The NFC-e receipt on the roll printer, built in the printer's tag language and printed in one
// call with the printout's copies.
class TNexoNFeDANFeESCPOS : public TNexoNFeDANFCEClass {
public:
    explicit TNexoNFeDANFeESCPOS(QObject *AOwner = nullptr) : TNexoNFeDANFCEClass(AOwner) {}

    TNexoPosPrinter *PosPrinter() const { return m_posPrinter.data(); }
    void setPosPrinter(TNexoPosPrinter *valor) { m_posPrinter = valor; }
    bool SuportaCondensado = true;

    void ImprimirDANFE(TNFe *NFE = nullptr) override;
    void ImprimirDANFEResumido(TNFe *NFE = nullptr) override;

    // The receipt's lines, as they go into the printer's buffer.
    QStringList MontarDANFCe(const TNFe &nfe);

private:
    TNexoPosPrinter &impressora() const;
    TNFe &documento(TNFe *NFE) const;
    int largura() const;
    QString condensado() const;
    QString avisos(const TNFe &nfe, QChar preenche) const;
    QString consumidor(const TNFe &nfe, int w) const;
    QString identificacao(const TNFe &nfe, int w) const;
    QString conteudoQRCode(const TNFe &nfe) const;

    QPointer<TNexoPosPrinter> m_posPrinter;
};

}  // namespace kivo
