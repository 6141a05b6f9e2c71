#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

// The device's signing key and certificate: a fresh RSA 2048 test key and a self-signed
// certificate made when the emulator starts (nothing kept on disk but the certificate, so a
// verifier can be told to trust it). Signs a document as a SAT does: an enveloped XML-DSig of
// the element with the given Id, inclusive C14N, SHA-256 digest, RSA-SHA256, the certificate
// in KeyInfo.
class AssinadorSAT {
public:
    explicit AssinadorSAT(const QString &numeroSerie);
    ~AssinadorSAT();
    AssinadorSAT(const AssinadorSAT &) = delete;
    AssinadorSAT &operator=(const AssinadorSAT &) = delete;

    // Appends the Signature element to `raiz`, over its child element whose Id is `id`.
    // False when signing failed (nothing is appended).
    bool assinar(xmlDoc *doc, xmlNode *raiz, const QString &id) const;
    // RSA-SHA256 of the bytes, Base64 (the QR-code signature).
    QString assinarTexto(const QByteArray &dados) const;
    QByteArray certificadoPem() const;

private:
    QByteArray assinarBytes(const QByteArray &dados) const;

    EVP_PKEY *m_chave = nullptr;
    X509 *m_certificado = nullptr;
};
