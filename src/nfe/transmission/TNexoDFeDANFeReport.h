#pragma once

#include "dfe/TNexoDFeReport.h"
#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/tabelas/CodigosTributarios.h"
#include "nfe/model/ConversaoNFe.h"

#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QPointer>
#include <QString>

class QIODevice;

namespace kivo {

enum class TTributos : quint8 { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd : quint8 { infNenhum, infDescricao, infSeparadamente };
enum TValorLiquido : quint8 { TVLFrete = 1, TVLDesconto = 2, TVLOutros = 4, TVLSeguros = 8 };
using TValorLiquidoFlag = quint8;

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
    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = false;
    TTributos ImprimeTributos = TTributos::trbNormal;
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;

    QString Protocolo;
    bool Cancelada = false;
    Currency vTribFed;
    Currency vTribEst;
    Currency vTribMun;
    QString FonteTributos;
    QString ChaveTributos;

    // Text rules: the exact texts of item rows and additional information. Item indexes are
    // zero-based; an index out of range gives an empty text or 0.
    virtual QString SeparadorDetalhamentos() const;
    virtual QString ManterCodigo(const QString &scEAN, const QString &scProd) const;
    virtual QString ManterNomeImpresso(const QString &sXNome, const QString &sXFant) const;
    virtual QString ManterUnidades(const QString &sUCom, const QString &sUTrib) const;
    // The commercial value, and the taxable one on a line of its own when above zero.
    virtual QString ManterQuantidades(const Decimal &dQCom, const Decimal &dQTrib);
    virtual QString ManterValoresUnitarios(const Decimal &dVCom, const Decimal &dVTrib);
    // "PROCESSO OU ATO CONCESSÓRIO Nº: ... - ORIGEM: ...; " for each referenced process.
    virtual QString ManterProcreferenciado(const TNFe &ANFe) const;
    // The CST under the normal regimes and for the monophasic fuel codes (02, 15, 53, 61), which
    // have no CSOSN; the CSOSN otherwise.
    virtual QString ManterCst(TCRT dCRT, TCSOSNIcms dCSOSN, TCSTIcms dCST) const;
    virtual QString ManterInfAdFisco(const TNFe &ANFe) const;
    virtual QString TrataDocumento(const QString &sCNPJCPF) const;
    virtual QString ManterinfAdProd(const TNFe &aNFE, int inItem) const;
    virtual QString ManterXPedNItemPed(const TNFe &aNFE, int inItem) const;
    virtual QString ManterInfCompl(const TNFe &ANFe) const;
    virtual QString ManterInfContr(const TNFe &ANFe) const;
    virtual QString ManterObsFisco(const TNFe &ANFe) const;
    virtual QString ManterVprod(const Currency &dVProd, const Currency &dvDesc) const;
    virtual QString ManterdvTotTrib(const Currency &dvTotTrib) const;
    QString ManterXProd(const TNFe &aNFE, int inItem) const;
    Currency CalcularValorLiquidoItem(const TNFe &ANFE, int ANItem, TValorLiquidoFlag ATipoCalculo) const;
    Currency CalcularValorLiquidoItem(const TNFe &ANFE, int ANItem) const;
    Currency CalcularValorDescontoTotal(const TNFe &ANFE) const;
    Currency CalcularValorDescontoItem(const TNFe &ANFE, int ANItem) const;

    virtual void ImprimirDANFE(TNFe *NFe = nullptr);
    virtual void ImprimirDANFECancelado(TNFe *NFe = nullptr);
    virtual void ImprimirDANFEResumido(TNFe *NFe = nullptr);
    virtual void ImprimirDANFEPDF(TNFe *NFe = nullptr);
    virtual void ImprimirDANFEPDF(QIODevice &AStream, TNFe *NFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(TNFe *NFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(QIODevice &AStream, TNFe *NFe = nullptr);
    virtual void ImprimirEVENTO(TNFe *NFe = nullptr);
    virtual void ImprimirEVENTOPDF(TNFe *NFe = nullptr);
    virtual void ImprimirEVENTOPDF(QIODevice &AStream, TNFe *NFe = nullptr);
    virtual void ImprimirINUTILIZACAO(TNFe *NFe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(TNFe *NFe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(QIODevice &AStream, TNFe *NFe = nullptr);

protected:
    [[noreturn]] void NaoImplementado(const QString &operacao) const;
    // With UsaSeparadorPathPDF, each document's PDF goes to the folder the component's file
    // settings give it (literal, issuer's CNPJ and IE, date, model), as its XML does.
    QString AjustarPathPDF(const QString &APath) override;

private:
    QPointer<QObject> m_nexoNFe;

    friend class TNexoNFe;
};

}  // namespace kivo
