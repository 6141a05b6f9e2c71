#pragma once

#include "receivables/TCbrREMESSA.h"
#include "receivables/TCbrRETORNO.h"
#include "receivables/TCbrTIT.h"
#include "receivables/TDB.h"
#include "receivables/TUtil.h"

#include <functional>
#include <memory>

namespace kivo {

class Connection;

// The bank collection's identifier objects, one of each for the whole run: made among the unit
// initialisations at the start, in the order of their units (remittance, titles, database,
// utility, then return), and released in reverse order at the end. They draw their keys on the
// data module's connection, which exists only later, so they reach it when they draw.
class IdentificadoresCobranca {
public:
    explicit IdentificadoresCobranca(std::function<Connection &()> conexao);
    IdentificadoresCobranca(const IdentificadoresCobranca &) = delete;
    IdentificadoresCobranca &operator=(const IdentificadoresCobranca &) = delete;

    TCbrREMESSA &remessa() { return *m_remessa; }
    TCbrTIT &titulos() { return *m_titulos; }
    TDB &db() { return *m_db; }
    TUtil &util() { return *m_util; }
    TCbrRETORNO &retorno() { return *m_retorno; }

private:
    // Made in this order, released in the reverse one.
    std::unique_ptr<TCbrREMESSA> m_remessa;
    std::unique_ptr<TCbrTIT> m_titulos;
    std::unique_ptr<TDB> m_db;
    std::unique_ptr<TUtil> m_util;
    std::unique_ptr<TCbrRETORNO> m_retorno;
};

}  // namespace kivo
