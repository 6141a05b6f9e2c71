#pragma once

#include <QString>
#include <cstdint>

namespace kivo {

// Keyed scrambler of the user-access tables, shared with the suite's other programs: stored
// passwords, user row keys and rights keys. Deterministic and reversible with a fixed key, so it
// hides a password from a glance at the table, not from anyone who reads it.
QString EmbaralhaTexto(const QString &texto, std::uint16_t chave);
QString DesembaralhaTexto(const QString &texto, std::uint16_t chave);

// The suite's digest form (lower-case hex MD5). Its message is n bytes for a text of n UTF-16
// code units, taken from the UTF-16LE bytes 0-63, 128-191, 256-319 ...: not the whole text, but
// what the suite's stored digests were made from.
QString MD5Texto(const QString &texto);

}  // namespace kivo
