#pragma once

#include "dfe/ssl/TDFeSSLXmlSignClass.h"

namespace kivo {

// The enveloped XML-DSig signature of a fiscal document over libxml2: inclusive C14N 1.0 of the signed
// element, its digest, the signature of SignedInfo with the certificate's key, and the certificate in
// KeyInfo. Also validates against an XSD and verifies a signature (integrity only: the certificate
// carried in the document is trusted as it stands, so a good answer does not prove who signed).
class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
public:
    using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;

    QString NomeClasse() const override { return QStringLiteral("TDFeSSLXmlSignLibXml2"); }

    QString Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                    const QString &SignatureNode, const QString &SelectionNamespaces, const QString &IdSignature,
                    const QString &IdAttr, const QString &IdSignatureValue) override;
    bool Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro) override;
    bool VerificarAssinatura(const QString &ConteudoXML, QString &MsgErro, const QString &infElement,
                             const QString &SignatureNode, const QString &SelectionNamespaces,
                             const QString &IdSignature, const QString &IdAttr) override;
};

}  // namespace kivo
