#include "nfe/transmission/TWebServices.h"

#include "nfe/transmission/TNFeConsulta.h"
#include "nfe/transmission/TNFeEnvEvento.h"
#include "nfe/transmission/TNFeEnvioWebService.h"
#include "nfe/transmission/TNFeRecepcao.h"
#include "nfe/transmission/TNFeRecibo.h"
#include "nfe/transmission/TNFeRetRecepcao.h"
#include "nfe/transmission/TNFeStatusServico.h"
#include "nfe/transmission/TNexoNFe.h"

namespace kivo {

TWebServices::TWebServices(TNexoNFe *AOwner)
    : m_nexoNFe(AOwner), m_statusServico(std::make_unique<TNFeStatusServico>(AOwner)),
      m_enviar(std::make_unique<TNFeRecepcao>(AOwner, AOwner->NotasFiscais())),
      m_retorno(std::make_unique<TNFeRetRecepcao>(AOwner, AOwner->NotasFiscais())),
      m_recibo(std::make_unique<TNFeRecibo>(AOwner, AOwner->NotasFiscais())),
      m_consulta(std::make_unique<TNFeConsulta>(AOwner, AOwner->NotasFiscais())),
      m_envEvento(std::make_unique<TNFeEnvEvento>(AOwner, AOwner->EventoNFe())),
      m_envioWebService(std::make_unique<TNFeEnvioWebService>(AOwner))
{
}

TWebServices::~TWebServices() = default;

bool TWebServices::Envia(const QString &ALote, bool ASincrono, bool AZipado)
{
    m_enviar->Clear();
    m_retorno->Clear();
    m_enviar->Lote = ALote;
    m_enviar->Sincrono = ASincrono;
    m_enviar->Zipado = AZipado;
    if (!m_enviar->Executar()) {
        m_nexoNFe->GerarException(m_enviar->Msg());
        return false;
    }
    if (m_enviar->Sincrono && !(!m_enviar->Recibo.isEmpty() && m_enviar->cStat == 103))
        return true;
    m_retorno->Recibo = m_enviar->Recibo;
    if (!m_retorno->Executar()) {
        m_nexoNFe->GerarException(m_retorno->Msg());
        return false;
    }
    return true;
}

bool TWebServices::Envia(qint64 ALote, bool ASincrono, bool AZipado)
{
    return Envia(QString::number(ALote), ASincrono, AZipado);
}

}  // namespace kivo
