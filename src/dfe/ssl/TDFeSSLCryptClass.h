#pragma once

#include "dfe/assinatura/TSSLDgst.h"
#include "dfe/ssl/TDadosCertificado.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kivo {

class TDFeSSL;

// Base of the certificate and digest providers. Settles the order in which the facade's certificate
// sources are tried; refuses every certificate and digest operation it cannot do itself.
class TDFeSSLCryptClass {
public:
    explicit TDFeSSLCryptClass(TDFeSSL *dfeSSL);
    virtual ~TDFeSSLCryptClass();
    TDFeSSLCryptClass(const TDFeSSLCryptClass &) = delete;
    TDFeSSLCryptClass &operator=(const TDFeSSLCryptClass &) = delete;

    virtual QString NomeClasse() const { return QStringLiteral("TDFeSSLCryptClass"); }

    void CarregarCertificado();
    virtual void DescarregarCertificado();
    virtual void Clear();
    virtual QString Versao();

    // The digest of the bytes, or its RSA (PKCS #1 v1.5) signature with the loaded key.
    virtual QByteArray CalcHash(const QByteArray &dados, TSSLDgst digest, bool assina);
    // A signature check with the certificate's public key, or: Hash contains the digest.
    virtual bool ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado);
    // The serial number of the certificate the operator chose (and loaded), empty for none.
    virtual QString SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const QString &dadosX509Base64);

    bool CertificadoLido() const { return m_certificadoLido; }
    TDadosCertificado &DadosCertificado() { return m_dados; }
    // The store's certificates as LerCertificadosStore last found them (empty before).
    const QList<TDadosCertificado> &ListaCertificados() const { return m_lista; }

    // Loaded on demand: the certificate is loaded first when none is.
    QString CertNumeroSerie();
    QString CertSubjectName();
    QString CertIssuerName();
    QString CertCertificadora();
    QString CertRazaoSocial();
    QString CertCNPJ();
    QDateTime CertDataVenc();
    TSSLTipoCertificado CertTipo();

protected:
    virtual void CarregarCertificadoDeArquivo();
    virtual void CarregarCertificadoDeURL();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void AposCarregarCertificado() {}
    [[noreturn]] void recusar(const QString &operacao, const QString &verbo = QStringLiteral("não suportado")) const;
    void carregarSeNecessario();
    void baixarCertificado(const QString &url, const QString &cache, const QString &cnpjAtual);

    TDFeSSL *FpDFeSSL;
    TDadosCertificado m_dados;
    QList<TDadosCertificado> m_lista;
    bool m_certificadoLido = false;
};

}  // namespace kivo
