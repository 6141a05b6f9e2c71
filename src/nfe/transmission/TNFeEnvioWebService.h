#pragma once

#include "nfe/transmission/TNFeWebService.h"

#include <QString>

namespace kivo {

// Sends an XML text the caller gives, to the address and SOAP action the caller gives; the answer's
// SOAP body is left in RetWS. Saves no files.
class TNFeEnvioWebService : public TNFeWebService {
public:
    explicit TNFeEnvioWebService(TNexoNFe *AOwner);

    QString NomeClasse() const override { return QStringLiteral("TNFeEnvioWebService"); }
    void Clear() override;

    QString XMLEnvio;
    QString URLEnvio;
    QString SoapActionEnvio;
    QString Versao() const { return m_versao; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QString GerarVersaoDadosSoap() override;
    bool TratarResposta() override;
    QString TextoDoErro(const std::exception &E) override;

private:
    QString m_versao;
};

}  // namespace kivo
