#pragma once

#include "dfe/TNexoDFeReport.h"
#include "dfe/tabelas/CodigosDocumento.h"

#include <QPointer>
#include <QString>

class QIODevice;

namespace kivo {

class TNFe;
class TNexoNFe;

// The base of the NF-e and NFC-e printouts as the component sees them: the two-way link to the
// component, the kind of DANFE copied into new notes, the last PDF written and the print calls. A
// null document means every note of the linked component's batch (or its whole event batch). The
// base prints nothing: each call raises "<operation> não implementado em: <class>"; a concrete
// printout overrides the ones it supports.
class TNexoDFeDANFeReport : public TNexoDFeReport {
public:
    explicit TNexoDFeDANFeReport(QObject *AOwner = nullptr);
    ~TNexoDFeDANFeReport() override;

    TNexoNFe *NexoNFe() const;
    // Links both ways: the old component's DANFE is cleared, the new one's set to this printout.
    void setNexoNFe(TNexoNFe *valor);

    TTipoImpressao TipoDANFE = TTipoImpressao::tiRetrato;

    virtual void ImprimirDANFE(TNFe *NFe = nullptr);
    virtual void ImprimirDANFECancelado(TNFe *NFe = nullptr);
    virtual void ImprimirDANFEResumido(TNFe *NFe = nullptr);
    virtual void ImprimirDANFEPDF(TNFe *NFe = nullptr);
    virtual void ImprimirDANFEPDF(QIODevice &AStream, TNFe *NFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(TNFe *NFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(QIODevice &AStream, TNFe *NFe = nullptr);
    virtual void ImprimirEVENTO(TNFe *NFe = nullptr);
    virtual void ImprimirEVENTOPDF(TNFe *NFe = nullptr);
    virtual void ImprimirINUTILIZACAO(TNFe *NFe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(TNFe *NFe = nullptr);

protected:
    [[noreturn]] void NaoImplementado(const QString &operacao) const;

private:
    QPointer<QObject> m_nexoNFe;

    friend class TNexoNFe;
};

}  // namespace kivo
