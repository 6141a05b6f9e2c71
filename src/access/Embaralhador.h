#pragma once

#include <QString>
#include <cstdint>

namespace kivo {

// Keyed scrambler of the user-access tables: used for the rights keys and the user row keys.
// Deterministic and reversible, so it protects nothing secret; passwords are stored with
// UCPasswordHash instead.
QString EmbaralhaTexto(const QString &texto, std::uint16_t chave);
QString DesembaralhaTexto(const QString &texto, std::uint16_t chave);

// Hex MD5 (lower case) of the whole text in UTF-16LE.
QString MD5Texto(const QString &texto);

}  // namespace kivo
