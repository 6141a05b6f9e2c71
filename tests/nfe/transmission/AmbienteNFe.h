#pragma once

#include "nfe/transmission/TNexoNFe.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kivo {
class TNFe;
}

namespace kivo::teste {

// A component for the tests: files under `pasta`, homologation in SP, the offset fixed at -03:00,
// every log line kept, and the providers of the default parameter row (OpenSSL, libcurl, libxml2).
class ComponenteNFe : public TNexoNFe {
public:
    explicit ComponenteNFe(const QString &pasta, TModeloDF modelo = TModeloDF::moNFCe);

    QStringList log;
    bool tomarErros = false;  // the log handler takes the error lines

    // The test certificate A1 (no CNPJ of its own) with the signer given.
    void usarA1(TSSLXmlSignLib assinador = TSSLXmlSignLib::xsLibXml2);
    void usarCertificado(const QString &arquivo, const QString &senha);
    // Replaces the endpoint table by the text.
    void usarTabela(const QString &ini);
};

// The demo company of db/demo.sql as the issuer: KIVO DEMONSTRAÇÃO, CNPJ 47.851.236/0001-03, in SP.
void EmitenteDemo(TNFe &nfe);
// An NFC-e of the demo company, not signed, no QR code.
void NFCeDemo(TNFe &nfe);
// An NF-e (model 55) of the demo company, not signed.
void NFeDemo(TNFe &nfe);
// An NFC-e of the demo company with `itens` items and the totals that go with them.
void NFCeDemoComItens(TNFe &nfe, int itens);

// SHA-1 of the text's UTF-8 bytes by the openssl command, 40 upper-case hexadecimal digits.
QString Sha1PorOpenssl(const QString &texto);

}  // namespace kivo::teste
