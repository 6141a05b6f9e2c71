/*
 * Draws two kinds of key through a temporary TDB and reports a failed draw with a message naming
 * the kind.
 */
#include "receivables/TCbrRETORNO.h"

#include "receivables/ErroContasReceber.h"
#include "receivables/TDB.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace kivo {

int TCbrRETORNO::GetNewIDCBR_RETORNO()
{
    int id = 0;
    // A refusal is swallowed here so that it meets the same check as a key of zero or less.
    try {
        id = TDB(m_conexao()).GetMaximo(u"CBR_RETORNO"_s, u"ID_CBR_RETORNO"_s);
    } catch (const ErroContasReceber &) {
    }
    if (id <= 0)
        throw ErroContasReceber(u"Erro na geração do identificador dos Retornos!"_s);
    return id;
}

int TCbrRETORNO::GetNewIDCBR_RETORNO_TITULOS(int vID_CBR_RETORNO)
{
    int id = 0;
    try {
        // Also passes the return's own key, which narrows the draw to that return.
        id = TDB(m_conexao()).GetMaximo(u"CBR_RETORNO_TITULOS"_s, u"ID_CBR_RETORNO_TITULOS"_s, u"ID_CBR_RETORNO"_s,
                                      vID_CBR_RETORNO);
    } catch (const ErroContasReceber &) {
    }
    if (id <= 0)
        throw ErroContasReceber(u"Erro na geração do identificador dos Títulos do Retorno!"_s);
    return id;
}

}  // namespace kivo
