#pragma once

#include <memory>

namespace kivo {

class TNexoNFe;
class TNFeEnvioWebService;
class TNFeStatusServico;

// The component's web-service clients, one object per service, each keeping its last answer until
// its next call.
class TWebServices {
public:
    explicit TWebServices(TNexoNFe *AOwner);
    ~TWebServices();
    TWebServices(const TWebServices &) = delete;
    TWebServices &operator=(const TWebServices &) = delete;

    TNexoNFe &NexoNFe() const { return *m_nexoNFe; }
    TNFeStatusServico &StatusServico() const { return *m_statusServico; }
    TNFeEnvioWebService &EnvioWebService() const { return *m_envioWebService; }

private:
    TNexoNFe *m_nexoNFe;
    std::unique_ptr<TNFeStatusServico> m_statusServico;
    std::unique_ptr<TNFeEnvioWebService> m_envioWebService;
};

}  // namespace kivo
