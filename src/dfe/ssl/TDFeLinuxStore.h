#pragma once

#include "dfe/ssl/TDFeOpenSSL.h"

#include <QList>
#include <QStringList>

namespace kivo {

// The certificate store of this platform, chosen by the Windows store's setting value. PFX data,
// files and addresses load as the OpenSSL provider loads them (A1); a NumeroSerie is looked up on
// the cards and tokens of the facade's PKCS#11 module (A3): the key stays on the token, which signs.
// The PIN is the facade's Senha, handed to a token once per certificate serial in a run; unloading
// the certificate logs the token out and forgets it.
class TDFeLinuxStore : public TDFeOpenSSL {
public:
    explicit TDFeLinuxStore(TDFeSSL *dfeSSL);
    ~TDFeLinuxStore() override;

    QString NomeClasse() const override { return QStringLiteral("TDFeLinuxStore"); }

    void DescarregarCertificado() override;
    QByteArray CalcHash(const QByteArray &dados, TSSLDgst digest, bool assina) override;
    bool ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado) override;
    // Fills ListaCertificados with every certificate on the module's tokens.
    void LerCertificadosStore() override;
    const QList<TDadosCertificado> &ListaCertificados() const { return m_lista; }

    // Serials whose PIN was handed to their token in this run.
    static QStringList SeriesComPIN();

protected:
    void CarregarCertificadoDeNumeroSerie() override;

private:
    void recusarDigest(TSSLDgst digest) const;

    QList<TDadosCertificado> m_lista;
    void *m_slot = nullptr;  // the token's slot of the loaded certificate (PKCS11_SLOT)
};

}  // namespace kivo
