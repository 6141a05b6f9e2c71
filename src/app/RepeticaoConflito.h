#pragma once

#include <functional>

namespace kivo {

class Connection;

// Several checkouts share one database: a write that meets another transaction's change of the
// same rows (an update conflict, a lock conflict, a deadlock) is run again whole, from its
// start, in a new transaction that sees what the other one stored.
class RepeticaoConflito {
public:
    // Runs `trabalho` in a transaction of its own and commits it; again while it meets a
    // conflict, for at most `esperaMs`. Inside a transaction already running it only runs
    // `trabalho`: the conflict is then the running transaction's owner's to handle.
    static void executa(Connection &conexao, const std::function<void()> &trabalho, int esperaMs = 10000);
};

}  // namespace kivo
