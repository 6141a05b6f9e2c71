#pragma once

#include "dfe/TNexoDFeReport.h"
#include "platform/money/Currency.h"

#include <QDateTime>
#include <QByteArray>
#include <QString>

class QIODevice;

namespace kivo {

class TCFe;
class TCFeCanc;
class TNexoSAT;

enum class TNexoSATExtratoLayOut : quint8 { lCompleto, lResumido, lCancelamento };
enum class TNexoSATExtratoFiltro : quint8 { fiNenhum, fiPDF, fiHTML, fiSVG, fiPNG };

// The base of the CF-e receipts (sale, summary, cancellation): the link to the driver, the options,
// the documents and layout of the print in progress, the QR text and the PDF folder. It prints
// nothing itself: each receipt calls the base entry point to load the documents, then prints.
class TNexoSATExtratoClass : public TNexoDFeReport {
public:
    explicit TNexoSATExtratoClass(QObject *AOwner = nullptr);
    ~TNexoSATExtratoClass() override;

    TNexoSAT *NexoSAT() const { return m_nexoSAT; }
    // Links both ways: the driver's ImprimirExtrato* print through this receipt.
    void setNexoSAT(TNexoSAT *valor);

    bool ImprimeQRCode = true;
    bool ImprimeMsgOlhoNoImposto = true;
    bool ImprimeCPFNaoInformado = true;
    QByteArray PictureLogo;  // the logo picture as its file bytes (PNG, BMP); the screens library draws it
    TNexoSATExtratoFiltro Filtro = TNexoSATExtratoFiltro::fiNenhum;
    QString MsgAppQRCode;
    bool ImprimeEmUmaLinha = true;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeCodigoEan = false;
    bool ImprimeQRCodeLateral = true;
    bool ImprimeLogoLateral = true;
    using TNexoDFeReport::FormularioContinuo;

    TCFe *CFe() const { return m_cfe; }
    TCFeCanc *CFeCanc() const { return m_cfeCanc; }
    TNexoSATExtratoLayOut LayOut() const { return m_layOut; }

    // With no document, the driver's current one is printed.
    virtual void ImprimirExtrato(TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoResumido(TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoCancelamento(TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr);
    virtual void ImprimirExtrato(QIODevice &AStream, TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoResumido(QIODevice &AStream, TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoCancelamento(QIODevice &AStream, TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr);

    // "key|yyyymmddhhnnss|total|buyer document|QR signature".
    static QString CalcularConteudoQRCode(const QString &ID, const QDateTime &dEmi_hEmi, const Currency &Valor,
                                          const QString &CPF_CNPJ, const QString &assinaturaQRCODE);

protected:
    QString AjustarPathPDF(const QString &APath) override;
    QIODevice *Stream() const { return m_stream; }
    void setStream(QIODevice *stream) { m_stream = stream; }

private:
    friend class TNexoSAT;
    void CarregarCFe(TCFe *ACFe);
    void CarregarCFeCanc(TCFeCanc *ACFeCanc);
    void ExigirNexoSAT() const;

    TNexoSAT *m_nexoSAT = nullptr;
    TCFe *m_cfe = nullptr;
    TCFeCanc *m_cfeCanc = nullptr;
    TNexoSATExtratoLayOut m_layOut = TNexoSATExtratoLayOut::lCompleto;
    QIODevice *m_stream = nullptr;
};

}  // namespace kivo
