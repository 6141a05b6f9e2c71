/*
 * Resets the payment answer and fills it through a temporary TRespostaPagamentoR.
 */
#include "dfe/ws/vfpe/TRespostaPagamento.h"

#include "dfe/ws/vfpe/TRespostaPagamentoR.h"

namespace kivo {

// The three texts keep their values until Ler overwrites them.
void TRespostaPagamento::Clear()
{
    TVFPeResposta::Clear();
    IDPagamento = 0;
}

void TRespostaPagamento::Ler(const QString &xml)
{
    TRespostaPagamentoR(*this).LerXml(xml);
}

}  // namespace kivo
