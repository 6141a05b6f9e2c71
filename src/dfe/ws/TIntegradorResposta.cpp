/*
 * Takes the integrator's own code, value and session out of an answer text, entering the
 * Integrador group before its inner groups.
 */
#include "dfe/ws/TIntegradorResposta.h"

#include "dfe/texto/TLeitor.h"

using namespace Qt::StringLiterals;

namespace kivo {

void TIntegradorResposta::Clear()
{
    Identificador = 0;
    Codigo.clear();
    Valor.clear();
}

// Fields are not cleared first: a text without an Integrador group leaves all three as they were.
void TIntegradorResposta::LerResposta(const QString &texto)
{
    TLeitor leitor;
    leitor.Arquivo = texto;
    if (leitor.rExtrai(1, u"Integrador"_s).isEmpty())
        return;
    if (!leitor.rExtrai(2, u"Identificador"_s).isEmpty())
        Identificador = leitor.rCampo(TTipoCampo::tcInt, u"Valor"_s).toInt();
    if (!leitor.rExtrai(2, u"IntegradorResposta"_s).isEmpty()) {
        Codigo = leitor.rCampo(TTipoCampo::tcStr, u"Codigo"_s).toString();
        Valor = leitor.rCampo(TTipoCampo::tcStr, u"Valor"_s).toString();
    }
}

}  // namespace kivo
