/*
 * Builds the request with a short-lived writer and returns the text even when alerts were
 * recorded.
 */
#include "dfe/ws/vfpe/TStatusPagamento.h"

#include "dfe/ws/vfpe/TStatusPagamentoW.h"

namespace kivo {

QString TStatusPagamento::AsXMLString() const
{
    TStatusPagamentoW w(*this);
    w.GerarXml();
    return w.XML();
}

}  // namespace kivo
