#pragma once

#include "dfe/ssl/TDFeOpenSSL.h"

#include <QList>
#include <QStringList>

namespace kivo {

// The certificate store of this platform, chosen by the Windows store's setting value. PFX data,
// files and addresses load as the OpenSSL provider loads them (A1). A NumeroSerie is looked up
// first in the store folder (PFX files named by serial, each with its certificate beside it as
// PEM so the store lists without passwords; opened with Senha, A1), then on the cards and tokens
// of the facade's PKCS#11 module (A3): the key stays on the token, which signs.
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
    // The store folder of the facade's PastaStore, StoreLocation and StoreName.
    QString PastaDaStore() const;
    // Puts a PFX into the store folder (owner-only), named by its certificate's serial, which it
    // answers. The password must open it.
    QString ImportarPFX(const QByteArray &pfx, const QByteArray &senha);
    // Fills ListaCertificados with every certificate of the store folder and of the tokens.
    void LerCertificadosStore() override;
    // The store's list handed to the facade's OnSelecionarCertificado (refused without one); the chosen
    // certificate becomes the facade's NumeroSerie and is loaded.
    QString SelecionarCertificado() override;

    // Serials whose PIN was handed to their token in this run.
    static QStringList SeriesComPIN();

protected:
    void CarregarCertificadoDeNumeroSerie() override;

private:
    bool carregarDaPasta(const QString &serie);
    void recusarDigest(TSSLDgst digest) const;

    void *m_slot = nullptr;  // the token's slot of the loaded certificate (PKCS11_SLOT)
};

}  // namespace kivo
