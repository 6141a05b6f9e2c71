#pragma once

namespace kivo {

class Connection;
class GeradorChaves;

// The cash session's count of drawer openings (GAVETA.QTD_ABERTO), the one writer of it.
class ContadorGaveta {
public:
    // Counts one opening of the drawer in session `lote` and commits it (retaining the
    // transaction). One statement, so two openings never count once; a session without its
    // GAVETA row counts nothing.
    static void contaAbertura(Connection &conexao, int lote);
    // Makes session `lote`'s counter (0 openings) when it has none yet, so that the openings are
    // counted from the first; the caller commits.
    static void criaContador(Connection &conexao, GeradorChaves &chaves, int lote);
};

}  // namespace kivo
