/*
 * Starts a transaction when constructed and rolls it back when destroyed, unless confirma() has
 * committed it.
 */
#include "access/UCTransacao.h"

#include "access/TUCDataConnector.h"

namespace kivo {

UCTransacao::UCTransacao(TUCDataConnector &conector)
    : m_conector(conector)
{
    m_conector.UCStartTransaction();
}

UCTransacao::~UCTransacao()
{
    if (m_feita)
        return;
    // An exception leaving a destructor would end the program, so a failed rollback is swallowed.
    try {
        m_conector.UCRollback();
    } catch (...) {
    }
}

void UCTransacao::confirma()
{
    m_conector.UCCommit();
    // Set only after the commit returns, so a commit that throws is still followed by a rollback.
    m_feita = true;
}

}  // namespace kivo
