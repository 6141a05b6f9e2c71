#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace kivo {

class Connection;
class DatabaseError;

// The keys (CODIGO) of the rows the checkout writes into the suite's tables. Other checkouts,
// and other programs of the suite that number by largest-plus-one, write into the same tables
// at the same time, and a booking runs in a transaction that does not see what they commit
// meanwhile.
//
// A key comes from the table's generator GEN_<TABLE>_ID, created when the database has none
// and always moved above the largest key committed: a generator hands every value out once,
// so two checkouts never draw the same key. Where the generator cannot be had (no right to
// create it, a name too long) the key is the largest one seen here or committed, plus one.
// Either way a program numbering by largest-plus-one may take the same key at the same
// moment: insere() then draws a key above the one that clashed and writes again. The insert
// that failed undid itself (a statement is undone whole, at its own savepoint), so the
// caller's transaction goes on.
//
// Counters, documents and bank-slip numbers are numbers, not keys: see Numerador.
class GeradorChaves {
public:
    // Keys for rows written on `conexao`. The look-ups run on a second connection of the same
    // database, opened when first needed: it sees what was committed, and creating a generator
    // there touches no transaction of `conexao`.
    explicit GeradorChaves(Connection &conexao);
    ~GeradorChaves();
    GeradorChaves(const GeradorChaves &) = delete;
    GeradorChaves &operator=(const GeradorChaves &) = delete;

    // A fresh key of `tabela`, above `acimaDe`. Throws DatabaseError for a table without a
    // CODIGO column or when the keys ran out of the column's range.
    int proxima(const QString &tabela, qint64 acimaDe = 0);

    // Writes one row of `tabela`: `grava(codigo)` runs its insert, one statement, on the
    // connection. When the key clashes with a row written meanwhile, the insert is run again
    // with a new key; any other failure is thrown as it came. Returns the key written.
    int insere(const QString &tabela, const std::function<void(int codigo)> &grava);

    // True for the database's answer to a key that is already taken, or held by a transaction
    // that is still running.
    static bool ehChaveOcupada(const DatabaseError &erro);

private:
    Connection &consulta();
    bool temGerador(const QString &tabela);

    Connection &m_conexao;
    std::unique_ptr<Connection> m_consulta;
    QHash<QString, bool> m_geradores;  // table -> its generator may be used
    QHash<QString, qint64> m_ultimas;  // table -> last key drawn here without a generator
};

}  // namespace kivo
