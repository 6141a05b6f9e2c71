#pragma once

#include "sat/TNexoSATDinamico.h"

namespace kivo {

// The model "Emulador_SAT_Dinamico": a SAT library loaded at run time.
class TNexoSATDinamico_stdcall : public TNexoSATDinamico {
public:
    explicit TNexoSATDinamico_stdcall(TNexoSAT *dono);
};

}  // namespace kivo
