#pragma once

#include "dfe/ssl/TDFeSSLXmlSignLibXml2.h"

namespace kivo {

// The second, independent signer, on the xmlsec library (chosen by the MSXML setting value, which has
// no engine on this platform): the signature template goes into the text, xmlsec computes digest and
// signature with the certificate's key (on a token too), and the result is cleaned as the authority
// expects. Schemas validate as in the libxml2 signer. Verification proves integrity only: it trusts
// the certificate the document carries.
class TDFeSSLXmlSignXmlSec : public TDFeSSLXmlSignLibXml2 {
public:
    explicit TDFeSSLXmlSignXmlSec(TDFeSSL *dfeSSL);

    QString NomeClasse() const override { return QStringLiteral("TDFeSSLXmlSignXmlSec"); }

    QString Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                    const QString &SignatureNode, const QString &SelectionNamespaces, const QString &IdSignature,
                    const QString &IdAttr, const QString &IdSignatureValue) override;
    bool VerificarAssinatura(const QString &ConteudoXML, QString &MsgErro, const QString &infElement,
                             const QString &SignatureNode, const QString &SelectionNamespaces,
                             const QString &IdSignature, const QString &IdAttr) override;
};

}  // namespace kivo
