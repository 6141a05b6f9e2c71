/*
 * Runs the inherited receipt query as a single exchange, going around the parent's pauses, repeats
 * and protocol merge while keeping its message and answer parsing.
 */
#include "nfe/transmission/TNFeRecibo.h"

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
    // The parent's result means "still processing" (105), so it is dropped and the batch status
    // tested instead.
    TNFeRetRecepcao::TratarResposta();
    return cStat == 104;
}

QString TNFeRecibo::TextoDoRetorno() { return TextoDoRecibo(); }

QString TNFeRecibo::PrefixoBase() { return Clock::now().toString(u"yyyyMMddHHmmss"_s); }

}  // namespace kivo
