/*
 * The local static is constructed at the first call and shared afterwards.
 */
#include "customers/registro/TSistema.h"

namespace kivo {

TSistema &TSistema::New()
{
    static TSistema sistema;
    return sistema;
}

}  // namespace kivo
