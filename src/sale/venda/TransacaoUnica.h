#pragma once

#include <memory>

namespace kivo {

class Connection;
class TransactionGuard;

// A group of changes that must land whole: it starts a transaction of its own, or joins the one
// already running (whose owner then commits or rolls back everything together).
class TransacaoUnica {
public:
    explicit TransacaoUnica(Connection &conexao);
    ~TransacaoUnica();
    TransacaoUnica(const TransacaoUnica &) = delete;
    TransacaoUnica &operator=(const TransacaoUnica &) = delete;

    // Commits when this group started the transaction; nothing when it joined one.
    void commit();
    // True when this group started the transaction (and so may run it again).
    bool propria() const { return m_guarda != nullptr; }

private:
    std::unique_ptr<TransactionGuard> m_guarda;
};

}  // namespace kivo
