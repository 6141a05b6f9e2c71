#pragma once

#include "platform/data/Dataset.h"

#include <QString>

namespace kivo {

class TDados;

// The salespeople of the salesperson list: CODIGO and NOME, by name.
class ConsultaVendedores {
public:
    explicit ConsultaVendedores(TDados &dados);
    ConsultaVendedores(const ConsultaVendedores &) = delete;
    ConsultaVendedores &operator=(const ConsultaVendedores &) = delete;

    Dataset vendedores;

    // Those whose name begins with `nome` (typed in any case), the cursor on `atual` when it is
    // listed (0: the first row).
    void filtra(const QString &nome, int atual);
    bool temVendedor() const;
    int codigo() const;  // of the current row
    QString nome() const;
};

}  // namespace kivo
