#pragma once

#include "customers/registro/TCnpj.h"

namespace kivo {

// The process's one holder of a TCnpj, made on first use and kept until the program ends. The
// shared base form (TFormBase) obtains it when it is made: the program registers New() there.
class TSistema {
public:
    static TSistema &New();

    TCnpj Cnpj;

private:
    TSistema() = default;
};

}  // namespace kivo
