#include "nfe/transmission/TWebServices.h"

#include "nfe/transmission/TNFeEnvioWebService.h"
#include "nfe/transmission/TNFeStatusServico.h"

namespace kivo {

TWebServices::TWebServices(TNexoNFe *AOwner)
    : m_nexoNFe(AOwner), m_statusServico(std::make_unique<TNFeStatusServico>(AOwner)),
      m_envioWebService(std::make_unique<TNFeEnvioWebService>(AOwner))
{
}

TWebServices::~TWebServices() = default;

}  // namespace kivo
