#pragma once

#include "dfe/ssl/DFeSSLTipos.h"

#include <QByteArray>
#include <QString>

namespace kivo {

// What the settings tree forwards into its component's certificate, signing and transport facade
// (TDFeSSL) as soon as a value is set, and the one fact it reads back. The facade implements it;
// a component without a facade (TNexoDFe::CriarSSL answering nullptr) forwards nothing.
class TDFeSSLConfiguravel {
public:
    virtual ~TDFeSSLConfiguravel() = default;

    virtual void setURLPFX(const QString &valor) = 0;
    virtual void setArquivoPFX(const QString &valor) = 0;
    virtual void setDadosPFX(const QByteArray &valor) = 0;
    virtual void setNumeroSerie(const QString &valor) = 0;
    virtual void setSenha(const QString &valor) = 0;
    virtual void setNameSpaceURI(const QString &valor) = 0;
    virtual void setProxyHost(const QString &valor) = 0;
    virtual void setProxyPort(const QString &valor) = 0;
    virtual void setProxyUser(const QString &valor) = 0;
    virtual void setProxyPass(const QString &valor) = 0;
    virtual void setTimeOut(int milissegundos) = 0;
    virtual void setTimeOutPorThread(bool valor) = 0;
    virtual void setSSLType(TSSLType valor) = 0;
    virtual void setSSLCryptLib(TSSLCryptLib valor) = 0;
    virtual void setSSLHttpLib(TSSLHttpLib valor) = 0;
    virtual void setSSLXmlSignLib(TSSLXmlSignLib valor) = 0;
    // PEM file of the authorities the tax authority's server certificate is checked against (the
    // chains the authorities use are not in the system's bundle). A facade without HTTPS ignores it.
    virtual void setArquivoCA(const QString &valor) { Q_UNUSED(valor) }

    // The CNPJ of the loaded certificate (empty when none), for folders by CNPJ.
    virtual QString CertCNPJ() = 0;
};

}  // namespace kivo
