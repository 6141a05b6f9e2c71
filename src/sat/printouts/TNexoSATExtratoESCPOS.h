#pragma once

#include "sat/TNexoSATExtratoClass.h"

#include <QPointer>
#include <QStringList>

namespace kivo {

class TNexoPosPrinter;

enum class TAutoSimNao : quint8 { rAuto, rSim, rNao };

// The CF-e receipts on the roll printer (sale, summary, cancellation), built in the printer's tag
// language and printed in one call with the receipt's copies; also the sale receipt as plain text
// for the MF-e.
class TNexoSATExtratoESCPOS : public TNexoSATExtratoClass {
public:
    explicit TNexoSATExtratoESCPOS(QObject *AOwner = nullptr) : TNexoSATExtratoClass(AOwner) {}

    TNexoPosPrinter *PosPrinter() const { return m_posPrinter.data(); }
    void setPosPrinter(TNexoPosPrinter *valor) { m_posPrinter = valor; }
    TAutoSimNao ImprimeChaveEmUmaLinha = TAutoSimNao::rAuto;
    bool AjusteDeAlturaLogoLateral = false;

    using TNexoSATExtratoClass::ImprimirExtrato;
    using TNexoSATExtratoClass::ImprimirExtratoCancelamento;
    using TNexoSATExtratoClass::ImprimirExtratoResumido;
    void ImprimirExtrato(TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr) override;
    void ImprimirExtrato(QIODevice &AStream, TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(QIODevice &AStream, TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(QIODevice &AStream, TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr) override;

    // The full sale receipt as plain text, without the QR code.
    QString GerarImpressaoFiscalMFe(TCFe *ACFe = nullptr);

protected:
    // Hands the buffer to the printer with the receipt's copies.
    virtual void EnviarImpressao();

private:
    enum class Recibo : quint8 { Venda, Cancelamento };

    TNexoPosPrinter &impressora() const;
    void AtivarPosPrinter();
    bool LogoLateralAtivo() const;
    bool QRCodeLateralAtivo() const;
    QString MontarEnderecoEmitente() const;
    void GerarCabecalho(Recibo recibo);
    void GerarItens();
    void GerarTotais(Recibo recibo);
    void GerarPagamentos();
    void GerarObsFisco();
    void GerarDadosEntrega();
    void GerarObsContribuinte(bool resumido);
    void GerarRodape(Recibo recibo);
    void GerarRodapeCancelamento();
    void GerarFechamento();
    QString tipoBarras() const;
    void linhaQRCodeLateral(const QString &qr, const QString &textoLateral);
    void add(const QString &linha);
    void add(const QStringList &linhas);

    int m_n = 42;  // columns in the normal, condensed and expanded fonts
    int m_c = 56;
    int m_e = 21;
    QPointer<TNexoPosPrinter> m_posPrinter;
};

}  // namespace kivo
