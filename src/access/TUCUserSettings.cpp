/*
 * Copies only the common messages between two TUCUserSettings; any other source takes the base
 * copy.
 */
#include "access/TUCUserSettings.h"

namespace kivo {

void TUCUserSettings::Assign(const TUCSettings &origem)
{
    if (auto *u = dynamic_cast<const TUCUserSettings *>(&origem)) {
        CommonMessages.Assign(u->CommonMessages);
        return;
    }
    TUCSettings::Assign(origem);
}

}  // namespace kivo
