/*
 * Turns the query into request text with a temporary writer, whether or not the writer recorded
 * alerts.
 */
#include "dfe/ws/vfpe/TVerificarStatusValidador.h"

#include "dfe/ws/vfpe/TVerificarStatusValidadorW.h"

namespace kivo {

QString TVerificarStatusValidador::AsXMLString() const
{
    TVerificarStatusValidadorW w(*this);
    w.GerarXml();
    return w.XML();
}

}  // namespace kivo
