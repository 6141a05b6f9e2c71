/*
 * Prepares a receipt for printing: it picks the documents, sets the layout and, in the stream
 * overloads, notes the output, but draws nothing itself. Documents passed as null are taken from
 * the linked driver. Documents and stream are kept as plain pointers, so they must outlive their
 * use by the receipt.
 */
#include "sat/TNexoSATExtratoClass.h"

#include "sat/ENexoSATErro.h"
#include "sat/TNexoSAT.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoSATExtratoClass::TNexoSATExtratoClass(QObject *AOwner) : TNexoDFeReport(AOwner) { FormularioContinuo = true; }

// Unlinks first, so that the driver does not keep a pointer to a destroyed receipt.
TNexoSATExtratoClass::~TNexoSATExtratoClass() { setNexoSAT(nullptr); }

void TNexoSATExtratoClass::setNexoSAT(TNexoSAT *valor)
{
    if (valor == m_nexoSAT)
        return;
    TNexoSAT *antigo = m_nexoSAT;
    // The field changes before either driver is told: should setExtrato call back here with the
    // same value, the test at the top ends the recursion.
    m_nexoSAT = valor;
    if (antigo && antigo->Extrato() == this)
        antigo->setExtrato(nullptr);
    if (valor && valor->Extrato() != this)
        valor->setExtrato(this);
}

void TNexoSATExtratoClass::ExigirNexoSAT() const
{
    if (!m_nexoSAT)
        throw ENexoSATErro(u"Componente NexoSAT não atribuído"_s);
}

void TNexoSATExtratoClass::CarregarCFe(TCFe *ACFe)
{
    if (ACFe) {
        m_cfe = ACFe;
    } else {
        // Without a document and without a driver there is nothing to print, so this throws before
        // m_cfe changes.
        ExigirNexoSAT();
        m_cfe = &m_nexoSAT->CFe;
    }
    // Without a linked driver this receipt's own message decides.
    const TNexoSATExtratoClass *ligado = m_nexoSAT && m_nexoSAT->Extrato() ? m_nexoSAT->Extrato() : this;
    if (ligado->MsgAppQRCode.isEmpty()) {
        const QString app = m_cfe->ide.cUF == 35 ? u"De olho na nota"_s : u"Sua Nota Tem Valor"_s;
        MsgAppQRCode = u"Consulte o QR Code pelo aplicativo  \""_s + app
                       + u"\", disponível na AppStore (Apple) e PlayStore (Android)"_s;
    }
}

void TNexoSATExtratoClass::CarregarCFeCanc(TCFeCanc *ACFeCanc)
{
    if (ACFeCanc) {
        m_cfeCanc = ACFeCanc;
        return;
    }
    ExigirNexoSAT();
    m_cfeCanc = &m_nexoSAT->CFeCanc;
}

void TNexoSATExtratoClass::ImprimirExtrato(TCFe *ACFe)
{
    // Loading comes first; if it throws, the earlier layout stays.
    CarregarCFe(ACFe);
    m_layOut = TNexoSATExtratoLayOut::lCompleto;
}

void TNexoSATExtratoClass::ImprimirExtratoResumido(TCFe *ACFe)
{
    CarregarCFe(ACFe);
    m_layOut = TNexoSATExtratoLayOut::lResumido;
}

void TNexoSATExtratoClass::ImprimirExtratoCancelamento(TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    // A cancellation receipt needs both documents, and each falls back to the driver separately.
    CarregarCFe(ACFe);
    CarregarCFeCanc(ACFeCanc);
    m_layOut = TNexoSATExtratoLayOut::lCancelamento;
}

void TNexoSATExtratoClass::ImprimirExtrato(QIODevice &AStream, TCFe *ACFe)
{
    ImprimirExtrato(ACFe);
    // Set only after the preparation succeeded, so a failed call leaves the previous stream in
    // place.
    m_stream = &AStream;
}

void TNexoSATExtratoClass::ImprimirExtratoResumido(QIODevice &AStream, TCFe *ACFe)
{
    ImprimirExtratoResumido(ACFe);
    m_stream = &AStream;
}

void TNexoSATExtratoClass::ImprimirExtratoCancelamento(QIODevice &AStream, TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    m_stream = &AStream;
}

QString TNexoSATExtratoClass::CalcularConteudoQRCode(const QString &ID, const QDateTime &dEmi_hEmi, const Currency &Valor,
                                                     const QString &CPF_CNPJ, const QString &assinaturaQRCODE)
{
    // Five fields joined by bars, with the time in 24-hour form: 5 March 2024, 14:30:00 gives
    // "20240305143000". An empty CPF_CNPJ leaves two bars side by side, so the later field keeps
    // its position.
    return ID + u'|' + dEmi_hEmi.toString(u"yyyyMMddhhmmss"_s) + u'|' + Valor.toDecimal().toString(2) + u'|'
           + CPF_CNPJ.trimmed() + u'|' + assinaturaQRCODE;
}

QString TNexoSATExtratoClass::AjustarPathPDF(const QString &APath)
{
    QString pasta = APath.trimmed();
    // "/tmp" and "/tmp/" both give "/tmp/SAT"; an empty path gives the relative "SAT", not one
    // under the root.
    if (!pasta.isEmpty() && !pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta + u"SAT"_s;
}

}  // namespace kivo
