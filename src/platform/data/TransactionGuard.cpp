#include "platform/data/TransactionGuard.h"

#include "platform/data/Connection.h"

namespace kivo {

TransactionGuard::TransactionGuard(Connection &connection) : m_connection(connection)
{
    m_connection.startTransaction();
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // Nothing sensible to do in a destructor; the connection drops the transaction on close.
    }
}

void TransactionGuard::commit()
{
    m_connection.commit();
    m_done = true;
}

}  // namespace kivo
