/*
 * Draws the key through a temporary TDB, asking for the connection at that moment.
 */
#include "receivables/TCbrREMESSA.h"

#include "receivables/ErroContasReceber.h"
#include "receivables/TDB.h"

using namespace Qt::StringLiterals;

namespace kivo {

int TCbrREMESSA::GetNewID()
{
    int id = 0;
    // A refusal leaves id at 0 and ends in the message below.
    try {
        id = TDB(m_conexao()).GetMaximo(u"CBR_REMESSA"_s, u"ID_CBR_REMESSA"_s);
    } catch (const ErroContasReceber &) {
    }
    if (id <= 0)
        throw ErroContasReceber(u"Erro na geração do identificador das Remessas!"_s);
    return id;
}

}  // namespace kivo
