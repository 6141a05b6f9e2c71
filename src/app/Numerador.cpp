/*
 * Draws the next number of a column as its highest stored value plus one, and keeps terminals from
 * drawing the same one by locking the company's row. The lock, the read and the caller's store
 * share one transaction, because a number counts as taken only once it is stored. Only draws that
 * lock the same company row wait for one another. Separately, a database sequence can serve as a
 * high-water mark that is raised but never lowered.
 */
#include "app/Numerador.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

namespace kivo {

namespace {

// How long a draw keeps trying while other terminals hold the lock.
constexpr int esperaMaximaMs = 30000;

void exigeColuna(Connection &connection, const QString &tabela, const QString &coluna)
{
    // Identifiers cannot be bound as parameters and are put into the SQL text, so both names must
    // be plain and the column must exist before a statement is built.
    if (!Connection::isPlainIdentifier(tabela) || !Connection::isPlainIdentifier(coluna)
        || !connection.tableColumns(tabela).contains(coluna.toUpper()))
        throw DatabaseError(QStringLiteral("Não é possível numerar %1.%2: tabela ou coluna desconhecida").arg(tabela, coluna));
}

void bloqueiaEmpresa(Connection &connection, int empresa)
{
    // The lock lasts until the transaction ends, so it also covers the work done after this
    // function returns.
    Query lock(connection, QStringLiteral("SELECT CODIGO FROM EMPRESA WHERE CODIGO = :ID WITH LOCK"));
    lock.setParam(QStringLiteral("ID"), empresa);
    lock.open();
    if (!lock.isEmpty())
        return;
    // The driver ends the fetch without a row, and without an error, when the row was locked
    // by a transaction that committed meanwhile: only a missing row is a missing company.
    Query existe(connection, QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE CODIGO = :ID"));
    existe.setParam(QStringLiteral("ID"), empresa);
    existe.open();
    // The row exists, so it was only busy. The second text contains "lock conflict", which
    // ehConflitoDeBloqueio looks for, so exclusivo tries again; the error for a missing company
    // has no such words and ends the draw.
    if (FieldValue::toInt64(existe.rows().first().first()) > 0)
        throw DatabaseError(QStringLiteral("Empresa %1 em uso por outro terminal").arg(empresa),
                            QStringLiteral("lock conflict on the company row"));
    throw DatabaseError(QStringLiteral("Empresa %1 não cadastrada: não é possível reservar o número").arg(empresa));
}

bool existeSequencia(Connection &connection, const QString &sequencia)
{
    Query query(connection, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N"));
    query.setParam(QStringLiteral("N"), sequencia.toUpper());
    return FieldValue::toInt64(query.openScalar()) > 0;
}

}  // namespace

qint64 Numerador::marca(Connection &connection, const QString &sequencia)
{
    if (!Connection::isPlainIdentifier(sequencia) || !existeSequencia(connection, sequencia))
        return 0;
    // A step of 0 reads the sequence without advancing it.
    return connection.nextGeneratorValue(sequencia, 0);
}

bool Numerador::elevaMarca(Connection &connection, const QString &sequencia, qint64 valor)
{
    if (!Connection::isPlainIdentifier(sequencia) || sequencia.size() > 31)
        return false;
    if (!existeSequencia(connection, sequencia)) {
        // Metadata is changed outside the caller's transaction, which goes on untouched.
        try {
            Connection outra;
            outra.open(connection.settings());
            Query cria(outra, QStringLiteral("CREATE SEQUENCE %1").arg(sequencia.toUpper()));
            cria.exec();
            outra.close();
        } catch (const DatabaseError &) {
            // Another terminal may have created it a moment ago; without the right to create
            // it there is no mark.
        }
    }
    // A transaction that began before the sequence was made does not list it, but uses it.
    try {
        // With the mark at 40, a valor of 55 adds 15 and a valor of 30 adds nothing. Two terminals
        // raising it at once may both add, which leaves the mark above valor but not below it.
        const qint64 atual = connection.nextGeneratorValue(sequencia, 0);
        if (valor > atual)
            connection.nextGeneratorValue(sequencia, valor - atual);
    } catch (const DatabaseError &) {
        return false;
    }
    return true;
}

int Numerador::proximo(Connection &connection, const QString &tabela, const QString &campo, const QString &valor,
                       const QString &where, const QString &filtra)
{
    exigeColuna(connection, tabela, campo);
    // Unless filtra is exactly "S", valor and where are ignored and the maximum is taken over the
    // whole table.
    const bool filtrado = filtra == u"S";
    if (filtrado)
        exigeColuna(connection, tabela, where);
    QString sql = QStringLiteral("SELECT MAX(%1) MAIOR FROM %2").arg(campo.toUpper(), tabela.toUpper());
    if (filtrado)
        sql += QStringLiteral(" WHERE %1 = :VALOR").arg(where.toUpper());
    Query query(connection, sql);
    if (filtrado)
        query.setParam(QStringLiteral("VALOR"), valor);
    query.open();
    // MAX returns a row even when nothing matches, holding NULL. A highest value of 17 gives 18.
    // Nothing is reserved by this read, so the result holds only while the caller has the lock.
    const QVariant maior = query.isEmpty() ? QVariant() : query.rows().first().first();
    return int(FieldValue::toInt64(maior) + 1);
}

bool Numerador::ehConflitoDeBloqueio(const QString &texto)
{
    return texto.contains(QStringLiteral("deadlock"), Qt::CaseInsensitive)
           || texto.contains(QStringLiteral("update conflict"), Qt::CaseInsensitive)
           || texto.contains(QStringLiteral("lock conflict"), Qt::CaseInsensitive);
}

void Numerador::exclusivo(Connection &connection, int empresa, const std::function<void()> &trabalho)
{
    // Inside the caller's transaction there is one attempt and no retry, since retrying needs a
    // rollback that would discard the caller's work. The lock stays until the caller commits or
    // rolls back.
    if (connection.inTransaction()) {
        bloqueiaEmpresa(connection, empresa);
        trabalho();
        return;
    }
    // Limits the wait for the lock, not the work. It is checked after a failed attempt, so at
    // least one is made, and the random pause of 1 to 10 ms keeps waiting terminals from retrying
    // in step.
    const QDeadlineTimer prazo(esperaMaximaMs);
    for (;;) {
        connection.startTransaction();
        try {
            bloqueiaEmpresa(connection, empresa);
        } catch (const DatabaseError &e) {
            connection.rollback();
            // Errors other than a lock conflict are passed on at once, with the transaction
            // already rolled back.
            if (!ehConflitoDeBloqueio(e.driverText() + u' ' + e.message()))
                throw;
            if (prazo.hasExpired())
                throw DatabaseError(QStringLiteral("Outro terminal está reservando números há muito tempo. Tente novamente."),
                                    e.driverText());
            // A new transaction sees what the terminal that held the lock stored.
            QThread::msleep(1 + QRandomGenerator::global()->bounded(10));
            continue;
        }
        // The work runs at most once: its failure is not retried, even when it is a conflict.
        try {
            trabalho();
            connection.commit();
        } catch (...) {
            // A failing rollback is swallowed so that the caller receives the original error.
            try {
                connection.rollback();
            } catch (...) {
            }
            throw;
        }
        return;
    }
}

int Numerador::sorteia(Connection &connection, int empresa, const QString &tabela, const QString &campo,
                       const QString &valor, const QString &where, const QString &filtra,
                       const std::function<void(int)> &grava)
{
    int numero = 0;
    // grava must store the number through this same connection. If it does not, the next draw
    // finds the same maximum and returns the same number.
    exclusivo(connection, empresa, [&] {
        numero = proximo(connection, tabela, campo, valor, where, filtra);
        grava(numero);
    });
    return numero;
}

}  // namespace kivo
