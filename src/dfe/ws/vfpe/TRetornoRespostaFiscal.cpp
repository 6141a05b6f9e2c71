/*
 * Reads the answer by lending itself to a temporary reader, which fills its fields in place.
 */
#include "dfe/ws/vfpe/TRetornoRespostaFiscal.h"

#include "dfe/ws/vfpe/TRetornoRespostaFiscalR.h"

namespace kivo {

void TRetornoRespostaFiscal::Ler(const QString &xml)
{
    TRetornoRespostaFiscalR(*this).LerXml(xml);
}

}  // namespace kivo
