#pragma once

#include "sat/TNexoSATExtratoClass.h"

#include <QImage>

namespace kivo {

class Report;

// The CF-e receipts on a report form as wide as a roll (80 mm by default): to a printer, or to a
// PDF (or HTML) file or stream.
class TNexoSATExtratoFortes : public TNexoSATExtratoClass {
public:
    explicit TNexoSATExtratoFortes(QObject *AOwner = nullptr);

    int LarguraBobina = 302;  // pixels at 96 dpi: 80 mm
    int EspacoFinal = 0;
    int LogoWidth = 77;
    int LogoHeigth = 50;
    bool LogoStretch = false;
    bool LogoAutoSize = true;
    bool LogoCenter = true;
    bool LogoVisible = true;

    using TNexoSATExtratoClass::ImprimirExtrato;
    using TNexoSATExtratoClass::ImprimirExtratoCancelamento;
    using TNexoSATExtratoClass::ImprimirExtratoResumido;
    void ImprimirExtrato(TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr) override;
    void ImprimirExtrato(QIODevice &AStream, TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(QIODevice &AStream, TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(QIODevice &AStream, TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr) override;

    // "CFe-3524_0311_..." (or "CFeCan-...") for the loaded document.
    QString Titulo() const;

private:
    void GerarRelatorio();
    // The picture the receipt shows as its logo; none when LogoVisible is off or nothing loads.
    QImage ImagemLogo() const;
    // Logo, trade and company names, address, and the "CNPJ:" line.
    void cabecalho(Report &report, const TCFe &cupom) const;
    void montarVenda(Report &report, bool resumido);
    void montarCancelamento(Report &report);
};

}  // namespace kivo
