#pragma once

#include "dfe/assinatura/TSSLDgst.h"

#include <QString>

namespace kivo {

class TDFeSSL;

// Base of the XML-signature providers; refuses what it cannot do.
class TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignClass(TDFeSSL *dfeSSL) : FpDFeSSL(dfeSSL) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass &) = delete;
    TDFeSSLXmlSignClass &operator=(const TDFeSSLXmlSignClass &) = delete;

    virtual QString NomeClasse() const { return QStringLiteral("TDFeSSLXmlSignClass"); }

    virtual QString Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                            const QString &SignatureNode, const QString &SelectionNamespaces,
                            const QString &IdSignature, const QString &IdAttr, const QString &IdSignatureValue);
    virtual bool Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro);
    virtual bool VerificarAssinatura(const QString &ConteudoXML, QString &MsgErro, const QString &infElement,
                                     const QString &SignatureNode, const QString &SelectionNamespaces,
                                     const QString &IdSignature, const QString &IdAttr);

    // The digest named by the SignatureMethod of a signed text.
    static TSSLDgst ObterDigestDoXML(const QString &xml);

    // The empty signature template put right before the last end tag of docElement.
    QString AdicionarModeloAssinatura(const QString &ConteudoXML, bool AddX509Data, const QString &docElement,
                                      const QString &IdSignature = QString(), const QString &IdAttr = QString(),
                                      const QString &IdSignatureValue = QString()) const;
    // Cleans what a signing engine wrote: no declaration unless UTF-8, no line breaks, only the
    // signer's certificate (when given) in KeyInfo, no blanks from SignatureValue to KeyInfo's end.
    // Only for texts whose signed content had its line breaks removed before signing.
    static QString AjustarXMLAssinado(const QString &ConteudoXML, const QString &X509DER = QString());

protected:
    TDFeSSL *FpDFeSSL;
};

}  // namespace kivo
