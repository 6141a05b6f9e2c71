#pragma once

#include <QByteArray>

namespace kivo {

// The product logo shown on the login window, as SVG.
QByteArray UCLogoSvg();

}  // namespace kivo
