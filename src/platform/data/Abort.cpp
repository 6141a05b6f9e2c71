/*
 * Supplies a fixed literal as the exception's text, so nothing is allocated.
 */
#include "platform/data/Abort.h"

namespace kivo {

const char *Abort::what() const noexcept
{
    return "Operation aborted";
}

}  // namespace kivo
