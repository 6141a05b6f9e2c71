#pragma once

namespace kivo {

class Connection;

// Starts a transaction on the connection and rolls it back when it goes out of scope without
// commit(): an all-or-nothing group either lands whole or leaves nothing behind.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection &connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

}  // namespace kivo
