/*
 * Implements the call as an empty body, so control returns to the caller at once.
 */
#include "payment/tef/TFormTEF.h"

namespace kivo {

void TFormTEF::ExecutaAdministrativo() noexcept
{
}

}  // namespace kivo
