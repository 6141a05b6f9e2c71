#pragma once

#include "customers/registro/TCnpj.h"

namespace kivo {

// The process's one holder of a TCnpj, made on first use and kept until the program ends.
class TSistema {
public:
    static TSistema &New();

    TCnpj Cnpj;

private:
    TSistema() = default;
};

}  // namespace kivo
