#pragma once

#include <QString>

namespace kivo {

class Connection;

// The offline (contingency) NFC-e of a terminal's series still waiting to reach the authority:
// what the sale screen tells the operator while the terminal issues offline, and how it knows
// that pending notes were sent.
class NotasOffline {
public:
    // Records of the company and of the series of terminal `terminal` in the state of an offline
    // note issued and not yet authorised.
    static int pendentes(Connection &conexao, int empresa, const QString &terminal);
};

}  // namespace kivo
