#pragma once

namespace kivo {

// The TEF administrative function. No TEF manager exists on this platform and card payments
// are booked without one, so the call has nothing to drive: it does nothing and never fails.
class TFormTEF {
public:
    static void ExecutaAdministrativo() noexcept;
};

}  // namespace kivo
