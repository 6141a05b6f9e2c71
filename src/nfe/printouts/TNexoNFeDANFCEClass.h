#pragma once

#include "nfe/transmission/TNexoDFeDANFeReport.h"

namespace kivo {

struct TpagCollectionItem;

enum TDescricaoPagamento : quint8 { icaTipo = 1, icaBandeira = 2, icaAutorizacao = 4 };
using TDescricaoPagamentos = quint8;

// The base of the NFC-e (model 65) printouts: roll and A4 options.
class TNexoNFeDANFCEClass : public TNexoDFeDANFeReport {
public:
    explicit TNexoNFeDANFCEClass(QObject *AOwner = nullptr) : TNexoDFeDANFeReport(AOwner) {}

    int LarguraBobina = 302;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int EspacoFinal = 38;
    TDescricaoPagamentos DescricaoPagamentos = icaTipo | icaBandeira;
    bool FormatarNumeroDocumento = true;

    // One line and two lines exclude each other: setting one on turns the other off.
    bool ImprimeEmUmaLinha() const { return m_umaLinha; }
    void setImprimeEmUmaLinha(bool valor);
    bool ImprimeEmDuasLinhas() const { return m_duasLinhas; }
    void setImprimeEmDuasLinhas(bool valor);

    using TNexoDFeReport::FormularioContinuo;

    Currency vTroco;
    bool ViaConsumidor = false;
    // The sale's instalments on term, printed after the additional information: a value of the
    // printout, not of the document.
    QString Parcelas;

    virtual QString ManterDescricaoPagamentos(const TpagCollectionItem &aPagto) const;

private:
    bool m_umaLinha = false;
    bool m_duasLinhas = false;
};

}  // namespace kivo
