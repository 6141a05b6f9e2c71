/*
 * Supplies only the model text; loading and commands are inherited.
 */
#include "sat/TNexoSATDinamico_cdecl.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoSATDinamico_cdecl::TNexoSATDinamico_cdecl(TNexoSAT *dono) : TNexoSATDinamico(dono, u"Emulador_SAT_Dinamico_cdecl"_s) {}

}  // namespace kivo
