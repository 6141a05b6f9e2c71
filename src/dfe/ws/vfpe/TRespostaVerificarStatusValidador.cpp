/*
 * Passes the XML of a validator status answer to a temporary TRespostaVerificarStatusValidadorR.
 */
#include "dfe/ws/vfpe/TRespostaVerificarStatusValidador.h"

#include "dfe/ws/vfpe/TRespostaVerificarStatusValidadorR.h"

namespace kivo {

void TRespostaVerificarStatusValidador::Ler(const QString &xml)
{
    TRespostaVerificarStatusValidadorR(*this).LerXml(xml);
}

}  // namespace kivo
