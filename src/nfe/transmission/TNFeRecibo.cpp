#include "nfe/transmission/TNFeRecibo.h"

#include "dfe/tabelas/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "platform/Clock.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNFeRecibo::TNFeRecibo(TNexoNFe *AOwner, TNotasFiscais &ANotasFiscais) : TNFeRetRecepcao(AOwner, ANotasFiscais)
{
    FPEncerrarStatus = true;
    TNFeRecibo::Clear();
}

void TNFeRecibo::Clear()
{
    TNFeRetRecepcao::Clear();
    FPStatus = TStatusNexoNFe::stNFeRecibo;
}

bool TNFeRecibo::Executar()
{
    return TNFeWebService::Executar();
}

bool TNFeRecibo::TratarResposta()
{
    TNFeRetRecepcao::TratarResposta();
    return cStat == 104;
}

QString TNFeRecibo::TextoDoRetorno()
{
    return u"Versão Layout: %1 \r\n"_s.arg(versao) + u"Ambiente: %1 \r\n"_s.arg(TipoAmbienteParaTexto(TpAmb))
           + u"Versão Aplicativo: %1 \r\n"_s.arg(verAplic) + u"Recibo: %1 \r\n"_s.arg(Recibo)
           + u"Status Código: %1 \r\n"_s.arg(cStat) + u"Status Descrição: %1 \r\n"_s.arg(xMotivo)
           + u"UF: %1 \r\n"_s.arg(CodigoUFParaSigla(cUF));
}

QString TNFeRecibo::PrefixoBase() { return Clock::now().toString(u"yyyyMMddHHmmss"_s); }

}  // namespace kivo
