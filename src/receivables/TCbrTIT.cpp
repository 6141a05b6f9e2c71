/*
 * Draws the key for a title through a temporary TDB on the current connection.
 */
#include "receivables/TCbrTIT.h"

#include "receivables/ErroContasReceber.h"
#include "receivables/TDB.h"

using namespace Qt::StringLiterals;

namespace kivo {

int TCbrTIT::GetNewID()
{
    int id = 0;
    // The caught refusal leaves id at 0, which the check below rejects.
    try {
        id = TDB(m_conexao()).GetMaximo(u"CBR_TITULOS"_s, u"ID_CBR_TITULOS"_s);
    } catch (const ErroContasReceber &) {
    }
    if (id <= 0)
        throw ErroContasReceber(u"Erro na geração do identificador dos Titulos!"_s);
    return id;
}

}  // namespace kivo
