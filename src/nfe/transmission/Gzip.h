#pragma once

#include <QByteArray>

namespace kivo {

// The bytes as a gzip stream (RFC 1952).
QByteArray CompactarGzip(const QByteArray &dados);

}  // namespace kivo
