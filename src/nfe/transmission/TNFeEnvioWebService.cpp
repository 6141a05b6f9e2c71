/*
 * Passes a caller's ready-made XML through the inherited web-service exchange. Address, action and
 * message are copied from the public fields; only the layout version is read out of the text, to
 * fill versaoDados.
 */
#include "nfe/transmission/TNFeEnvioWebService.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

TNFeEnvioWebService::TNFeEnvioWebService(TNexoNFe *AOwner) : TNFeWebService(AOwner)
{
    TNFeEnvioWebService::Clear();
}

void TNFeEnvioWebService::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stEnvioWebService;
    m_versao.clear();
}

void TNFeEnvioWebService::DefinirURL() { FPURL = URLEnvio; }

void TNFeEnvioWebService::DefinirServicoEAction()
{
    FPSoapAction = SoapActionEnvio;
    FPServico = FPSoapAction;
}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    static const QRegularExpression atributo(u"versao\\s*=\\s*[\"']([^\"']*)[\"']"_s);
    // The first versao attribute in the text wins, in either quote style: versao="4.00" gives
    // 4.00. With no match, captured(1) is empty and versaoDados goes out empty.
    m_versao = atributo.match(XMLEnvio).captured(1);
    FPDadosMsg = XMLEnvio;
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap() { return u"<versaoDados>"_s + m_versao + u"</versaoDados>"_s; }

bool TNFeEnvioWebService::TratarResposta()
{
    FPRetWS = ConteudoDoResultado(u"Body"_s, FPRetornoWS);
    VerificarRespostaVazia();
    return true;
}

QString TNFeEnvioWebService::TextoDoErro(const std::exception &E)
{
    Q_UNUSED(E)
    return u"WebService: "_s + FPServico + u"\r\n- Inativo ou Inoperante tente novamente."_s;
}

}  // namespace kivo
