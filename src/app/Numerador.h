#pragma once

#include <QString>

#include <functional>

namespace kivo {

class Connection;

// The numbering rule of the program: the next value of a column is its largest value plus one.
//
// On its own the rule lets two terminals that number at the same moment get the same value.
// Numbers that must never repeat across checkouts (NFC-e numbers, cash sessions, bank-slip
// numbers) are drawn with exclusivo()/sorteia(): the draw and the write of the row that takes
// the number run in one short transaction that holds the lock of the company's row, so the
// next terminal reads the largest value only after the previous one has stored it.
class Numerador {
public:
    // Largest `campo` of `tabela` plus one; with filtra "S" only among the rows whose column
    // `where` equals `valor` (bound as a parameter). 1 when there is no such row. Table and
    // column names must be columns that exist (they cannot be parameters): anything else throws
    // DatabaseError before any SQL is built.
    static int proximo(Connection &connection, const QString &tabela, const QString &campo,
                       const QString &valor = {}, const QString &where = {},
                       const QString &filtra = QStringLiteral("N"));

    // Runs `trabalho` holding the lock of EMPRESA row `empresa`. Outside a transaction it starts
    // one, retries while another terminal holds the lock, and commits after `trabalho` (rolls
    // back when it throws). Inside the caller's transaction it only takes the lock.
    // Throws DatabaseError when the company row does not exist or the lock cannot be had.
    static void exclusivo(Connection &connection, int empresa, const std::function<void()> &trabalho);

    // proximo() under exclusivo(): `grava` writes the row that takes the number (on the same
    // connection) before the lock is let go. Returns the number.
    static int sorteia(Connection &connection, int empresa, const QString &tabela, const QString &campo,
                       const QString &valor, const QString &where, const QString &filtra,
                       const std::function<void(int)> &grava);

    // True for the database's answers to a row locked by another transaction.
    static bool ehConflitoDeBloqueio(const QString &texto);

    // The mark of numbers handed out before the rows that take them are written (bank slips
    // printed before their sale is booked): the database sequence `sequencia`, which keeps
    // its value whatever becomes of the transaction that moved it. marca() is 0 while the
    // database has no such sequence. elevaMarca() moves it up to `valor`, never down, creating
    // the sequence first (on a connection of its own); false when it cannot be had. Call it
    // under exclusivo(): two terminals moving one mark at once would lose a step.
    static qint64 marca(Connection &connection, const QString &sequencia);
    static bool elevaMarca(Connection &connection, const QString &sequencia, qint64 valor);
};

}  // namespace kivo
