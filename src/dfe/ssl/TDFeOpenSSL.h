#pragma once

#include "dfe/ssl/TDFeSSLCryptClass.h"

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace kivo {

// Certificates from PFX bytes and digests through OpenSSL 3. No certificate store: selection, store
// listing and loading by serial number are refused.
class TDFeOpenSSL : public TDFeSSLCryptClass {
public:
    explicit TDFeOpenSSL(TDFeSSL *dfeSSL);
    ~TDFeOpenSSL() override;

    QString NomeClasse() const override { return QStringLiteral("TDFeOpenSSL"); }

    void DescarregarCertificado() override;
    QString Versao() override;
    QByteArray CalcHash(const QByteArray &dados, TSSLDgst digest, bool assina) override;
    bool ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado) override;
    bool CarregarCertificadoPublico(const QString &dadosX509Base64) override;

    // The loaded key and certificate (nullptr when none), for the transport's client certificate.
    EVP_PKEY *ChavePrivada() const { return m_chave; }
    X509 *Certificado() const { return m_cert; }

    enum class TLeituraPFX { lido, naoEhPFX, senhaErrada };
    // Reads the PFX bytes with the password into the loaded certificate and key (nothing loaded
    // unless lido; erro then holds the library's text).
    TLeituraPFX lerPFX(const QByteArray &pfx, const QByteArray &senha, QString &erro);

    // Loads OpenSSL's default and legacy providers once, so PFX files protected with RC2-40 open.
    static void CarregarProvedores();

protected:
    void CarregarCertificadoDeDadosPFX() override;
    // Takes ownership of the certificate and its key (which may live on a token) and reads its data.
    void adotar(X509 *certificado, EVP_PKEY *chave, TSSLTipoCertificado tipo);

private:
    void lerDadosCertificado();
    void liberar();

    EVP_PKEY *m_chave = nullptr;
    X509 *m_cert = nullptr;
};

}  // namespace kivo
