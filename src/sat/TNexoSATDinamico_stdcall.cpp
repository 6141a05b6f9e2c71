/*
 * Supplies only its model text; everything else is inherited.
 */
#include "sat/TNexoSATDinamico_stdcall.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoSATDinamico_stdcall::TNexoSATDinamico_stdcall(TNexoSAT *dono) : TNexoSATDinamico(dono, u"Emulador_SAT_Dinamico"_s) {}

}  // namespace kivo
