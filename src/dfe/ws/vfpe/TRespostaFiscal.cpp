/*
 * Produces the request text by running a temporary TRespostaFiscalW over the message.
 */
#include "dfe/ws/vfpe/TRespostaFiscal.h"

#include "dfe/ws/vfpe/TRespostaFiscalW.h"

namespace kivo {

QString TRespostaFiscal::AsXMLString() const
{
    TRespostaFiscalW w(*this);
    w.GerarXml();
    return w.XML();
}

}  // namespace kivo
