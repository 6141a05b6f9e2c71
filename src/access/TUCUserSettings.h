#pragma once

#include "access/TUCSettings.h"

namespace kivo {

// The settings object the user-access component owns.
class TUCUserSettings : public TUCSettings {
public:
    // From another component's settings object only the common messages are taken.
    void Assign(const TUCSettings &origem) override;
};

}  // namespace kivo
