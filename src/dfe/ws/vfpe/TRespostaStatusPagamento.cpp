/*
 * Passes the answer's XML to a temporary TRespostaStatusPagamentoR.
 */
#include "dfe/ws/vfpe/TRespostaStatusPagamento.h"

#include "dfe/ws/vfpe/TRespostaStatusPagamentoR.h"

namespace kivo {

void TRespostaStatusPagamento::Ler(const QString &xml)
{
    TRespostaStatusPagamentoR(*this).LerXml(xml);
}

}  // namespace kivo
