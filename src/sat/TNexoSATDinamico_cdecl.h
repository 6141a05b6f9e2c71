#pragma once

#include "sat/TNexoSATDinamico.h"

namespace kivo {

// The model "Emulador_SAT_Dinamico_cdecl": a SAT library loaded at run time.
class TNexoSATDinamico_cdecl : public TNexoSATDinamico {
public:
    explicit TNexoSATDinamico_cdecl(TNexoSAT *dono);
};

}  // namespace kivo
