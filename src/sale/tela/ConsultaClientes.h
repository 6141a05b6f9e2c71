#pragma once

#include "platform/data/Dataset.h"

#include <QString>

namespace kivo {

class TDados;

// The customers of the customer search: PESSOA rows marked as customers (CLI 'S') with
// CODIGO, RAZAO, CELULAR1 and CLI, by code.
class ConsultaClientes {
public:
    explicit ConsultaClientes(TDados &dados);
    ConsultaClientes(const ConsultaClientes &) = delete;
    ConsultaClientes &operator=(const ConsultaClientes &) = delete;

    Dataset clientes;

    // Those whose name holds `texto` anywhere, whatever its case.
    void filtra(const QString &texto);
    int codigo() const;  // of the current row; 0 when there is none
};

}  // namespace kivo
