/*
 * Runs a piece of work in a transaction of its own and starts it over from the beginning while the
 * database reports a lock conflict and time remains.
 */
#include "app/RepeticaoConflito.h"

#include "app/Numerador.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/TransactionGuard.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

namespace kivo {

void RepeticaoConflito::executa(Connection &conexao, const std::function<void()> &trabalho, int esperaMs)
{
    if (conexao.inTransaction()) {
        trabalho();
        return;
    }
    const QDeadlineTimer prazo(esperaMs);
    for (;;) {
        try {
            TransactionGuard transacao(conexao);
            trabalho();
            transacao.commit();
            return;
        } catch (const DatabaseError &e) {
            // Both texts are searched because either may name the conflict. The deadline is looked
            // at only after a failure, so the work runs at least once even with a wait of 0, and
            // an attempt under way is not cut short.
            if (!Numerador::ehConflitoDeBloqueio(e.driverText() + u' ' + e.message()) || prazo.hasExpired())
                throw;
        }
        // Rolled back; a short pause so that two checkouts do not meet again at once.
        QThread::msleep(1 + QRandomGenerator::global()->bounded(20));
    }
}

}  // namespace kivo
