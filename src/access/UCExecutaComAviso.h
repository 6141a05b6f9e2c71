#pragma once

#include <functional>

namespace kivo {

// Work of an administration button: a refusal (EUserControl) is shown as a warning, any other
// failure as an error; nothing reaches Qt's event loop. False when it failed.
bool UCExecutaComAviso(const std::function<void()> &trabalho);

}  // namespace kivo
